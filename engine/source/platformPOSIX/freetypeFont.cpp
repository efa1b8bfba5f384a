// System fonts through fontconfig and FreeType.
//
// Fonts are sized by cell height: the requested size is the face's ascent plus descent in pixels. Ascent and
// descent come from the face's OS/2 table (usWinAscent, usWinDescent) when it has one: those bound every glyph
// of the face, so each glyph fits inside the cell.
#include "platformPOSIX/freetypeFont.h"

#include "console/console.h"
#include "core/unicode.h"

#include <cstring>
#include <vector>

#include "platformPOSIX/fontLibraries.h"

namespace {

// The rasteriser's shared state: the FreeType library instance whose faces every font holds, and the
// fontconfig configuration that face look-ups use (a private one, so that releasing it frees everything it
// loaded). Made by Platform::createFontSurface, or on first use by whatever needs it, and freed once the
// surface is released and no font holds a face. Not guarded: the font cache serialises every call into the
// rasteriser.
struct FontSurface
{
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  U32 users = 0;     // fonts holding a face
  bool held = false; // between createFontSurface and destroyFontSurface
};
FontSurface gSurface;

bool ensureSurface()
{
  if (!FontLibraries::load())
    return false;
  if (!gSurface.library)
  {
    const FT_Error error = FT_Init_FreeType(&gSurface.library);
    if (error)
    {
      gSurface.library = nullptr;
      Con::errorf("Font rasteriser could not start (FreeType error %d).", error);
      return false;
    }
  }
  if (!gSurface.config)
  {
    gSurface.config = FcInitLoadConfigAndFonts();
    if (!gSurface.config)
    {
      Con::errorf("Font rasteriser could not load the font configuration.");
      return false;
    }
  }
  return true;
}

void releaseSurfaceIfUnused()
{
  if (gSurface.held || gSurface.users != 0)
    return;
  if (gSurface.library)
    FT_Done_FreeType(gSurface.library);
  if (gSurface.config)
    FcConfigDestroy(gSurface.config);
  gSurface.library = nullptr;
  gSurface.config = nullptr;
}

// FreeType's 26.6 fixed-point pixels rounded to whole pixels (half away from zero).
S32 roundPixels(FT_Pos value)
{
  return S32(value >= 0 ? (value + 32) / 64 : -((-value + 32) / 64));
}

// The face name as the font request carries it: at most 511 UTF-16 units.
std::string limitFaceName(const char* name)
{
  UTF16 wide[512];
  convertUTF8toUTF16(name, wide, 512);
  UTF8 narrow[512 * 3 + 1];
  convertUTF16toUTF8(wide, narrow, sizeof(narrow));
  return narrow;
}

// Family names compare as fontconfig compares them: ignoring case and blanks.
bool sameFamilyName(const char* a, const char* b)
{
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (;;)
  {
    while (*a == ' ')
      ++a;
    while (*b == ' ')
      ++b;
    if (lower(*a) != lower(*b))
      return false;
    if (!*a)
      return true;
    ++a;
    ++b;
  }
}

// Asks fontconfig for the face of a family name; see FreeTypeFont::findFace.
bool matchFace(FcConfig* config, const char* name, FreeTypeFont::FaceMatch& match)
{
  FcPattern* pattern = FcPatternCreate();
  if (!pattern)
    return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  // Outline fonts are preferred, as the rasteriser scales outlines only.
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);

  // After the configuration's substitutions the family list holds the name itself and, bound strongly, the
  // families the configuration treats as the same face (e.g. metric-compatible replacements). The weakly bound
  // rest are general preferences for any unknown name.
  std::vector<std::string> sameFamilies;
  for (int i = 0;; ++i)
  {
    FcValue value;
    FcValueBinding binding;
    if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch)
      break;
    if (value.type == FcTypeString && binding != FcValueBindingWeak)
      sameFamilies.emplace_back(reinterpret_cast<const char*>(value.u.s));
  }

  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found)
    return false;

  bool same = false;
  FcChar8* family = nullptr;
  for (int i = 0; !same && FcPatternGetString(found, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    for (const std::string& wanted : sameFamilies)
      if (sameFamilyName(reinterpret_cast<const char*>(family), wanted.c_str()))
      {
        same = true;
        match.family = reinterpret_cast<const char*>(family);
        break;
      }

  FcChar8* file = nullptr;
  int index = 0;
  if (same && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
  {
    match.file = reinterpret_cast<const char*>(file);
    match.index = FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch ? S32(index) : 0;
  }
  else
    same = false;
  FcPatternDestroy(found);
  return same;
}

// Faces of the Windows world that games name but fontconfig's configuration does not alias to an installed
// equal (Arial, Times New Roman and Courier New it does alias, to their metric-compatible Liberation faces). Each
// stands for a generic family, whose best installed face is used.
struct GenericFace
{
  const char* name;
  const char* generic;
};
const GenericFace kGenericFaces[] = {
  {"Lucida Console", "monospace"},
  {"Consolas", "monospace"},
  {"Fixedsys", "monospace"},
  {"Terminal", "monospace"},
  {"Tahoma", "sans-serif"},
  {"Verdana", "sans-serif"},
  {"MS Sans Serif", "sans-serif"},
  {"Microsoft Sans Serif", "sans-serif"},
  {"Segoe UI", "sans-serif"},
  {"MS Serif", "serif"},
  {"Georgia", "serif"},
};

// The best installed face of a generic family. A monospace request takes only a face whose glyphs all advance
// alike, so that console text keeps its columns.
bool matchGeneric(FcConfig* config, const char* generic, FreeTypeFont::FaceMatch& match)
{
  FcPattern* pattern = FcPatternCreate();
  if (!pattern)
    return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  const bool mono = std::strcmp(generic, "monospace") == 0;
  if (mono)
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found)
    return false;

  bool usable = true;
  int spacing = FC_PROPORTIONAL;
  if (mono && (FcPatternGetInteger(found, FC_SPACING, 0, &spacing) != FcResultMatch || spacing < FC_MONO))
    usable = false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  if (usable && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch)
  {
    match.file = reinterpret_cast<const char*>(file);
    match.family = reinterpret_cast<const char*>(family);
    match.index = FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch ? S32(index) : 0;
  }
  else
    usable = false;
  FcPatternDestroy(found);
  return usable;
}

} // namespace

namespace Platform {

void createFontSurface()
{
  // Held from here, but FreeType and the font configuration (which reads every font folder of the system) start
  // with the first font: a run that draws no text never pays for them.
  gSurface.held = true;
}

void destroyFontSurface()
{
  gSurface.held = false;
  releaseSurfaceIfUnused();
}

PlatformFont* createFont(const char* name, U32 size, U32 charset)
{
  FreeTypeFont* font = new FreeTypeFont;
  if (!font->create(name, size, charset))
  {
    delete font;
    return nullptr;
  }
  return font;
}

} // namespace Platform

bool FreeTypeFont::findFace(const char* name, FaceMatch& match)
{
  if (!name || !*name)
    return false;
  if (!ensureSurface())
  {
    releaseSurfaceIfUnused();
    return false;
  }
  bool found = matchFace(gSurface.config, name, match);
  for (const GenericFace& face : kGenericFaces)
    if (!found && sameFamilyName(name, face.name))
      found = matchGeneric(gSurface.config, face.generic, match);
  releaseSurfaceIfUnused();
  return found;
}

FreeTypeFont::~FreeTypeFont()
{
  close();
}

void FreeTypeFont::close()
{
  if (!mFace)
    return;
  FT_Done_Face(mFace);
  mFace = nullptr;
  mHeight = mBaseline = 0;
  --gSurface.users;
  releaseSurfaceIfUnused();
}

bool FreeTypeFont::create(const char* name, U32 size, U32 /*charset*/)
{
  close();
  if (!name || size == 0)
    return false;
  FaceMatch match;
  if (!findFace(limitFaceName(name).c_str(), match))
    return false;
  return createFromFile(match.file.c_str(), match.index, size);
}

bool FreeTypeFont::createFromFile(const char* path, S32 faceIndex, U32 size)
{
  close();
  if (!path || size == 0)
    return false;
  if (size > MaxSize)
  {
    Con::errorf("Font size %u is too large (at most %u pixels).", size, MaxSize);
    return false;
  }
  if (!ensureSurface())
  {
    releaseSurfaceIfUnused();
    return false;
  }

  FT_Face face = nullptr;
  FT_Error error = FT_New_Face(gSurface.library, path, faceIndex, &face);
  if (error)
  {
    Con::errorf("Font file %s could not be read (FreeType error %d).", path, error);
    releaseSurfaceIfUnused();
    return false;
  }

  // The cell: the OS/2 table's ascent and descent when the face has them, else the face's own.
  S64 ascent = face->ascender;
  S64 descent = -S64(face->descender);
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
  {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  }
  const S64 cell = ascent + descent;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || cell <= 0 || ascent < 0 || descent < 0)
  {
    Con::errorf("Font file %s has no usable scalable outlines.", path);
    FT_Done_Face(face);
    releaseSurfaceIfUnused();
    return false;
  }

  // The em size in 26.6 pixels that makes the cell exactly size pixels tall.
  const S64 emSize = (S64(size) * 64 * face->units_per_EM + cell / 2) / cell;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE); // keeps the file's own map when it has no Unicode one
  error = FT_Set_Char_Size(face, 0, FT_F26Dot6(emSize < 1 ? 1 : emSize), 72, 72);
  if (error)
  {
    Con::errorf("Font file %s cannot be sized to %u pixels (FreeType error %d).", path, size, error);
    FT_Done_Face(face);
    releaseSurfaceIfUnused();
    return false;
  }

  mFace = face;
  ++gSurface.users;
  mHeight = size;
  mBaseline = U32((S64(size) * ascent + cell / 2) / cell);
  return true;
}

bool FreeTypeFont::isValidChar(const UTF16 unit) const
{
  // Control characters (tabs, line ends, the text colour codes) have no glyph to draw or measure; the text
  // functions act on them instead. Every other unit is drawn, by the face's missing-character box if need be.
  return unit >= 0x20;
}

bool FreeTypeFont::isValidChar(const UTF8* text) const
{
  if (!text)
    return false;
  return isValidChar(UTF16(clampToBMP(oneUTF8toUTF32(text))));
}

PlatformFont::CharInfo& FreeTypeFont::getCharInfo(const UTF8* text) const
{
  return getCharInfo(UTF16(text ? clampToBMP(oneUTF8toUTF32(text)) : 0));
}

PlatformFont::CharInfo& FreeTypeFont::getCharInfo(const UTF16 unit) const
{
  mCharInfo = CharInfo();
  if (!mFace)
    return mCharInfo;

  // A character the face lacks maps to glyph 0, the face's missing-character box, which is drawn like any
  // other glyph.
  const FT_UInt glyphIndex = FT_Get_Char_Index(mFace, unit);
  if (FT_Load_Glyph(mFace, glyphIndex, GlyphLoadFlags))
    return mCharInfo;
  FT_GlyphSlot slot = mFace->glyph;
  const S32 advance = roundPixels(slot->advance.x);

  const bool drawn = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (!drawn || bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
      !bitmap.buffer)
  {
    // Nothing to draw: a character that still advances (a blank) gets a record without a bitmap.
    mCharInfo.xIncrement = advance;
    return mCharInfo;
  }

  const U32 width = bitmap.width;
  const U32 height = bitmap.rows;
  // Rows may be padded, and with a negative pitch they are stored bottom row first.
  const S64 pitch = bitmap.pitch;
  const U8* top = pitch >= 0 ? bitmap.buffer : bitmap.buffer + (S64(height) - 1) * -pitch;
  const S32 maxLevel = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;

  U8* pixels = new U8[size_t(width) * height];
  for (U32 y = 0; y < height; ++y)
  {
    const U8* src = top + S64(y) * pitch;
    U8* dst = pixels + size_t(y) * width;
    if (maxLevel == 255)
      std::memcpy(dst, src, width);
    else
      for (U32 x = 0; x < width; ++x)
        dst[x] = U8(src[x] >= maxLevel ? 255 : src[x] * 255 / maxLevel);
  }

  mCharInfo.width = width;
  mCharInfo.height = height;
  mCharInfo.xOrigin = slot->bitmap_left;
  mCharInfo.yOrigin = slot->bitmap_top;
  mCharInfo.xIncrement = advance;
  mCharInfo.bitmapData = pixels;
  return mCharInfo;
}
