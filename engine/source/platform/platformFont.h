// System fonts: the glyph rasteriser behind the engine's bitmap fonts.
//
// The font cache asks a platform font for one glyph at a time, packs it into its texture sheets and may store
// the numeric fields of the glyph record in its cache file. Glyphs come out as 8-bit grey coverage bitmaps.
#pragma once

#include "platform/types.h"

class PlatformFont
{
public:
  /// One glyph as the rasteriser produced it.
  struct CharInfo
  {
    /// The value of bitmapIndex for a glyph that has nothing to draw.
    static constexpr U16 NoBitmap = 0xFFFF;
    /// The font cache sheet holding the glyph's pixels. The rasteriser leaves it NoBitmap: the font cache
    /// assigns a sheet to every glyph that has a bitmap; a blank (a character that only advances) and a
    /// missing glyph keep NoBitmap.
    U16 bitmapIndex = NoBitmap;
    U32 xOffset = 0; ///< place in a sheet; the font cache fills these
    U32 yOffset = 0;
    U32 width = 0;   ///< bitmap size in pixels
    U32 height = 0;
    S32 xOrigin = 0; ///< left edge of the bitmap relative to the pen position
    S32 yOrigin = 0; ///< top edge of the bitmap above the baseline
    S32 xIncrement = 0; ///< horizontal advance in pixels
    /// width x height bytes of coverage (0-255), rows top to bottom, each exactly width bytes. Allocated with
    /// new[] for every glyph with a bitmap and owned by the caller from then on; null when there is none.
    U8* bitmapData = nullptr;
  };

  virtual bool isValidChar(const UTF8* text) const = 0; ///< asks about the first character of the text
  /// Whether the unit is a character the font draws (control characters are not).
  virtual bool isValidChar(const UTF16 unit) const = 0;
  /// Cell height in pixels (ascent + descent).
  virtual U32 getFontHeight() const = 0;
  /// Ascent in pixels: from the top of the cell down to the baseline.
  virtual U32 getFontBaseline() const = 0;
  /// The record of the first character of the text; see the UTF-16 form.
  virtual CharInfo& getCharInfo(const UTF8* text) const = 0;
  /// The record of one code unit. The record belongs to the font and is overwritten by the next call; its
  /// bitmap data belongs to the caller.
  virtual CharInfo& getCharInfo(const UTF16 unit) const = 0;
  /// Opens the face with the given name at a cell height of size pixels. The charset is accepted and unused.
  virtual bool create(const char* name, U32 size, U32 charset = 0) = 0;
  virtual ~PlatformFont() {}
};

namespace Platform {

/// The rasteriser's shared state, made before the game runs and released after it. Fonts made without it
/// create it on first use; fonts still alive when it is released keep it until the last of them goes.
void createFontSurface();
void destroyFontSurface();

/// A font for the face name at a cell height of size pixels, or null when no such face is installed (the
/// caller then tries its fallback faces). Delete it when done.
PlatformFont* createFont(const char* name, U32 size, U32 charset = 0);

} // namespace Platform
