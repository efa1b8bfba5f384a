// The font cache file (".uft", version 3), little-endian:
//   U32 version, face name (U8 length + characters), U32 size, charset, height, baseline, ascent, descent,
//   U32 glyph count N, N glyph records (U16 sheet, U32 x offset, y offset, width, height, S32 x origin,
//   y origin, x advance: 30 bytes), U32 sheet count S, S complete PNG streams, S32 packing x, y and sheet,
//   U32 first and last mapped code point (0x7FFFFFFF and 0 when nothing is mapped) and, when last >= first,
//   U32 length L and L bytes of zlib data holding the map entries first..last as big-endian S32.
//
// Cache files come from outside (preferences folders, mods, zips): every count, index, length and metric is
// checked before use and a file that breaks any rule is refused whole, with a console error (the font is then
// made anew from the system's face).
#include "dgl/gFont.h"

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/stream.h"
#include "dgl/gFontSheets.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

// Reads values in order and remembers the first failure, so a record is read field by field and checked once.
struct FieldReader
{
  Stream& stream;
  bool ok = true;

  template <class T> T get()
  {
    T value{};
    if (ok && !stream.read(value))
      ok = false;
    return ok ? value : T{};
  }
};

U32 toBigEndian(S32 value)
{
  const U32 v = U32(value);
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

/// The number of distinct sheets that the records with bitmaps name.
U32 countUsedSheets(const Vector<PlatformFont::CharInfo>& records)
{
  std::vector<bool> used(PlatformFont::CharInfo::NoBitmap, false);
  U32 count = 0;
  for (const PlatformFont::CharInfo& info : records)
    if (info.bitmapIndex != PlatformFont::CharInfo::NoBitmap && !used[info.bitmapIndex])
    {
      used[info.bitmapIndex] = true;
      ++count;
    }
  return count;
}

} // namespace

bool GFont::read(Stream& stream)
{
  clear();
  FieldReader in{stream};
  auto refuse = [this](const char* why) {
    Con::errorf("GFont::read - %s", why);
    clear();
    return false;
  };

  const U32 version = in.get<U32>();
  if (!in.ok)
    return refuse("could not read the file version.");
  if (version != FileVersion)
  {
    Con::errorf("GFont::read - unsupported font cache version %u (expected %u).", version, U32(FileVersion));
    clear();
    return false;
  }

  char face[256];
  stream.readString(face);
  if (stream.getStatus() != Stream::Ok)
    return refuse("could not read the face name.");
  const U32 size = in.get<U32>();
  const U32 charset = in.get<U32>();
  const U32 height = in.get<U32>();
  const U32 baseline = in.get<U32>();
  const U32 ascent = in.get<U32>();
  const U32 descent = in.get<U32>();
  const U32 glyphCount = in.get<U32>();
  if (!in.ok)
    return refuse("the file ends inside its header.");
  if (charset > MaxCharSet)
    return refuse("unknown character set.");
  if (size > MaxMetric || height > MaxMetric || baseline > MaxMetric || ascent > MaxMetric || descent > MaxMetric)
    return refuse("the font's size or height lies outside the range of any font.");
  // At most one record per code point.
  if (glyphCount > CodePointCount)
    return refuse("too many glyph records.");

  Vector<PlatformFont::CharInfo> records;
  records.reserve(glyphCount);
  for (U32 i = 0; i < glyphCount && in.ok; ++i)
  {
    PlatformFont::CharInfo info;
    info.bitmapIndex = in.get<U16>();
    info.xOffset = in.get<U32>();
    info.yOffset = in.get<U32>();
    info.width = in.get<U32>();
    info.height = in.get<U32>();
    info.xOrigin = in.get<S32>();
    info.yOrigin = in.get<S32>();
    info.xIncrement = in.get<S32>();
    records.push_back(info);
  }
  const U32 sheetCount = in.get<U32>();
  if (!in.ok)
    return refuse("the file ends inside its glyph records.");
  if (sheetCount > CodePointCount + 1)
    return refuse("too many sheets.");
  // Every sheet costs 64 KB once inflated, from a PNG of a few hundred bytes, so the count is held to what the
  // glyph records can use before any sheet is read. Packing leaves a sheet without glyphs only in front of a
  // glyph too tall (and wide) for the rest of a sheet, and as the sheet a new font starts with: a font has at
  // most two sheets per sheet its glyphs use, and one more.
  if (sheetCount > 2 * countUsedSheets(records) + 1)
    return refuse("the file has more sheets than its glyphs use.");

  for (U32 i = 0; i < sheetCount; ++i)
  {
    GBitmap* bitmap = new GBitmap;
    if (!bitmap->readPNG(stream))
    {
      delete bitmap;
      return refuse("a sheet image could not be read.");
    }
    if (bitmap->getWidth() != SheetSize || bitmap->getHeight() != SheetSize)
    {
      delete bitmap;
      return refuse("a sheet image is not 256 x 256.");
    }
    mTextureSheets.push_back(FontSheet::fromFile(bitmap));
  }

  const S32 curX = in.get<S32>();
  const S32 curY = in.get<S32>();
  const S32 curSheet = in.get<S32>();
  const U32 first = in.get<U32>();
  const U32 last = in.get<U32>();
  if (!in.ok)
    return refuse("the file ends before its code-point map.");
  if (curSheet < -1 || curSheet >= S32(sheetCount) || curX < 0 || curX > S32(SheetSize) || curY < 0 ||
      curY > S32(SheetSize))
    return refuse("the packing position lies outside the sheets.");

  // Every record that names a sheet must lie inside it, and every offset and advance must be one a font can have.
  const auto outside = [](S32 value) { return value < -S32(MaxMetric) || value > S32(MaxMetric); };
  for (const PlatformFont::CharInfo& info : records)
  {
    if (info.width > SheetSize || info.height > SheetSize)
      return refuse("a glyph is larger than a sheet.");
    if (outside(info.xOrigin) || outside(info.yOrigin) || outside(info.xIncrement))
      return refuse("a glyph's origin or advance lies outside the range of any font.");
    if (info.bitmapIndex == PlatformFont::CharInfo::NoBitmap)
      continue;
    if (info.bitmapIndex >= sheetCount)
      return refuse("a glyph names a sheet the file does not have.");
    if (info.xOffset > SheetSize - info.width || info.yOffset > SheetSize - info.height)
      return refuse("a glyph lies outside its sheet.");
  }

  if (last >= first)
  {
    if (last >= CodePointCount)
      return refuse("the code-point map reaches beyond 0xFFFF.");
    const U32 compressedLength = in.get<U32>();
    if (!in.ok)
      return refuse("the file ends before its code-point map.");
    if (compressedLength > MapScratchSize)
      return refuse("the code-point map is larger than its buffer.");
    const U32 count = last - first + 1;
    FrameTemp<U8> compressed(compressedLength ? compressedLength : 1);
    if (!stream.read(compressedLength, compressed.address()))
      return refuse("the file ends inside its code-point map.");
    FrameTemp<U32> entries(count);
    uLongf unpacked = uLongf(count) * 4;
    const int result = uncompress(reinterpret_cast<Bytef*>(entries.address()), &unpacked, compressed.address(),
                                  uLong(compressedLength));
    if (result != Z_OK || unpacked != uLongf(count) * 4)
      return refuse("invalid remap table data!");
    for (U32 i = 0; i < count; ++i)
    {
      const S32 index = S32(toBigEndian(S32(entries[i])));
      if (index < -1 || index >= S32(glyphCount))
        return refuse("the code-point map names a glyph the file does not have.");
      mRemapTable[first + i] = index;
    }
  }

  mFaceName = StringTable::insert(face, true);
  mSize = size;
  mCharSet = charset;
  mHeight = height;
  mBaseline = baseline;
  mAscent = ascent;
  mDescent = descent;
  mCharInfoList = records;
  mCurX = curX;
  mCurY = curY;
  mCurSheet = curSheet;
  noteRowHeight();
  mDirty = false;
  return true;
}

bool GFont::write(Stream& stream)
{
  stream.write(U32(FileVersion));
  stream.writeString(mFaceName ? mFaceName : "");
  stream.write(mSize);
  stream.write(mCharSet);
  stream.write(mHeight);
  stream.write(mBaseline);
  stream.write(mAscent);
  stream.write(mDescent);

  stream.write(U32(mCharInfoList.size()));
  for (const PlatformFont::CharInfo& info : mCharInfoList)
  {
    stream.write(info.bitmapIndex);
    stream.write(info.xOffset);
    stream.write(info.yOffset);
    stream.write(info.width);
    stream.write(info.height);
    stream.write(info.xOrigin);
    stream.write(info.yOrigin);
    stream.write(info.xIncrement);
  }

  stream.write(U32(mTextureSheets.size()));
  for (FontSheet* sheet : mTextureSheets)
    if (!sheet->bitmap() || !sheet->bitmap()->writePNG(stream))
    {
      Con::errorf("GFont::write - a sheet of font '%s %u' could not be written.", mFaceName, mSize);
      stream.setStatus(Stream::IOError);
      return false;
    }

  stream.write(S32(mCurX));
  stream.write(S32(mCurY));
  stream.write(S32(mCurSheet));

  U32 first = 0, last = 0;
  const bool mapped = getMappedRange(first, last);
  stream.write(first);
  stream.write(last);
  if (mapped)
  {
    const U32 count = last - first + 1;
    FrameTemp<U32> entries(count);
    for (U32 i = 0; i < count; ++i)
      entries[i] = toBigEndian(mRemapTable[first + i]);
    uLongf packedLength = compressBound(uLong(count) * 4);
    FrameTemp<U8> packed{U32(packedLength)};
    if (compress2(packed.address(), &packedLength, reinterpret_cast<const Bytef*>(entries.address()),
                  uLong(count) * 4, 9) != Z_OK)
    {
      stream.setStatus(Stream::IOError);
      return false;
    }
    stream.write(U32(packedLength));
    stream.write(U32(packedLength), packed.address());
  }
  return stream.getStatus() == Stream::Ok;
}

/// The ".uft" resource constructor: the font as its cache file holds it, with the platform font of its face
/// so that it can grow (null when the file does not read).
ResourceInstance* constructFont(Stream& stream)
{
  GFont* font = new GFont;
  if (!font->read(stream))
  {
    delete font;
    return nullptr;
  }
  font->setPlatformFont(createPlatformFont(font->getFontFaceName(), font->getFontSize(), font->getFontCharSet()));
  return font;
}
