// GL libraries and context entries on SDL: the GL and GLU libraries are loaded with dlopen, and the WGL context
// entries of the function table are small shims over SDL's GL context calls. A "device context" is the SDL window.
#include "platform/GLFunctionTable.h"

#include "platformSDL/sdlLibrary.h"
#include <dlfcn.h>

#include <cstring>

#include "platform/platformLibrary.h"
#include "platform/platformState.h"

namespace {

/// The format most recently asked for; what a window's context is created with.
GLPixelFormat gRequestedFormat;
bool gFormatSet = false;

void applyFormatAttributes(const GLPixelFormat& format)
{
  const int channel = format.colorBits >= 24 ? 8 : format.colorBits >= 15 ? 5 : 0;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (format.flags & GLPixelFormat::DoubleBuffer) ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_STEREO, (format.flags & GLPixelFormat::Stereo) ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

int shimCopyContext(GLRenderContext, GLRenderContext, unsigned)
{
  return 0;
}

GLRenderContext shimCreateContext(GLDeviceContext dc)
{
  if (!dc)
    return nullptr;
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext context = SDL_GL_CreateContext(static_cast<SDL_Window*>(dc));
  // Creating a context does not make it current on the other side of the interface: restore what was current.
  if (context)
  {
    SDL_GL_MakeCurrent(previousWindow, previous);
    // SDL has loaded EGL or GLX by now, and they the driver: none of them is unmapped before the process ends, even
    // when SDL unloads its GL library at video shutdown or a device switch closes the context.
    Platform::keepLoadedLibrariesToExit();
  }
  return context;
}

int shimDeleteContext(GLRenderContext context)
{
  if (!context)
    return 0;
  if (SDL_GL_GetCurrentContext() == context)
    SDL_GL_MakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(context);
  return 1;
}

GLRenderContext shimGetCurrentContext()
{
  return SDL_GL_GetCurrentContext();
}

GLDeviceContext shimGetCurrentDC()
{
  return SDL_GL_GetCurrentWindow();
}

void* shimGetProcAddress(const char* name)
{
  if (!name)
    return nullptr;
  if (std::strncmp(name, "wgl", 3) == 0)
    return Platform::getWGLShim(name);
  void* address = SDL_GL_GetProcAddress(name);
  if (!address)
    address = Platform::findGLSymbol(PlatformState::get().glModule, name);
  return address;
}

int shimMakeCurrent(GLDeviceContext dc, GLRenderContext context)
{
  if (!context)
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(dc), nullptr) == 0 || !dc;
  if (!dc)
    return 0;
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(dc), context) == 0;
}

int shimShareLists(GLRenderContext, GLRenderContext)
{
  return 0;
}

int shimDescribeLayerPlane(GLDeviceContext, int, int, unsigned, void*)
{
  return 0;
}

/// There is one format: the one asked for last. Its index is 1.
int shimChoosePixelFormat(GLDeviceContext, const GLPixelFormat* format)
{
  if (!format)
    return 0;
  gRequestedFormat = *format;
  return 1;
}

int shimDescribePixelFormat(GLDeviceContext, int pixelFormat, unsigned, GLPixelFormat* format)
{
  if (pixelFormat != 1)
    return 0;
  if (format) {
    *format = gRequestedFormat;
    format->flags |= GLPixelFormat::DrawToWindow | GLPixelFormat::SupportOpenGL;
    // With a current context, report what it really has.
    if (SDL_GL_GetCurrentContext()) {
      int r = 0, g = 0, b = 0, a = 0, depth = 0, stencil = 0, doubleBuffer = 0;
      SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
      SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g);
      SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &b);
      SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &a);
      SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
      SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
      SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
      format->colorBits = U8(r + g + b);
      format->alphaBits = U8(a);
      format->depthBits = U8(depth);
      format->stencilBits = U8(stencil);
      if (doubleBuffer)
        format->flags |= GLPixelFormat::DoubleBuffer;
    }
  }
  return 1;
}

int shimGetPixelFormat(GLDeviceContext)
{
  return gFormatSet ? 1 : 0;
}

int shimSetPixelFormat(GLDeviceContext, int pixelFormat, const GLPixelFormat* format)
{
  if (pixelFormat != 1)
    return 0;
  if (format)
    gRequestedFormat = *format;
  applyFormatAttributes(gRequestedFormat);
  gFormatSet = true;
  return 1;
}

int shimSwapBuffers(GLDeviceContext dc)
{
  if (!dc)
    return 0;
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(dc));
  return 1;
}

const char* shimGetExtensionsString(GLDeviceContext)
{
  return Platform::getWGLExtensionString();
}

int shimSwapInterval(int interval)
{
  return SDL_GL_SetSwapInterval(interval) == 0;
}

int shimGetSwapInterval()
{
  return SDL_GL_GetSwapInterval();
}

struct Shim
{
  const char* name;
  void* address;
};

const Shim kShims[] = {
  {"wglCopyContext", reinterpret_cast<void*>(&shimCopyContext)},
  {"wglCreateContext", reinterpret_cast<void*>(&shimCreateContext)},
  {"wglDeleteContext", reinterpret_cast<void*>(&shimDeleteContext)},
  {"wglGetCurrentContext", reinterpret_cast<void*>(&shimGetCurrentContext)},
  {"wglGetCurrentDC", reinterpret_cast<void*>(&shimGetCurrentDC)},
  {"wglGetProcAddress", reinterpret_cast<void*>(&shimGetProcAddress)},
  {"wglMakeCurrent", reinterpret_cast<void*>(&shimMakeCurrent)},
  {"wglShareLists", reinterpret_cast<void*>(&shimShareLists)},
  {"wglDescribeLayerPlane", reinterpret_cast<void*>(&shimDescribeLayerPlane)},
  {"wglChoosePixelFormat", reinterpret_cast<void*>(&shimChoosePixelFormat)},
  {"wglDescribePixelFormat", reinterpret_cast<void*>(&shimDescribePixelFormat)},
  {"wglGetPixelFormat", reinterpret_cast<void*>(&shimGetPixelFormat)},
  {"wglSetPixelFormat", reinterpret_cast<void*>(&shimSetPixelFormat)},
  {"wglSwapBuffers", reinterpret_cast<void*>(&shimSwapBuffers)},
  {"wglGetExtensionsStringARB", reinterpret_cast<void*>(&shimGetExtensionsString)},
  {"wglSwapIntervalEXT", reinterpret_cast<void*>(&shimSwapInterval)},
  {"wglGetSwapIntervalEXT", reinterpret_cast<void*>(&shimGetSwapInterval)},
};

} // namespace

namespace Platform {

void* getWGLShim(const char* fullName)
{
  if (!fullName)
    return nullptr;
  for (const Shim& shim : kShims)
    if (std::strcmp(shim.name, fullName) == 0)
      return shim.address;
  return nullptr;
}

const char* getWGLExtensionString()
{
  // Swap control is there when the current context accepts its own swap interval again.
  if (!SDL_GL_GetCurrentContext())
    return "";
  const int interval = SDL_GL_GetSwapInterval();
  if (SDL_GL_SetSwapInterval(interval) != 0)
    return "";
  return "WGL_EXT_swap_control";
}

void* loadGLLibrary(const char* name)
{
  if (!name || !*name)
    return nullptr;
  // The engine's names for the system pair; any other name is handed to the loader as it stands.
  if (std::strcmp(name, "opengl32") == 0)
    name = "libGL.so.1";
  else if (std::strcmp(name, "glu32") == 0)
    name = "libGLU.so.1";
  char file[1024];
  std::strncpy(file, name, sizeof(file) - 1);
  file[sizeof(file) - 1] = 0;
  return dlopen(file, libraryLoadFlags());
}

void freeGLLibrary(void* handle)
{
  if (handle)
    dlclose(handle);
}

void* findGLSymbol(void* handle, const char* name)
{
  if (!handle || !name)
    return nullptr;
  return dlsym(handle, name);
}

} // namespace Platform
