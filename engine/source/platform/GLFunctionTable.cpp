// The GL function table: stubs, the loader and binding, and the detection of the driver's extensions.
#include "platform/GLFunctionTable.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "console/console.h"
#include "platform/platformState.h"

// Fills and empties the process-wide table through which GL, GLU and WGL calls go. The entry list
// is included again and again, each time with another GL_ENTRY macro, so the stubs, the binders
// and the resets work from the same entries. The table starts on stubs; loadGLFunctionTable opens
// the two libraries and binds the core entries, and once a context is current detectGLExtensions
// reads the extension string, binds the extension entries and fills gGLState.
// unloadGLFunctionTable frees the libraries and returns to the stubs. The module handles live in
// PlatformState.
GLExtensionFlags gGLState;

namespace {

// The kind decides how an entry's address is found, which reset function covers it and whether its
// absence is reported. The macros build these names by pasting "Kind" in front of the list's first
// column, so a new kind in the list needs an enumerator here.
enum EntryKind { KindGL, KindGLVB, KindGLU, KindWGLP, KindWGL, KindGLEXT, KindWGLEXT };

struct EntryInfo
{
  const char* name;
  EntryKind kind;
  U32 bits;
};

// Shares its order with GLEntryIndex, because both are generated from the same list; a GLEntry_
// value can therefore index this array directly.
const EntryInfo kEntries[] = {
#define GL_ENTRY(kind, bits, sig, name) {#name, Kind##kind, bits},
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
};
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == GLEntryCount);

// Index must be below GLEntryCount, as there is no check here; the stubs pass their own GLEntry_
// constant.
void reportStubCall(U32 index)
{
  const EntryInfo& entry = kEntries[index];
  switch (entry.kind) {
    case KindWGLP:
      // The prefixed context entries name themselves without their prefix ("wgl" + the suffix).
      Con::printf("Could not load this WGLD3D function: wgl%s", entry.name + 3);
      break;
    case KindWGL:
      Con::printf("Could not load this WGL function: %s", entry.name);
      break;
    case KindWGLEXT:
      Con::printf("Could not load this WGLEXT function: %s", entry.name);
      break;
    // Covers the GL, GLVB, GLU and GLEXT kinds, which share one message.
    default:
      Con::printf("Could not load this GL function: %s", entry.name);
      break;
  }
}

/// One stub per entry, with the entry's own argument list: it logs the call and answers zero.
template <U32 Index, class F>
struct Stub;
// The index is a template argument because a GL function pointer carries no context: a separate
// function per entry is the only way for the stub to know which name to log.
template <U32 Index, class R, class... A>
struct Stub<Index, R(A...)>
{
  static R call(A...)
  {
    reportStubCall(Index);
    // R() is zero for a number and null for a pointer. A stubbed glGetString thus returns null,
    // which hasExtension takes as an empty list.
    if constexpr (!std::is_void_v<R>)
      return R();
  }
};

GLFunctionTable makeStubTable()
{
  GLFunctionTable table;
// Loaded and active both start on the stub, so a call made before any library is loaded gets
// logged instead of jumping through an unset pointer.
#define GL_ENTRY(kind, bits, sig, name)                                   \
  table.name##Loaded = &Stub<GLEntry_##name, name##Fn>::call;             \
  table.name##Active = table.name##Loaded;
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
  return table;
}

/// Copies an address (or keeps the stub) into an entry's loaded pointer and binds it.
template <class F>
void bindEntry(F*& loaded, F*& active, void* address)
{
  // A null address leaves loaded as it was: the stub on a first bind, or the earlier address if
  // the entry was bound before and not reset in between.
  if (address)
    loaded = reinterpret_cast<F*>(address);
  // Done even for a null address, so binding also removes a wrapper that had been put into the
  // active pointer.
  active = loaded;
}

// Needs glModule to be set already, which is why loadGLFunctionTable loads both libraries before
// it binds.
void* lookupGL(const char* name)
{
  return Platform::findGLSymbol(PlatformState::get().glModule, name);
}

void* lookupGLU(const char* name)
{
  return Platform::findGLSymbol(PlatformState::get().gluModule, name);
}

/// Binds the core GL entries from the GL library; the vertex-buffer entries may be absent without a word.
bool bindGLFunctions()
{
  bool ok = true;
// A missing entry does not end the pass, so one run logs the whole set of missing functions. GLVB
// entries go through the same look-up, but their absence neither logs nor changes the result.
#define GL_ENTRY(kind, bits, sig, name)                                                        \
  if constexpr (Kind##kind == KindGL || Kind##kind == KindGLVB) {                              \
    void* address = lookupGL(#name);                                                           \
    if (!address && Kind##kind == KindGL) {                                                    \
      Con::errorf(" Missing OpenGL function '%s'", #name);                                     \
      ok = false;                                                                              \
    }                                                                                          \
    bindEntry(gGLFunctionTable.name##Loaded, gGLFunctionTable.name##Active, address);          \
  }
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
  return ok;
}

bool bindGLUFunctions()
{
  bool ok = true;
#define GL_ENTRY(kind, bits, sig, name)                                               \
  if constexpr (Kind##kind == KindGLU) {                                              \
    void* address = lookupGLU(#name);                                                 \
    if (!address) {                                                                   \
      Con::errorf(" Missing GLU function '%s'", #name);                               \
      ok = false;                                                                     \
    }                                                                                 \
    bindEntry(gGLFunctionTable.name##Loaded, gGLFunctionTable.name##Active, address); \
  }
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
  return ok;
}

/// The context entries are looked up as the prefix followed by their name; the fixed ones by their own name.
/// The window layer's shims stand in for the library's exports.
bool bindWGLFunctions(const char* prefix)
{
  bool ok = true;
  char fullName[200];
// "#name + 3" skips the three letters "wgl" before the prefix goes on. For a WGLP entry named
// wglCreateContext, the prefix "wgl" gives "wglCreateContext" again, while "wd3d" gives
// "wd3dCreateContext". Names of these two kinds must therefore fit the 200-byte buffer, or
// snprintf cuts them short and the look-up uses the cut name.
#define GL_ENTRY(kind, bits, sig, name)                                                        \
  if constexpr (Kind##kind == KindWGLP || Kind##kind == KindWGL) {                             \
    if (Kind##kind == KindWGLP)                                                                \
      std::snprintf(fullName, sizeof(fullName), "%s%s", prefix, #name + 3);                    \
    else                                                                                       \
      std::snprintf(fullName, sizeof(fullName), "%s", #name);                                  \
    void* address = Platform::getWGLShim(fullName);                                            \
    if (!address) {                                                                            \
      Con::errorf(" Missing WGL function '%s'", fullName);                                     \
      ok = false;                                                                              \
    }                                                                                          \
    bindEntry(gGLFunctionTable.name##Loaded, gGLFunctionTable.name##Active, address);          \
  }
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
  return ok;
}

/// True when the space-separated extension list names the extension as a whole word. A name given without
/// its "GL_" head also matches the headed form.
bool hasExtension(const char* list, const char* name)
{
  if (!list)
    return false;
  const size_t nameLength = std::strlen(name);
  const char* p = list;
  // Walks the list word by word, with p at a word's start and end just past it. Runs of spaces are
  // skipped; a trailing space yields a last word of length zero, which matches no non-empty name.
  while (*p) {
    while (*p == ' ')
      ++p;
    const char* end = p;
    while (*end && *end != ' ')
      ++end;
    const size_t length = size_t(end - p);
    // Comparing lengths first is what makes this a whole-word test: "GL_EXT_blend" would not match
    // the word "GL_EXT_blend_color", as a plain substring search would.
    if (length == nameLength && std::strncmp(p, name, length) == 0)
      return true;
    // For example "NV_vertex_array_range" has 21 characters and matches the 24-character word
    // "GL_NV_vertex_array_range". It does not work the other way: a name given with the head never
    // matches a word without it.
    if (length == nameLength + 3 && std::strncmp(p, "GL_", 3) == 0 && std::strncmp(p + 3, name, nameLength) == 0)
      return true;
    p = end;
  }
  return false;
}

} // namespace

GLFunctionTable gGLFunctionTable = makeStubTable();

// Returns null for an index at or beyond GLEntryCount. The string is static, so the caller must
// not free it.
const char* getGLEntryName(U32 index)
{
  return index < U32(GLEntryCount) ? kEntries[index].name : nullptr;
}

// Covers the kinds GL, GLVB, GLU and GLEXT. Together with resetWGLFunctions and
// resetWGLExtensions, this reaches all seven kinds; a kind added to EntryKind has to join one of
// the three, or its pointers would outlive the library.
void resetGLFunctions()
{
#define GL_ENTRY(kind, bits, sig, name)                                                 \
  if constexpr (Kind##kind == KindGL || Kind##kind == KindGLVB || Kind##kind == KindGLU || \
                Kind##kind == KindGLEXT) {                                              \
    gGLFunctionTable.name##Loaded = &Stub<GLEntry_##name, name##Fn>::call;              \
    gGLFunctionTable.name##Active = gGLFunctionTable.name##Loaded;                      \
  }
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
}

void resetWGLFunctions()
{
#define GL_ENTRY(kind, bits, sig, name)                                    \
  if constexpr (Kind##kind == KindWGLP || Kind##kind == KindWGL) {         \
    gGLFunctionTable.name##Loaded = &Stub<GLEntry_##name, name##Fn>::call; \
    gGLFunctionTable.name##Active = gGLFunctionTable.name##Loaded;         \
  }
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
}

// Kept apart from resetWGLFunctions so that the extension entries can go back to stubs while the
// context entries stay bound.
void resetWGLExtensions()
{
#define GL_ENTRY(kind, bits, sig, name)                                    \
  if constexpr (Kind##kind == KindWGLEXT) {                                \
    gGLFunctionTable.name##Loaded = &Stub<GLEntry_##name, name##Fn>::call; \
    gGLFunctionTable.name##Active = gGLFunctionTable.name##Loaded;         \
  }
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
}

bool loadGLFunctionTable(const char* glLibrary, const char* gluLibrary)
{
  PlatformState& state = PlatformState::get();
  // With both modules loaded the names are ignored and nothing is rebound; changing to other
  // libraries takes an unloadGLFunctionTable first.
  if (state.glModule && state.gluModule)
    return true;
  if (!glLibrary || !gluLibrary)
    return false;

  // A library that loads stays loaded even when its partner does not.
  if (!state.glModule)
    state.glModule = Platform::loadGLLibrary(glLibrary);
  // Leaving here or after the GLU load means no entry has been bound yet. A later call loads only
  // the module that is still absent and then binds everything.
  if (!state.glModule)
    return false;
  if (!state.gluModule)
    state.gluModule = Platform::loadGLLibrary(gluLibrary);
  if (!state.gluModule)
    return false;

  // Missing functions are logged but do not make the load fail: the result only says whether both
  // libraries are loaded, and the unbound entries stay on their stubs.
  if (!bindGLFunctions())
    Con::errorf("You are missing some OpenGL functions.  That's bad.");
  if (!bindGLUFunctions())
    Con::errorf("You are missing some GLU functions.  That's bad.");
  // The library name picks the prefix: "opengl32" contains no "d3d" and gives "wgl". The search is
  // case-sensitive.
  if (!bindWGLFunctions(std::strstr(glLibrary, "d3d") ? "wd3d" : "wgl"))
    Con::errorf("You are missing some WGL Functions.  That's REALLY bad.");
  return true;
}

void unloadGLFunctionTable()
{
  PlatformState& state = PlatformState::get();
  if (state.glModule) {
    Platform::freeGLLibrary(state.glModule);
    state.glModule = nullptr;
  }
  if (state.gluModule) {
    Platform::freeGLLibrary(state.gluModule);
    state.gluModule = nullptr;
  }
  // Freeing the libraries leaves the bound pointers dangling until these three resets have run, so
  // no GL call may come in between.
  resetGLFunctions();
  resetWGLFunctions();
  resetWGLExtensions();
  // Both flags promise bound entries, which have just become stubs again.
  gGLState.has_WGL_EXT_swap_control = false;
  gGLState.has_ARB_sync = false;
}

namespace {

/// Binds the entries of one extension kind whose group bits are asked for, through the context's address
/// look-up; a missing entry is reported with missingFormat and makes the result false.
bool bindExtensionEntries(EntryKind wanted, U32 bits, const char* missingFormat)
{
  bool ok = true;
// An ordinary if, since wanted and bits are known only at run time. wglGetProcAddress is itself a
// table entry, so the WGL entries must be bound first; its stub returns null, and each requested
// entry would be reported missing.
#define GL_ENTRY(kind, groupBits, sig, name)                                                   \
  if (Kind##kind == wanted && (bits & (groupBits))) {                                          \
    void* address = wglGetProcAddress(#name);                                                  \
    if (!address) {                                                                            \
      Con::errorf(missingFormat, #name);                                                       \
      ok = false;                                                                              \
    }                                                                                          \
    bindEntry(gGLFunctionTable.name##Loaded, gGLFunctionTable.name##Active, address);          \
  }
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
  return ok;
}

} // namespace

bool bindGLExtensions(U32 bits)
{
  return bindExtensionEntries(KindGLEXT, bits, " Missing OpenGL extension '%s'");
}

// Takes WGLExtensionBits, not GLExtensionBits. The values overlap (2 is texture compression in one
// and swap control in the other), and only the entry kind keeps them apart.
bool bindWGLExtensions(U32 bits)
{
  return bindExtensionEntries(KindWGLEXT, bits, " Missing WGLEXT function '%s'");
}

// Needs a current context and a loaded table. The result is true on every path; missing entries
// show up only as log messages.
bool detectGLExtensions()
{
  GLExtensionFlags& f = gGLState;
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  f.primMode = 0;

  U32 bits = 0;
  // The single "=" is meant: it stores the flag and tests it at once. The bits collect the groups
  // to bind, so multitexture (1) plus fog coordinates (8) would give 9.
  if ((f.has_EXT_paletted_texture = hasExtension(ext, "GL_EXT_paletted_texture")))
    bits |= GLExt_EXT_paletted_texture;
  if ((f.has_EXT_compiled_vertex_array = hasExtension(ext, "GL_EXT_compiled_vertex_array")))
    bits |= GLExt_EXT_compiled_vertex_array;
  if ((f.has_ARB_multitexture = hasExtension(ext, "GL_ARB_multitexture")))
    bits |= GLExt_ARB_multitexture;
  if ((f.has_EXT_blend_color = hasExtension(ext, "GL_EXT_blend_color")))
    bits |= GLExt_EXT_blend_color;
  if ((f.has_EXT_blend_minmax = hasExtension(ext, "GL_EXT_blend_minmax")))
    bits |= GLExt_EXT_blend_minmax;
  if ((f.has_EXT_fog_coord = hasExtension(ext, "GL_EXT_fog_coord")))
    bits |= GLExt_EXT_fog_coord;
  // No bit is added because GLExtensionBits has no group for this extension; the flag alone is the
  // result. The same holds for 3DFX_texture_compression_FXT1 below.
  f.has_EXT_texture_compression_s3tc = hasExtension(ext, "GL_EXT_texture_compression_s3tc");
  if ((f.has_ARB_texture_compression = hasExtension(ext, "GL_ARB_texture_compression")))
    bits |= GLExt_ARB_texture_compression;
  if ((f.has_NV_vertex_array_range = hasExtension(ext, "NV_vertex_array_range")))
    bits |= GLExt_NV_vertex_array_range;
  f.has_3DFX_texture_compression_FXT1 = hasExtension(ext, "3DFX_texture_compression_FXT1");

  if (!bindGLExtensions(bits))
    Con::warnf("You are missing some OpenGL Extensions.  This is bad.");
  // Fences only pace frames (the canvas falls back to glFinish without them): bound on their own, so that a
  // driver without them changes nothing else in the report.
  f.has_ARB_sync = hasExtension(ext, "GL_ARB_sync") && bindGLExtensions(GLExt_ARB_sync);

  f.has_EXT_packed_pixels = hasExtension(ext, "GL_EXT_packed_pixels");
  f.has_EXT_texture_env_combine = hasExtension(ext, "GL_EXT_texture_env_combine");
  f.has_texture_edge_clamp =
    hasExtension(ext, "GL_EXT_texture_edge_clamp") || hasExtension(ext, "GL_SGIS_texture_edge_clamp");
  f.has_texture_env_add = hasExtension(ext, "GL_ARB_texture_env_add") || hasExtension(ext, "GL_EXT_texture_env_add");
  f.has_EXT_texture_filter_anisotropic = hasExtension(ext, "GL_EXT_texture_filter_anisotropic");
  // The limit is queried only when the extension is offered, since the enum is not valid without
  // it; otherwise maxAnisotropy keeps its previous value.
  if (f.has_EXT_texture_filter_anisotropic)
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &f.maxAnisotropy);
  if (f.has_ARB_multitexture) {
    // Starts at 1 because glGetIntegerv leaves the variable untouched when the query fails.
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    f.maxTextureUnits = units;
  } else {
    f.maxTextureUnits = 1;
  }

  // Swap control is named in the GL string on some systems and in the window layer's own list here.
  f.has_WGL_EXT_swap_control =
    hasExtension(ext, "WGL_EXT_swap_control") || hasExtension(Platform::getWGLExtensionString(), "WGL_EXT_swap_control");
  // Without swap control the bits are 0, which binds nothing and returns true, so no warning
  // appears.
  if (!bindWGLExtensions(f.has_WGL_EXT_swap_control ? U32(WGLExt_EXT_swap_control) : 0))
    Con::warnf("You are missing some WGLEXT Functions.  That's possibly VERY bad.");

  struct Line
  {
    bool present;
    const char* text;
  };
  char multitexture[64];
  std::snprintf(multitexture, sizeof(multitexture), "  ARB_multitexture (Max Texture Units: %d)", f.maxTextureUnits);
  char anisotropic[80];
  std::snprintf(anisotropic, sizeof(anisotropic), "  EXT_texture_filter_anisotropic (Max anisotropy: %g)",
                double(f.maxAnisotropy));
  // The order matters: the loop over the absent lines below picks out multitexture by index 0 and
  // anisotropy by index 13. Inserting a line before either means changing those numbers.
  const Line lines[] = {
    {f.has_ARB_multitexture, multitexture},
    {f.has_EXT_blend_color, "  EXT_blend_color"},
    {f.has_EXT_blend_minmax, "  EXT_blend_minmax"},
    {f.has_EXT_paletted_texture, "  EXT_paletted_texture"},
    {f.has_EXT_compiled_vertex_array, "  EXT_compiled_vertex_array"},
    {f.has_NV_vertex_array_range, "  NV_vertex_array_range"},
    {f.has_EXT_texture_env_combine, "  EXT_texture_env_combine"},
    {f.has_EXT_packed_pixels, "  EXT_packed_pixels"},
    {f.has_EXT_fog_coord, "  EXT_fog_coord"},
    {f.has_ARB_texture_compression, "  ARB_texture_compression"},
    {f.has_EXT_texture_compression_s3tc, "  EXT_texture_compression_s3tc"},
    {f.has_3DFX_texture_compression_FXT1, "  3DFX_texture_compression_FXT1"},
    {f.has_texture_env_add, "  (ARB|EXT)_texture_env_add"},
    {f.has_EXT_texture_filter_anisotropic, anisotropic},
    {f.has_WGL_EXT_swap_control, "  WGL_EXT_swap_control"},
  };
  Con::printf("OpenGL Init: Enabled Extensions");
  for (const Line& line : lines)
    if (line.present)
      Con::printf("%s", line.text);
  Con::warnf("OpenGL Init: Disabled Extensions");
  for (U32 i = 0; i < arraySize(lines); ++i) {
    if (lines[i].present)
      continue;
    // The absent multitexture and anisotropy lines carry no numbers.
    const char* text = i == 0 ? "  ARB_multitexture" : i == 13 ? "  EXT_texture_filter_anisotropic" : lines[i].text;
    Con::warnf("%s", text);
  }
  Con::printf("%s", "");

  // Publishes the results as console variables, so scripts can test for a feature without access
  // to gGLState.
  Con::setBoolVariable("$FogCoordSupported", f.has_EXT_fog_coord);
  Con::setBoolVariable("$TextureCompressionSupported", f.has_ARB_texture_compression);
  Con::setBoolVariable("$AnisotropySupported", f.has_EXT_texture_filter_anisotropic);
  Con::setBoolVariable("$PalettedTextureSupported", f.has_EXT_paletted_texture);
  Con::setBoolVariable("$SwapIntervalSupported", f.has_WGL_EXT_swap_control);

  // A preference for paletted textures cannot be met without the extension, so it is switched off
  // and 16-bit textures are forced instead. If the preference was not set, force16BitTexture is
  // left alone.
  if (!f.has_EXT_paletted_texture && Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture")) {
    Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", false);
    Con::setBoolVariable("$pref::OpenGL::force16BitTexture", true);
  }
  return true;
}
