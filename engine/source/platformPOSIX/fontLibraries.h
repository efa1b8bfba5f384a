// The font libraries, FreeType and fontconfig, loaded when the first font is made rather than at every start: a
// run that draws no text (a server, a tool, a test) never maps them, nor the libraries they bring. Every call of
// the system-font rasteriser goes through this table; FontLibraries::load() fills it and must have succeeded
// before any of them is made. Include this header instead of the libraries' own.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#ifdef FT_New_Face
#error "fontLibraries.h must be included before anything that redefines FreeType or fontconfig names"
#endif

// FONT_ENTRY(library, name): the FreeType and fontconfig functions the rasteriser calls.
#define VORANT_FONT_FUNCTIONS(FONT_ENTRY) \
  FONT_ENTRY(FreeType, FT_Init_FreeType) \
  FONT_ENTRY(FreeType, FT_Done_FreeType) \
  FONT_ENTRY(FreeType, FT_New_Face) \
  FONT_ENTRY(FreeType, FT_Done_Face) \
  FONT_ENTRY(FreeType, FT_Set_Char_Size) \
  FONT_ENTRY(FreeType, FT_Select_Charmap) \
  FONT_ENTRY(FreeType, FT_Get_Char_Index) \
  FONT_ENTRY(FreeType, FT_Load_Glyph) \
  FONT_ENTRY(FreeType, FT_Render_Glyph) \
  FONT_ENTRY(FreeType, FT_Get_Sfnt_Table) \
  FONT_ENTRY(Fontconfig, FcInitLoadConfigAndFonts) \
  FONT_ENTRY(Fontconfig, FcConfigDestroy) \
  FONT_ENTRY(Fontconfig, FcConfigSubstitute) \
  FONT_ENTRY(Fontconfig, FcDefaultSubstitute) \
  FONT_ENTRY(Fontconfig, FcFontMatch) \
  FONT_ENTRY(Fontconfig, FcPatternCreate) \
  FONT_ENTRY(Fontconfig, FcPatternDestroy) \
  FONT_ENTRY(Fontconfig, FcPatternAddString) \
  FONT_ENTRY(Fontconfig, FcPatternAddBool) \
  FONT_ENTRY(Fontconfig, FcPatternAddInteger) \
  FONT_ENTRY(Fontconfig, FcPatternGetString) \
  FONT_ENTRY(Fontconfig, FcPatternGetInteger) \
  FONT_ENTRY(Fontconfig, FcPatternGetWithBinding) \
  /* end */

struct FontFunctionTable
{
#define FONT_ENTRY(library, name) decltype(&::name) name##Entry = nullptr;
  VORANT_FONT_FUNCTIONS(FONT_ENTRY)
#undef FONT_ENTRY
};

extern FontFunctionTable gFontFunctions;
// Below, each function's name becomes a call through the table.

namespace FontLibraries {
inline constexpr const char* kFreeTypeFile = "libfreetype.so.6";
inline constexpr const char* kFontconfigFile = "libfontconfig.so.1";
/// Loads both libraries and fills the table, once; false (after one console error) when either is missing or
/// lacks a function.
bool load();
} // namespace FontLibraries

#define FT_Init_FreeType (gFontFunctions.FT_Init_FreeTypeEntry)
#define FT_Done_FreeType (gFontFunctions.FT_Done_FreeTypeEntry)
#define FT_New_Face (gFontFunctions.FT_New_FaceEntry)
#define FT_Done_Face (gFontFunctions.FT_Done_FaceEntry)
#define FT_Set_Char_Size (gFontFunctions.FT_Set_Char_SizeEntry)
#define FT_Select_Charmap (gFontFunctions.FT_Select_CharmapEntry)
#define FT_Get_Char_Index (gFontFunctions.FT_Get_Char_IndexEntry)
#define FT_Load_Glyph (gFontFunctions.FT_Load_GlyphEntry)
#define FT_Render_Glyph (gFontFunctions.FT_Render_GlyphEntry)
#define FT_Get_Sfnt_Table (gFontFunctions.FT_Get_Sfnt_TableEntry)
#define FcInitLoadConfigAndFonts (gFontFunctions.FcInitLoadConfigAndFontsEntry)
#define FcConfigDestroy (gFontFunctions.FcConfigDestroyEntry)
#define FcConfigSubstitute (gFontFunctions.FcConfigSubstituteEntry)
#define FcDefaultSubstitute (gFontFunctions.FcDefaultSubstituteEntry)
#define FcFontMatch (gFontFunctions.FcFontMatchEntry)
#define FcPatternCreate (gFontFunctions.FcPatternCreateEntry)
#define FcPatternDestroy (gFontFunctions.FcPatternDestroyEntry)
#define FcPatternAddString (gFontFunctions.FcPatternAddStringEntry)
#define FcPatternAddBool (gFontFunctions.FcPatternAddBoolEntry)
#define FcPatternAddInteger (gFontFunctions.FcPatternAddIntegerEntry)
#define FcPatternGetString (gFontFunctions.FcPatternGetStringEntry)
#define FcPatternGetInteger (gFontFunctions.FcPatternGetIntegerEntry)
#define FcPatternGetWithBinding (gFontFunctions.FcPatternGetWithBindingEntry)
