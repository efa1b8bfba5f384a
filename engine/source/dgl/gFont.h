// Bitmap fonts: one face, size and character set whose glyphs the platform's rasteriser produces on demand and
// the font packs into 256 x 256 one-byte texture sheets. Glyph records, sheets and the code-point map are kept in
// a font cache file (".uft") so that later runs, or machines without the face, load them instead.
//
// Fonts are resources: GFont::create shares one font per cache path through the resource manager, which builds
// it from the cache file when there is one.
#pragma once

#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/platformFont.h"
#include "platform/types.h"

struct FontSheet;
class GBitmap;
class Mutex;
class Stream;
class TextureHandle;

class GFont : public ResourceInstance
{
public:
  enum : U32
  {
    SheetSize = 256,                ///< sheets are SheetSize x SheetSize texels
    FileVersion = 3,                ///< the only cache-file version read and written
    CodePointCount = 65536,         ///< UTF-16 code units that can be mapped
    MapScratchSize = 512 * 1024,    ///< largest compressed code-point map a cache file may hold
    MaxCharSet = 18,                ///< character sets are numbered 0 (ansi) to MaxCharSet
    /// Largest size, height, baseline, ascent or descent, and largest glyph origin or advance either way, that a
    /// cache file may give, in pixels: twice the largest font the rasteriser makes. Text positions add these up
    /// character by character and must not overflow.
    MaxMetric = 4096,
  };

  /// The font of a face and size, shared through the resource manager under its cache path
  /// "<cache directory>/<face> <size> (<charset name>).uft": read from that file when it exists, else made new
  /// from the platform font. Null when neither works.
  static Resource<GFont> create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset = 0);
  /// The cache file of a font: "<cache directory>/<face> <size> (<charset name>).uft" where the resource
  /// manager knows that file, else the same name inside the user's preferences folder. Interned; null (with a
  /// console error) for an unknown character set or a name longer than 256 characters.
  static const char* getCachePathFor(const char* faceName, U32 size, const char* cacheDirectory, U32 charset = 0);

  GFont();
  ~GFont() override;
  GFont(const GFont&) = delete;
  GFont& operator=(const GFont&) = delete;

  // ---- glyphs ----
  /// The glyph record of a code point, generated first when it is not mapped yet; the shared all-zero record
  /// when the font cannot provide it.
  const PlatformFont::CharInfo& getCharInfo(UTF16 codePoint);
  /// The shared all-zero record of characters the font cannot provide.
  static const PlatformFont::CharInfo& getDefaultCharInfo();
  /// True when mapped, else what the platform font says (false without one).
  bool isValidChar(UTF16 codePoint) const;
  /// Generates and packs the glyph of a code point when it is not mapped yet; false when it cannot be made.
  bool loadCharInfo(UTF16 codePoint);
  /// A held copy of a sheet's texture (an empty handle for an index out of range).
  TextureHandle getTextureHandle(S32 sheet) const;
  U32 getSheetCount() const { return mTextureSheets.size(); }

  // ---- measuring ----
  /// Sum of the advances of the first n characters (stopping at a zero character); a tab the font lacks counts
  /// three space advances, other characters it lacks count nothing.
  U32 getStrNWidth(const UTF16* text, U32 n);
  U32 getStrNWidth(const UTF8* text, U32 n);
  U32 getStrWidth(const UTF8* text);
  /// As getStrNWidth, plus what the last glyph's bitmap reaches beyond its advance.
  U32 getStrNWidthPrecise(const UTF16* text, U32 n);
  /// n is the size of the UTF-16 conversion buffer including the terminator: the first n - 1 characters.
  U32 getStrNWidthPrecise(const UTF8* text, U32 n);
  U32 getStrWidthPrecise(const UTF8* text);
  /// The index at which a line of the given pixel width must wrap.
  U32 getBreakPos(const UTF16* text, U32 n, U32 width, bool breakOnWhitespace);

  // ---- metrics and identity ----
  U32 getHeight() const { return mHeight; }
  U32 getBaseline() const { return mBaseline; }
  U32 getAscent() const { return mAscent; }
  U32 getDescent() const { return mDescent; }
  StringTableEntry getFontFaceName() const { return mFaceName; }
  U32 getFontSize() const { return mSize; }
  U32 getFontCharSet() const { return mCharSet; }
  StringTableEntry getCachePath() const { return mCachePath; }
  void setCachePath(const char* path);
  bool hasPlatformFont() const { return mPlatformFont != nullptr; }
  /// Takes ownership of the rasteriser that makes further glyphs (null: the font can no longer grow).
  void setPlatformFont(PlatformFont* font);

  // ---- cache status ----
  U32 getMappedCount() const;
  /// First and last mapped code point; false when nothing is mapped.
  bool getMappedRange(U32& first, U32& last) const;

  // ---- cache file ----
  /// Reads a cache file into this (empty) font; false, with a console error, when the stream is not a valid
  /// cache file. Nothing of a refused file is kept.
  bool read(Stream& stream);
  /// Writes the font as a cache file; true when the stream status is Ok.
  bool write(Stream& stream);

  // ---- glyph strips ----
  /// Writes every glyph that has a bitmap side by side, with padding around and kerning between them, as one
  /// PNG image.
  bool exportStrip(const char* fileName, U32 padding, U32 kerning);
  /// Replaces the sheets with the glyphs of a strip written by exportStrip (and perhaps edited), with the same
  /// padding and kerning.
  bool importStrip(const char* fileName, U32 padding, U32 kerning);

private:
  void addSheet();
  void addBitmap(PlatformFont::CharInfo& info, const U8* pixels);
  void clear();
  void noteRowHeight();

  PlatformFont* mPlatformFont = nullptr;
  Vector<FontSheet*> mTextureSheets;
  S32 mCurX = 0;
  S32 mCurY = 0;
  S32 mCurSheet = -1;
  /// Height of the row being filled: the font height, or a taller glyph already in the row.
  S32 mCurRowHeight = 0;
  bool mDirty = false;
  StringTableEntry mCachePath = nullptr;
  StringTableEntry mFaceName = nullptr;
  U32 mSize = 0;
  U32 mCharSet = 0;
  U32 mHeight = 0;
  U32 mBaseline = 0;
  U32 mAscent = 0;
  U32 mDescent = 0;
  Vector<PlatformFont::CharInfo> mCharInfoList;
  S32* mRemapTable = nullptr; ///< CodePointCount entries: index into mCharInfoList, -1 when unmapped
  Mutex* mMutex = nullptr;
};

/// The platform font of a face with the engine's fallbacks: "arial" becomes "Helvetica", "lucida console"
/// "Monaco", "monaco" "Courier", any other face "Helvetica"; null when even that fails.
PlatformFont* createPlatformFont(const char* faceName, U32 size, U32 charset = 0);

/// The ".uft" resource constructor: the font its cache file holds, with the platform font of its face; null
/// when the file does not read.
ResourceInstance* constructFont(Stream& stream);

namespace GFontTest {
/// Replaces the platform's font maker (tests of the fallbacks); null restores it.
typedef PlatformFont* (*PlatformFontMaker)(const char* faceName, U32 size, U32 charset);
void setPlatformFontMaker(PlatformFontMaker maker);
} // namespace GFontTest
