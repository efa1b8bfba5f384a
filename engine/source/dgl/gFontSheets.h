// One texture sheet of a font: a 256 x 256 bitmap that the texture keeps (a caller's-bitmap texture), so the
// font can draw new glyphs into it and refresh the texture.
#pragma once

#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"

struct FontSheet
{
  TextureHandle handle;

  /// A new sheet of zeros in the given format, named "newfont_%d".
  static FontSheet* makeBlank(GBitmap::BitmapFormat format);
  /// A sheet of a bitmap read from a cache file, named "font_%d"; the texture takes the bitmap.
  static FontSheet* fromFile(GBitmap* bitmap);

  GBitmap* bitmap() const;
  /// A one-byte 256 x 256 sheet that new glyphs may be drawn into.
  bool isGlyphSheet() const;
  /// Uploads the bitmap again after glyphs were drawn into it.
  void refresh();
};
