// The Theora decoder library, loaded when the first video is opened rather than at every start: the system's
// build brings a drawing library and the X11 client libraries with it, which a run that plays no video should not
// map. Every call of the video reader into it goes through this table; TheoraLibrary::load() fills it and must
// have succeeded before any of them is made. Include this header instead of <theora/theora.h>.
#pragma once

#include <theora/theora.h>

#ifdef theora_decode_init
#error "theoraLibrary.h must be included before anything that redefines Theora names"
#endif

// THEORA_ENTRY(name): the decoder functions the video reader calls.
#define VORANT_THEORA_FUNCTIONS(THEORA_ENTRY) \
  THEORA_ENTRY(theora_info_init) \
  THEORA_ENTRY(theora_info_clear) \
  THEORA_ENTRY(theora_comment_init) \
  THEORA_ENTRY(theora_comment_clear) \
  THEORA_ENTRY(theora_decode_header) \
  THEORA_ENTRY(theora_decode_init) \
  THEORA_ENTRY(theora_decode_packetin) \
  THEORA_ENTRY(theora_decode_YUVout) \
  THEORA_ENTRY(theora_granule_frame) \
  THEORA_ENTRY(theora_clear) \
  /* end */

struct TheoraFunctionTable
{
#define THEORA_ENTRY(name) decltype(&::name) name##Entry = nullptr;
  VORANT_THEORA_FUNCTIONS(THEORA_ENTRY)
#undef THEORA_ENTRY
};

extern TheoraFunctionTable gTheoraFunctions;

namespace TheoraLibrary {
inline constexpr const char* kFileName = "libtheoradec.so.1";
/// Loads the library and fills the table, once; false (after a console error) when it is missing or lacks a
/// function.
bool load();
} // namespace TheoraLibrary

// Below, each function's name becomes a call through the table.
#define theora_info_init (gTheoraFunctions.theora_info_initEntry)
#define theora_info_clear (gTheoraFunctions.theora_info_clearEntry)
#define theora_comment_init (gTheoraFunctions.theora_comment_initEntry)
#define theora_comment_clear (gTheoraFunctions.theora_comment_clearEntry)
#define theora_decode_header (gTheoraFunctions.theora_decode_headerEntry)
#define theora_decode_init (gTheoraFunctions.theora_decode_initEntry)
#define theora_decode_packetin (gTheoraFunctions.theora_decode_packetinEntry)
#define theora_decode_YUVout (gTheoraFunctions.theora_decode_YUVoutEntry)
#define theora_granule_frame (gTheoraFunctions.theora_granule_frameEntry)
#define theora_clear (gTheoraFunctions.theora_clearEntry)
