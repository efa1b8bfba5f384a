// The OpenAL function table. The library is not linked: it is loaded at run time and every call the engine
// makes to it goes through gOpenAL. While no library is loaded every entry holds a harmless stub, so the whole
// sound layer runs silently without a sound driver.
#pragma once

#include "audio/alTypes.h"
#include "platform/types.h"

struct OpenALFunctionTable
{
#define OPENAL_FUNCTION(returnType, name, params, stub) returnType(*name) params;
#include "audio/openALFunctionList.h"
#undef OPENAL_FUNCTION

  /// The loaded library, null while the stubs are in place.
  void* module;

  /// The table's entry count: 63 AL and ALC entry points and the two EAX extension functions.
  static constexpr U32 EntryCount = 65;

  /// Loads the OpenAL library (the system's by default) and resolves every entry. A missing AL or ALC entry
  /// point is reported and fails the load, leaving the stubs in place; missing EAX entries are only reported.
  bool load(const char* libraryName = nullptr);
  /// Frees the library and puts every stub back.
  void unload();
  bool isLoaded() const { return module != nullptr; }

  /// Puts every stub in place without touching the library (the state at start-up).
  void setStubs();
};

extern OpenALFunctionTable gOpenAL;

/// The file name of the system's OpenAL library.
extern const char* const OpenALDefaultLibrary;
