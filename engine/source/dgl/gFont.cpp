// Bitmap fonts: glyph generation and packing, measuring, and creation through the resource manager. The cache
// file format lives in gFontFile.cpp, the glyph strips in gFontStrip.cpp.
#include "dgl/gFont.h"

#include "console/console.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "dgl/gBitmap.h"
#include "dgl/gFontSheets.h"
#include "platform/platformFiles.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"
#include "platform/threads/mutex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

PlatformFont* platformMaker(const char* faceName, U32 size, U32 charset)
{
  return Platform::createFont(faceName, size, charset);
}

GFontTest::PlatformFontMaker sPlatformFontMaker = &platformMaker;

} // namespace

void GFontTest::setPlatformFontMaker(PlatformFontMaker maker)
{
  sPlatformFontMaker = maker ? maker : &platformMaker;
}

// ---- platform fonts ----

PlatformFont* createPlatformFont(const char* faceName, U32 size, U32 charset)
{
  if (PlatformFont* font = sPlatformFontMaker(faceName, size, charset))
    return font;

  Con::errorf("Loading platform font failed, trying font fallbacks...");
  // Each substitute has its own substitute, down to Helvetica, which has none.
  const char* name = faceName ? faceName : "";
  if (strcasecmp(name, "Helvetica") == 0)
  {
    Con::errorf("Font fallback utterly failed.");
    return nullptr;
  }
  const char* fallback = "Helvetica";
  if (strcasecmp(name, "lucida console") == 0)
    fallback = "Monaco";
  else if (strcasecmp(name, "monaco") == 0)
    fallback = "Courier";
  return createPlatformFont(fallback, size, charset);
}

// ---- creation ----

const char* GFont::getCachePathFor(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
  ResManager* manager = ResManager::get();
  if (!manager || !faceName || !cacheDirectory)
    return nullptr;
  if (charset > MaxCharSet)
  {
    Con::errorf("GFont - unknown character set %u for font '%s %u'.", charset, faceName, size);
    return nullptr;
  }
  char name[257];
  const int length = std::snprintf(name, sizeof(name), "%s/%s %u (%s).uft", cacheDirectory, faceName, size,
                                   getCharSetName(charset));
  if (length < 0 || size_t(length) >= sizeof(name))
  {
    // A cut name would lose its extension and could name another font's file.
    Con::errorf("GFont - the cache file name of font '%s %u' is too long.", faceName, size);
    return nullptr;
  }
  // A cache file the resource manager knows is used where it is; a new one goes to the preferences folder.
  const char* path = nullptr;
  if (ResourceObject* known = manager->find(name))
    path = manager->buildPath(known->path, known->name);
  else
    path = getPrefsPath(Platform::stripBasePath(name));
  return StringTable::insert(path ? path : name, true);
}

Resource<GFont> GFont::create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
  const char* path = getCachePathFor(faceName, size, cacheDirectory, charset);
  if (!path)
    return Resource<GFont>();
  ResManager* manager = ResManager::get();
  Resource<GFont> font(manager->load(path));
  if (font.isValid())
  {
    font->setCachePath(path);
    return font;
  }

  PlatformFont* platformFont = createPlatformFont(faceName, size, charset);
  if (!platformFont)
  {
    // Without a rasteriser there are no metrics to build a font on.
    Con::errorf("GFont::create - could not create font '%s %u': no platform font and no cache file.", faceName,
                size);
    return Resource<GFont>();
  }
  GFont* made = new GFont;
  made->mPlatformFont = platformFont;
  made->mCachePath = path;
  made->mFaceName = StringTable::insert(faceName, true);
  made->mSize = size;
  made->mCharSet = charset;
  made->mHeight = platformFont->getFontHeight();
  made->mBaseline = platformFont->getFontBaseline();
  made->mAscent = made->mBaseline;
  made->mDescent = made->mHeight > made->mBaseline ? made->mHeight - made->mBaseline : 0;
  made->addSheet();
  if (!manager->add(path, made))
  {
    delete made;
    return Resource<GFont>();
  }
  return Resource<GFont>(manager->load(path));
}

GFont::GFont()
{
  mRemapTable = new S32[CodePointCount];
  std::fill(mRemapTable, mRemapTable + CodePointCount, -1);
  mMutex = new Mutex;
}

GFont::~GFont()
{
  if (mDirty && mCachePath && ResManager::get())
  {
    // A cache file is made again whenever it is lost: the disk is not waited for.
    ReplacingFileStream stream;
    if (stream.open(mCachePath, ReplacingFileStream::Replace, ReplacingFileStream::NoSync))
    {
      // A font that could not be written whole (the error is printed) leaves the old cache as it was.
      if (write(stream))
        stream.commit();
      else
        stream.discard();
    }
    else
      Con::warnf("GFont - could not write the font cache '%s'.", mCachePath);
  }
  clear();
  delete[] mRemapTable;
  delete mPlatformFont;
  delete mMutex;
}

void GFont::clear()
{
  for (FontSheet* sheet : mTextureSheets)
    delete sheet;
  mTextureSheets.clear();
  mCharInfoList.clear();
  std::fill(mRemapTable, mRemapTable + CodePointCount, -1);
  mCurX = mCurY = 0;
  mCurSheet = -1;
  mCurRowHeight = 0;
}

void GFont::setCachePath(const char* path)
{
  mCachePath = path ? StringTable::insert(path, true) : nullptr;
}

void GFont::setPlatformFont(PlatformFont* font)
{
  if (font == mPlatformFont)
    return;
  delete mPlatformFont;
  mPlatformFont = font;
}

// ---- glyphs ----

const PlatformFont::CharInfo& GFont::getDefaultCharInfo()
{
  static PlatformFont::CharInfo empty = [] {
    PlatformFont::CharInfo info;
    info.bitmapIndex = 0;
    return info;
  }();
  return empty;
}

const PlatformFont::CharInfo& GFont::getCharInfo(UTF16 codePoint)
{
  PROFILE_SCOPE(GFont_getCharInfo);
  if (mRemapTable[codePoint] == -1)
    loadCharInfo(codePoint);
  const S32 index = mRemapTable[codePoint];
  if (index < 0 || U32(index) >= mCharInfoList.size())
    return getDefaultCharInfo();
  return mCharInfoList[U32(index)];
}

bool GFont::isValidChar(UTF16 codePoint) const
{
  if (mRemapTable[codePoint] != -1)
    return true;
  return mPlatformFont && mPlatformFont->isValidChar(codePoint);
}

bool GFont::loadCharInfo(UTF16 codePoint)
{
  if (mRemapTable[codePoint] != -1)
    return true;
  if (!mPlatformFont || !mPlatformFont->isValidChar(codePoint))
    return false;

  MutexGuard guard(mMutex);
  if (mRemapTable[codePoint] != -1) // made meanwhile on another thread
    return true;
  PlatformFont::CharInfo info = mPlatformFont->getCharInfo(codePoint);
  // The pixels go into a sheet; the record keeps only their place there.
  U8* pixels = info.bitmapData;
  info.bitmapData = nullptr;
  info.bitmapIndex = PlatformFont::CharInfo::NoBitmap;
  if (pixels && info.width > 0 && info.height > 0)
    addBitmap(info, pixels);
  else
    info.width = info.height = 0;
  delete[] pixels;

  // Grown by doubling: a font of many thousand glyphs must not copy its records each sixteen glyphs.
  if (mCharInfoList.size() == mCharInfoList.capacity())
    mCharInfoList.reserve(std::max<U32>(64, mCharInfoList.capacity() * 2));
  mCharInfoList.push_back(info);
  mRemapTable[codePoint] = S32(mCharInfoList.size() - 1);
  mDirty = true;
  return true;
}

TextureHandle GFont::getTextureHandle(S32 sheet) const
{
  if (sheet < 0 || U32(sheet) >= mTextureSheets.size())
    return TextureHandle();
  return mTextureSheets[U32(sheet)]->handle;
}

void GFont::addSheet()
{
  mTextureSheets.push_back(FontSheet::makeBlank(GBitmap::Alpha));
  mCurSheet = S32(mTextureSheets.size() - 1);
  mCurX = mCurY = 0;
  mCurRowHeight = S32(mHeight);
}

void GFont::addBitmap(PlatformFont::CharInfo& info, const U8* pixels)
{
  const S32 fontHeight = S32(std::min<U32>(mHeight, SheetSize));
  const S32 width = S32(std::min<U32>(info.width, SheetSize));
  const S32 height = S32(std::min<U32>(info.height, SheetSize));
  // Rows are one font height tall; a glyph taller than that makes its row taller, so the next row never
  // overlaps it. New glyphs go only onto one-byte sheets (an imported strip may have left others).
  const S32 rowNeed = std::max(fontHeight, height);
  const bool sheetUsable =
    mCurSheet >= 0 && U32(mCurSheet) < mTextureSheets.size() && mTextureSheets[U32(mCurSheet)]->isGlyphSheet();
  if (!sheetUsable || mCurY + rowNeed >= S32(SheetSize))
    addSheet();
  if (mCurX + width > S32(SheetSize) - 1)
  {
    mCurX = 0;
    mCurY += std::max(mCurRowHeight, fontHeight);
    mCurRowHeight = fontHeight;
    if (mCurY + rowNeed >= S32(SheetSize))
      addSheet();
  }

  FontSheet* sheet = mTextureSheets[U32(mCurSheet)];
  info.bitmapIndex = U16(mCurSheet);
  info.xOffset = U32(mCurX);
  info.yOffset = U32(mCurY);
  mCurX += width;
  mCurRowHeight = std::max(mCurRowHeight, height);

  // Columns and rows beyond the sheet are cut off; the record keeps what the sheet holds.
  const U32 keptWidth = std::min<U32>(info.width, SheetSize - info.xOffset);
  const U32 keptHeight = std::min<U32>(info.height, SheetSize - info.yOffset);
  for (U32 y = 0; y < keptHeight; ++y)
    std::memcpy(sheet->bitmap()->getAddress(S32(info.xOffset), S32(info.yOffset + y)),
                pixels + size_t(y) * info.width,
                keptWidth);
  info.width = keptWidth;
  info.height = keptHeight;
  sheet->refresh();
}

void GFont::noteRowHeight()
{
  // The row being filled is as tall as the font, or as its tallest glyph already there.
  mCurRowHeight = S32(std::min<U32>(mHeight, SheetSize));
  for (const PlatformFont::CharInfo& info : mCharInfoList)
    if (S32(info.bitmapIndex) == mCurSheet && S32(info.yOffset) == mCurY)
      mCurRowHeight = std::max(mCurRowHeight, S32(info.height));
}

// ---- cache status ----

U32 GFont::getMappedCount() const
{
  return U32(std::count_if(mRemapTable, mRemapTable + CodePointCount, [](S32 v) { return v != -1; }));
}

bool GFont::getMappedRange(U32& first, U32& last) const
{
  first = 0x7FFFFFFF;
  last = 0;
  for (U32 c = 0; c < CodePointCount; ++c)
    if (mRemapTable[c] != -1)
    {
      first = std::min(first, c);
      last = c;
    }
  return last >= first;
}

// ---- measuring ----

namespace {

// A tab is three space advances wherever text is drawn or measured.
constexpr UTF16 Tab = u'\t';
constexpr U32 TabSpaces = 3;

} // namespace

U32 GFont::getStrNWidth(const UTF16* text, U32 n)
{
  if (!text || n == 0)
    return 0;
  U32 width = 0;
  for (U32 i = 0; i < n && text[i]; ++i)
  {
    const UTF16 c = text[i];
    if (c == Tab)
      width += TabSpaces * U32(std::max(getCharInfo(u' ').xIncrement, 0));
    else if (isValidChar(c))
      width += U32(getCharInfo(c).xIncrement);
  }
  return width;
}

U32 GFont::getStrNWidth(const UTF8* text, U32 n)
{
  if (!text || !*text || n == 0)
    return 0;
  // No more characters than bytes; the conversion buffer stays within the text's own size.
  n = std::min<U32>(n, U32(std::strlen(text)));
  FrameTemp<UTF16> wide(n + 1);
  convertUTF8toUTF16(text, wide, n + 1);
  return getStrNWidth(wide, n);
}

U32 GFont::getStrWidth(const UTF8* text)
{
  if (!text || !*text)
    return 0;
  return getStrNWidth(text, U32(std::strlen(text)));
}

U32 GFont::getStrNWidthPrecise(const UTF16* text, U32 n)
{
  const U32 width = getStrNWidth(text, n);
  if (!text || n == 0)
    return width;
  for (U32 i = 0; i < n; ++i)
    if (!text[i])
      return width; // the text ended before the n-th character
  const UTF16 last = text[n - 1];
  if (last == Tab || !isValidChar(last))
    return width;
  const PlatformFont::CharInfo& info = getCharInfo(last);
  const S32 beyond = S32(info.width) - info.xIncrement;
  return beyond > 0 ? width + U32(beyond) : width;
}

U32 GFont::getStrNWidthPrecise(const UTF8* text, U32 n)
{
  if (!text || !*text || n <= 1)
    return 0;
  // n counts the conversion buffer's terminator: the first n - 1 characters are measured.
  const U32 characters = std::min<U32>(n - 1, U32(std::strlen(text)));
  FrameTemp<UTF16> wide(characters + 1);
  const U32 units = convertUTF8toUTF16(text, wide, characters + 1);
  return getStrNWidthPrecise(wide, units);
}

U32 GFont::getStrWidthPrecise(const UTF8* text)
{
  if (!text || !*text)
    return 0;
  return getStrNWidthPrecise(text, U32(std::strlen(text)) + 1);
}

U32 GFont::getBreakPos(const UTF16* text, U32 n, U32 width, bool breakOnWhitespace)
{
  if (!text)
    return 0;
  U32 lastBreak = 0;
  bool haveBreak = false;
  U32 remaining = width;
  U32 i = 0;
  for (; i < n && text[i]; ++i)
  {
    const UTF16 c = text[i];
    U32 glyphWidth = 0;
    U32 advance = 0;
    if (c == Tab || c == u' ')
    {
      // Spaces and tabs are break candidates; a tab is as wide as it is drawn.
      const PlatformFont::CharInfo& space = getCharInfo(u' ');
      const U32 count = c == Tab ? TabSpaces : 1;
      advance = count * U32(std::max(space.xIncrement, 0));
      glyphWidth = c == Tab ? advance : space.width;
      lastBreak = i + 1;
      haveBreak = true;
    }
    else if (!isValidChar(c))
      continue;
    else
    {
      const PlatformFont::CharInfo& info = getCharInfo(c);
      glyphWidth = info.width;
      advance = U32(std::max(info.xIncrement, 0));
    }
    if (remaining < glyphWidth || remaining < advance)
      return breakOnWhitespace && haveBreak ? lastBreak : i;
    remaining -= advance;
  }
  return i;
}
