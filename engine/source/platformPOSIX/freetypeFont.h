// The system-font rasteriser on Linux: fontconfig finds the face, FreeType draws its glyphs in 8-bit grey.
#pragma once

#include "platform/platformFont.h"

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

class FreeTypeFont : public PlatformFont
{
public:
  /// Glyphs are loaded with these flags whatever FreeType's defaults are: unhinted outlines scale linearly, so
  /// the same font file gives the same bitmaps and advances on every machine; embedded bitmaps are skipped so
  /// every size comes from the same outlines.
  static constexpr FT_Int32 GlyphLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  /// Cell heights above this are refused: one glyph would take megabytes, and it could not be packed into the
  /// font cache's sheets anyway.
  static constexpr U32 MaxSize = 2048;

  /// Where fontconfig found a face.
  struct FaceMatch
  {
    std::string file;
    S32 index = 0;      ///< face index within the file
    std::string family; ///< family name of the face found
  };
  /// Finds the installed face for a family name. fontconfig always offers some face; it counts as this family
  /// only when it is the family asked for or one that fontconfig's configuration names as its equal (such as a
  /// metric-compatible substitute), not when it is merely the general fallback. A few common Windows faces
  /// that have no such equal (Lucida Console, Tahoma, ...) stand for their generic family (monospace,
  /// sans-serif, serif) and take its best installed face.
  static bool findFace(const char* name, FaceMatch& match);

  FreeTypeFont() = default;
  ~FreeTypeFont() override;
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  bool create(const char* name, U32 size, U32 charset = 0) override;
  /// Opens face index of a font file directly (no fontconfig look-up) at a cell height of size pixels.
  bool createFromFile(const char* path, S32 faceIndex, U32 size);

  bool isValidChar(const UTF8* text) const override;
  bool isValidChar(const UTF16 unit) const override;
  U32 getFontHeight() const override { return mHeight; }
  U32 getFontBaseline() const override { return mBaseline; }
  CharInfo& getCharInfo(const UTF8* text) const override;
  CharInfo& getCharInfo(const UTF16 unit) const override;

private:
  void close();

  FT_Face mFace = nullptr;
  U32 mHeight = 0;
  U32 mBaseline = 0;
  mutable CharInfo mCharInfo;
};
