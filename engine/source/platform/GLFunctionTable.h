// The GL function table: every GL, GLU and WGL call of the engine goes through one process-wide table of
// function pointers, filled at run time from the libraries a display device loads. Nothing links against a GL
// library. Until an entry is bound (and again after the libraries are released) it points at a stub of its own
// that logs the missing function and returns zero.
//
// Include this header instead of any system GL header: it brings the GL types and constants, and then turns every
// entry point name (glGetString, wglSwapBuffers, ...) into a call through the table's active pointer.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/types.h"

#ifdef glGetString
#error "GLFunctionTable.h must be included before anything that redefines GL entry points"
#endif

/// A drawing surface: the window the context draws into (the SDL window here).
typedef void* GLDeviceContext;
/// A rendering context.
typedef void* GLRenderContext;

/// What a pixel format offers (or what is asked of one).
struct GLPixelFormat
{
  enum Flags : U32 {
    DrawToWindow = 1 << 0,
    SupportOpenGL = 1 << 1,
    DoubleBuffer = 1 << 2,
    Stereo = 1 << 3,
    /// A generic (unaccelerated) format. Never set here: the software renderer counts as a usable device.
    Generic = 1 << 4,
  };
  U32 flags = 0;
  U8 colorBits = 0;
  U8 alphaBits = 0;
  U8 depthBits = 0;
  U8 stencilBits = 0;
};

/// Signatures of the entries the system headers do not declare. Declarations only: they give the table its
/// pointer types and are never defined or called directly.
namespace GLSignatures {
// Vertex-buffer entries of some drivers; usually absent.
GLboolean glAvailableVertexBufferEXT();
GLint glAllocateVertexBufferEXT(GLsizei size, GLint format, GLboolean preserve);
void* glLockVertexBufferEXT(GLint handle, GLsizei size);
void glUnlockVertexBufferEXT(GLint handle);
void glSetVertexBufferEXT(GLint handle);
void glOffsetVertexBufferEXT(GLint handle, GLuint offset);
void glFillVertexBufferEXT(GLint handle, GLint first, GLsizei count);
void glFreeVertexBufferEXT(GLint handle);
// Memory of the NV vertex array range.
void* wglAllocateMemoryNV(GLsizei size, GLfloat readFrequency, GLfloat writeFrequency, GLfloat priority);
void wglFreeMemoryNV(void* pointer);
// Context entries.
int wglCopyContext(GLRenderContext source, GLRenderContext destination, unsigned mask);
GLRenderContext wglCreateContext(GLDeviceContext dc);
int wglDeleteContext(GLRenderContext context);
GLRenderContext wglGetCurrentContext();
GLDeviceContext wglGetCurrentDC();
void* wglGetProcAddress(const char* name);
int wglMakeCurrent(GLDeviceContext dc, GLRenderContext context);
int wglShareLists(GLRenderContext first, GLRenderContext second);
int wglDescribeLayerPlane(GLDeviceContext dc, int pixelFormat, int layerPlane, unsigned bytes, void* descriptor);
int wglChoosePixelFormat(GLDeviceContext dc, const GLPixelFormat* format);
int wglDescribePixelFormat(GLDeviceContext dc, int pixelFormat, unsigned bytes, GLPixelFormat* format);
int wglGetPixelFormat(GLDeviceContext dc);
int wglSetPixelFormat(GLDeviceContext dc, int pixelFormat, const GLPixelFormat* format);
int wglSwapBuffers(GLDeviceContext dc);
// WGL extensions.
const char* wglGetExtensionsStringARB(GLDeviceContext dc);
int wglSwapIntervalEXT(int interval);
int wglGetSwapIntervalEXT();
int wglGetDeviceGammaRamp3DFX(GLDeviceContext dc, void* ramp);
int wglSetDeviceGammaRamp3DFX(GLDeviceContext dc, void* ramp);
} // namespace GLSignatures

#define GL_SIGNATURE_SYS(name) decltype(::name)
#define GL_SIGNATURE_OWN(name) decltype(GLSignatures::name)

/// The function type of every entry: glGetStringFn, wglSwapBuffersFn, ...
#define GL_ENTRY(kind, bits, sig, name) typedef GL_SIGNATURE_##sig(name) name##Fn;
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY

/// Index of every entry in table order.
enum GLEntryIndex {
#define GL_ENTRY(kind, bits, sig, name) GLEntry_##name,
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
  GLEntryCount
};

/// Two pointers per entry: the loaded one (the library's address or the stub) and the active one that every
/// caller uses. Binding copies loaded into active; the diagnostic modes point a few active pointers at wrappers
/// that call the loaded ones.
struct GLFunctionTable
{
#define GL_ENTRY(kind, bits, sig, name) \
  name##Fn* name##Loaded;               \
  name##Fn* name##Active;
#include "platform/GLFunctionTableList.h"
#undef GL_ENTRY
};

extern GLFunctionTable gGLFunctionTable;

/// What the driver offers, read by detectGLExtensions; also the draw counters of the diagnostic mode.
struct GLExtensionFlags
{
  bool has_ARB_multitexture = false;
  bool has_EXT_blend_color = false;
  bool has_EXT_blend_minmax = false;
  bool has_EXT_packed_pixels = false;
  bool has_texture_env_add = false;
  bool has_EXT_compiled_vertex_array = false;
  bool has_EXT_texture_env_combine = false;
  bool has_NV_vertex_array_range = false;
  bool has_EXT_fog_coord = false;
  bool has_texture_edge_clamp = false;
  bool has_ARB_texture_compression = false;
  bool has_EXT_texture_compression_s3tc = false;
  bool has_3DFX_texture_compression_FXT1 = false;
  bool has_EXT_texture_filter_anisotropic = false;
  bool has_EXT_paletted_texture = false;
  bool has_WGL_EXT_swap_control = false;
  /// Fence objects (glFenceSync, glClientWaitSync, glDeleteSync) are offered and bound.
  bool has_ARB_sync = false;
  S32 triCount[4] = {0, 0, 0, 0};
  S32 primCount[4] = {0, 0, 0, 0};
  /// The bucket the draw counters add to (the shape renderer uses 3 while it draws).
  S32 primMode = 0;
  F32 maxAnisotropy = 0.0f;
  S32 maxTextureUnits = 1;
};

extern GLExtensionFlags gGLState;

/// GL extension group bits for bindGLExtensions.
enum GLExtensionBits : U32 {
  GLExt_ARB_multitexture = 1,
  GLExt_ARB_texture_compression = 2,
  GLExt_EXT_compiled_vertex_array = 4,
  GLExt_EXT_fog_coord = 8,
  GLExt_EXT_paletted_texture = 16,
  GLExt_NV_vertex_array_range = 32,
  GLExt_EXT_blend_color = 64,
  GLExt_EXT_blend_minmax = 128,
  GLExt_ARB_sync = 256,
};
/// WGL extension group bits for bindWGLExtensions.
enum WGLExtensionBits : U32 {
  WGLExt_ARB_extensions_string = 1,
  WGLExt_EXT_swap_control = 2,
  WGLExt_3DFX_gamma_control = 4,
};

/// Loads both libraries (those not yet loaded) and binds every GL, GLU and WGL entry. True at once when both are
/// already loaded; false when a library cannot be loaded. Missing entries are logged and keep their stubs.
bool loadGLFunctionTable(const char* glLibrary, const char* gluLibrary);
/// Releases both libraries and points every entry back at its stub; clears the swap-control flag.
void unloadGLFunctionTable();
/// Reads the extension string of the current context, sets the flags, binds the extension entries and reports.
bool detectGLExtensions();
bool bindGLExtensions(U32 bits);
bool bindWGLExtensions(U32 bits);
void resetGLFunctions();
void resetWGLFunctions();
void resetWGLExtensions();

/// Name and kind of an entry, for diagnostics and tests.
const char* getGLEntryName(U32 index);

namespace Platform {
/// The address the window layer offers for a WGL context entry given by its full name ("wglCreateContext"),
/// or null. Context entries are shims over the window layer's GL context calls; only the "wgl" prefix has any.
void* getWGLShim(const char* fullName);
/// Loads a shared library by the engine's name for it ("opengl32" and "glu32" are the system GL and GLU).
void* loadGLLibrary(const char* name);
void freeGLLibrary(void* handle);
void* findGLSymbol(void* handle, const char* name);
/// The window layer's own extension names (space-separated), e.g. "WGL_EXT_swap_control" when the current
/// context can change its swap interval; empty when it has none.
const char* getWGLExtensionString();
} // namespace Platform

// From here on an entry point name is a call through the table.
#ifndef VORANT_GL_NO_CALL_NAMES
#define GL_ENTRY_CALL_NAMES
#include "platform/GLFunctionTableCalls.h"
#undef GL_ENTRY_CALL_NAMES
#endif
