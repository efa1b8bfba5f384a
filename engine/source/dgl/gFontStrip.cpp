// Glyph strips: every glyph of a font side by side in one PNG image, for an artist to edit and bring back.
//
// Each glyph that has a bitmap gets a cell of (width + 2 x padding + kerning) x (height + 2 x padding) pixels;
// the glyph sits padding + kerning from the cell's left edge and padding below its top. Cells follow each
// other in glyph-record order, and their tops line up so that every glyph stands on one baseline.
#include "dgl/gFont.h"

#include "console/console.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "dgl/gBitmap.h"
#include "dgl/gFontSheets.h"
#include "math/mPoint.h"
#include "math/mRect.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool hasSheetBitmap(const PlatformFont::CharInfo& info, U32 sheetCount)
{
  return info.bitmapIndex != PlatformFont::CharInfo::NoBitmap && info.bitmapIndex < sheetCount;
}

// How far the highest glyph rises above the top of the font's cell: the strip keeps that much room above the
// cells so that no glyph is cut off.
S64 riseAboveCell(const Vector<PlatformFont::CharInfo>& records, U32 baseline)
{
  S64 lowestTop = 0;
  for (const PlatformFont::CharInfo& info : records)
    lowestTop = std::min(lowestTop, S64(baseline) - info.yOrigin);
  return -lowestTop;
}

void zero(GBitmap* bitmap)
{
  std::memset(bitmap->getWritableBits(), 0, bitmap->getByteSize());
}

bool writableAsPNG(GBitmap::BitmapFormat format)
{
  return format == GBitmap::Alpha || format == GBitmap::RGB || format == GBitmap::RGBA;
}

} // namespace

bool GFont::exportStrip(const char* fileName, U32 padding, U32 kerning)
{
  if (!fileName || mTextureSheets.empty() || !mTextureSheets[0]->bitmap())
  {
    Con::errorf("GFont::exportStrip - font '%s %u' has no glyph sheets.", mFaceName, mSize);
    return false;
  }
  const S64 pad = padding, kern = kerning;
  const S64 rise = riseAboveCell(mCharInfoList, mBaseline);
  S64 width = 0;
  S64 lowestBottom = 0;
  for (const PlatformFont::CharInfo& info : mCharInfoList)
  {
    width += S64(info.width) + 2 * pad + kern;
    lowestBottom = std::max(lowestBottom, S64(info.height) + S64(mBaseline) - info.yOrigin);
  }
  const S64 height = lowestBottom + 2 * pad + rise;
  if (width < 1 || height < 1 || width > S64(GBitmap::MaxDimension) || height >= 4096)
  {
    Con::errorf("GFont::exportStrip - a strip of %lld x %lld pixels cannot be written.", (long long)width,
                (long long)height);
    return false;
  }

  GBitmap* first = mTextureSheets[0]->bitmap();
  GBitmap strip;
  if (!strip.allocateBitmap(U32(width), U32(height), false, first->getFormat()))
    return false;
  zero(&strip);
  S64 x = pad + kern;
  for (const PlatformFont::CharInfo& info : mCharInfoList)
  {
    if (!hasSheetBitmap(info, mTextureSheets.size()))
      continue;
    const GBitmap* sheet = mTextureSheets[info.bitmapIndex]->bitmap();
    const S64 y = rise + S64(mBaseline) + pad - info.yOrigin;
    strip.copyRect(sheet, RectI(S32(info.xOffset), S32(info.yOffset), S32(info.width), S32(info.height)),
                   Point2I(S32(x), S32(y)));
    x += 2 * pad + S64(info.width) + kern;
  }

  ReplacingFileStream stream;
  if (!ResManager::get() || !stream.open(fileName))
  {
    if (!stream.wasRefused())
      Con::errorf("GFont::exportStrip - failed to open '%s' for writing.", fileName);
    return false;
  }
  const bool written = strip.writePNG(stream) ? stream.commit() : (stream.discard(), false);
  if (!written)
    Con::errorf("GFont::exportStrip - failed to write '%s'.", fileName);
  return written;
}

bool GFont::importStrip(const char* fileName, U32 padding, U32 kerning)
{
  // The strip is read and checked before anything of the font changes: a strip that cannot be used leaves the
  // font as it was.
  Resource<GBitmap> strip = GBitmap::load(fileName);
  if (!strip.isValid())
  {
    Con::errorf("GFont::importStrip - could not load file '%s'!", fileName ? fileName : "");
    return false;
  }
  if (!writableAsPNG(strip->getFormat()))
  {
    Con::errorf("GFont::importStrip - '%s' is not a grey, RGB or RGBA image.", fileName);
    return false;
  }
  const S64 pad = padding, kern = kerning;
  for (const PlatformFont::CharInfo& info : mCharInfoList)
    if (hasSheetBitmap(info, mTextureSheets.size()) &&
        (S64(info.width) + 2 * pad + kern > S64(SheetSize) || S64(info.height) + 2 * pad > S64(SheetSize)))
    {
      Con::errorf("GFont::importStrip - the glyph cells of '%s' do not fit a %u x %u sheet.", fileName,
                  U32(SheetSize), U32(SheetSize));
      return false;
    }

  // Cut every glyph's cell out of the strip.
  struct Cell
  {
    U32 record;
    GBitmap* bitmap;
    U32 sheet = 0, x = 0, y = 0;
  };
  std::vector<Cell> cells;
  const S64 rise = riseAboveCell(mCharInfoList, mBaseline);
  S64 stripX = 0;
  for (U32 i = 0; i < mCharInfoList.size(); ++i)
  {
    const PlatformFont::CharInfo& info = mCharInfoList[i];
    if (!hasSheetBitmap(info, mTextureSheets.size()))
      continue;
    const S32 cellWidth = S32(S64(info.width) + 2 * pad + kern);
    const S32 cellHeight = S32(S64(info.height) + 2 * pad);
    GBitmap* bitmap = new GBitmap;
    bitmap->allocateBitmap(U32(std::max(cellWidth, 1)), U32(std::max(cellHeight, 1)), false, strip->getFormat());
    zero(bitmap);
    const S64 top = rise + S64(mBaseline) - info.yOrigin;
    if (stripX <= S64(S32_MAX) && top >= 0 && top <= S64(S32_MAX))
      bitmap->copyRect(strip, RectI(S32(stripX), S32(top), cellWidth, cellHeight), Point2I(0, 0));
    cells.push_back(Cell{i, bitmap});
    stripX += cellWidth;
  }

  // Pack the cells tallest first, in rows as wide as a sheet; a row is as tall as its tallest cell.
  std::stable_sort(cells.begin(), cells.end(), [this](const Cell& a, const Cell& b) {
    return mCharInfoList[a.record].height > mCharInfoList[b.record].height;
  });
  U32 sheet = 0, x = 0, y = 0, rowHeight = 0;
  for (Cell& cell : cells)
  {
    const U32 w = cell.bitmap->getWidth(), h = cell.bitmap->getHeight();
    if (x + w > SheetSize)
    {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    if (y + h > SheetSize)
    {
      ++sheet;
      x = y = rowHeight = 0;
    }
    cell.sheet = sheet;
    cell.x = x;
    cell.y = y;
    x += w;
    rowHeight = std::max(rowHeight, h);
  }

  // The new sheets replace the old ones.
  for (FontSheet* old : mTextureSheets)
    delete old;
  mTextureSheets.clear();
  const U32 sheetCount = cells.empty() ? 0 : sheet + 1;
  for (U32 i = 0; i < sheetCount; ++i)
    mTextureSheets.push_back(FontSheet::makeBlank(strip->getFormat()));
  for (Cell& cell : cells)
  {
    PlatformFont::CharInfo& info = mCharInfoList[cell.record];
    GBitmap* target = mTextureSheets[cell.sheet]->bitmap();
    target->copyRect(cell.bitmap, RectI(0, 0, S32(cell.bitmap->getWidth()), S32(cell.bitmap->getHeight())),
                     Point2I(S32(cell.x), S32(cell.y)));
    // The cell replaces the glyph: its origin moves by the padding and kerning in front of and above the
    // glyph, so an unedited glyph draws where it did.
    info.bitmapIndex = U16(cell.sheet);
    info.xOffset = cell.x;
    info.yOffset = cell.y;
    info.width = cell.bitmap->getWidth();
    info.height = cell.bitmap->getHeight();
    info.xOrigin -= S32(pad + kern);
    info.yOrigin += S32(pad);
    info.xIncrement += S32(kern);
    delete cell.bitmap;
  }
  for (FontSheet* made : mTextureSheets)
    made->refresh();

  // Glyphs made from now on go onto a sheet of their own, after the imported ones, never over them.
  mCurSheet = S32(mTextureSheets.size()) - 1;
  mCurX = 0;
  mCurY = S32(SheetSize);
  mCurRowHeight = 0;
  mDirty = true;
  return true;
}
