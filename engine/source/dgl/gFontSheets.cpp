// Font sheets as caller's-bitmap textures.
#include "dgl/gFontSheets.h"

#include <cstdio>
#include <cstring>

namespace {

// One counter names every font sheet, new ("newfont_%d") or read from a cache file ("font_%d").
U32 sSheetCounter = 0;

FontSheet* makeSheet(const char* prefix, GBitmap* bitmap)
{
  char name[32];
  std::snprintf(name, sizeof(name), "%s_%u", prefix, sSheetCounter++);
  FontSheet* sheet = new FontSheet;
  sheet->handle = TextureHandle(name, bitmap, false);
  sheet->handle.setFilterLinear();
  return sheet;
}

} // namespace

FontSheet* FontSheet::makeBlank(GBitmap::BitmapFormat format)
{
  GBitmap* bitmap = new GBitmap(256, 256, false, format);
  std::memset(bitmap->getWritableBits(), 0, bitmap->getByteSize());
  return makeSheet("newfont", bitmap);
}

FontSheet* FontSheet::fromFile(GBitmap* bitmap)
{
  return makeSheet("font", bitmap);
}

GBitmap* FontSheet::bitmap() const
{
  return handle.getBitmap();
}

bool FontSheet::isGlyphSheet() const
{
  const GBitmap* b = bitmap();
  return b && b->getFormat() == GBitmap::Alpha && b->getWidth() == 256 && b->getHeight() == 256;
}

void FontSheet::refresh()
{
  handle.refresh();
}
