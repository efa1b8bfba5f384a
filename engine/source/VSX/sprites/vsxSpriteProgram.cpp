#include "VSX/sprites/vsxSpriteProgram.h"

#include "console/console.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformState.h"

namespace vsxSpriteProgram {
namespace {

// The shading-language entries the program needs, looked up in the context that builds it (GL 2.0).
struct Entries
{
  PFNGLCREATESHADERPROC createShader = nullptr;
  PFNGLSHADERSOURCEPROC shaderSource = nullptr;
  PFNGLCOMPILESHADERPROC compileShader = nullptr;
  PFNGLGETSHADERIVPROC getShaderiv = nullptr;
  PFNGLDELETESHADERPROC deleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC createProgram = nullptr;
  PFNGLATTACHSHADERPROC attachShader = nullptr;
  PFNGLLINKPROGRAMPROC linkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
  PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
  PFNGLISPROGRAMPROC isProgram = nullptr;
  PFNGLUSEPROGRAMPROC useProgram = nullptr;
  PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
  PFNGLUNIFORM1IPROC uniform1i = nullptr;
};

// The corners go through the fixed-function transform, the texture coordinates through the texture matrix, as
// without the program. Only the two coordinates the sampler reads are passed on. The clip vertex (what user clip
// planes test, in eye space) is written only by the program drawn while a plane is on: an extra output of every
// vertex costs llvmpipe's vertex stage on the calling thread about 3% of its work a sprite, for nothing when no
// plane is on.
const char* const PlainVertexSource = "#version 110\n"
                                      "varying vec2 texCoord;\n"
                                      "void main()\n"
                                      "{\n"
                                      "  gl_Position = ftransform();\n"
                                      "  texCoord = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;\n"
                                      "}\n";
const char* const ClippedVertexSource = "#version 110\n"
                                        "varying vec2 texCoord;\n"
                                        "void main()\n"
                                        "{\n"
                                        "  gl_Position = ftransform();\n"
                                        "  gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;\n"
                                        "  texCoord = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;\n"
                                        "}\n";
const char* const FragmentSource = "#version 110\n"
                                   "uniform sampler2D sprite;\n"
                                   "varying vec2 texCoord;\n"
                                   "void main() { gl_FragColor = texture2D(sprite, texCoord); }\n";

bool gEnabled = true;
Entries gEntries;
/// The program without and with the clip vertex, and the user clip planes the context has.
GLuint gPlainProgram = 0;
GLuint gClippedProgram = 0;
GLint gClipPlanes = 0;
/// The context the program was made in and the GL library's address of glGetString at the time (a library loaded
/// again may sit elsewhere, and the entries with it), and whether making it failed there (then it is not tried
/// again).
void* gContext = nullptr;
void* gLibrary = nullptr;
bool gFailed = false;
/// The program that is current (between use and release), else 0.
GLuint gActive = 0;

template <class Fn> bool lookUp(Fn& entry, const char* name)
{
  entry = reinterpret_cast<Fn>(wglGetProcAddress(name));
  return entry != nullptr;
}

bool lookUpEntries(Entries& e)
{
  bool ok = true;
  ok &= lookUp(e.createShader, "glCreateShader");
  ok &= lookUp(e.shaderSource, "glShaderSource");
  ok &= lookUp(e.compileShader, "glCompileShader");
  ok &= lookUp(e.getShaderiv, "glGetShaderiv");
  ok &= lookUp(e.deleteShader, "glDeleteShader");
  ok &= lookUp(e.createProgram, "glCreateProgram");
  ok &= lookUp(e.attachShader, "glAttachShader");
  ok &= lookUp(e.linkProgram, "glLinkProgram");
  ok &= lookUp(e.getProgramiv, "glGetProgramiv");
  ok &= lookUp(e.deleteProgram, "glDeleteProgram");
  ok &= lookUp(e.isProgram, "glIsProgram");
  ok &= lookUp(e.useProgram, "glUseProgram");
  ok &= lookUp(e.getUniformLocation, "glGetUniformLocation");
  ok &= lookUp(e.uniform1i, "glUniform1i");
  return ok;
}

GLuint compile(const Entries& e, GLenum kind, const char* source)
{
  const GLuint shader = e.createShader(kind);
  if (!shader)
    return 0;
  e.shaderSource(shader, 1, &source, nullptr);
  e.compileShader(shader);
  GLint compiled = GL_FALSE;
  e.getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    e.deleteShader(shader);
    return 0;
  }
  return shader;
}

/// Makes a program of the vertex source in the current context; 0 when the context cannot.
GLuint build(Entries& e, const char* vertexSource)
{
  const GLuint vertex = compile(e, GL_VERTEX_SHADER, vertexSource);
  const GLuint fragment = compile(e, GL_FRAGMENT_SHADER, FragmentSource);
  GLuint program = vertex && fragment ? e.createProgram() : 0;
  if (program) {
    e.attachShader(program, vertex);
    e.attachShader(program, fragment);
    e.linkProgram(program);
    GLint linked = GL_FALSE;
    e.getProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      e.deleteProgram(program);
      program = 0;
    }
  }
  // The program keeps what it needs of its shaders.
  if (vertex)
    e.deleteShader(vertex);
  if (fragment)
    e.deleteShader(fragment);
  if (program) {
    e.useProgram(program);
    e.uniform1i(e.getUniformLocation(program, "sprite"), 0);
    e.useProgram(0);
  }
  return program;
}

/// Makes both programs in the current context; false (and neither kept) when the context cannot.
bool buildBoth(Entries& e)
{
  // A context without the shading language (before GL 2.0) has no version string for it.
  if (!glGetString(GL_SHADING_LANGUAGE_VERSION) || !lookUpEntries(e))
    return false;
  gPlainProgram = build(e, PlainVertexSource);
  gClippedProgram = gPlainProgram ? build(e, ClippedVertexSource) : 0;
  if (!gClippedProgram) {
    if (gPlainProgram)
      e.deleteProgram(gPlainProgram);
    gPlainProgram = 0;
    return false;
  }
  gClipPlanes = 0;
  glGetIntegerv(GL_MAX_CLIP_PLANES, &gClipPlanes);
  return true;
}

/// Some user clip plane is on: only the program with the clip vertex clips as fixed function does.
bool anyClipPlaneOn()
{
  for (GLint i = 0; i < gClipPlanes; i++)
    if (glIsEnabled(GLenum(GL_CLIP_PLANE0 + i)))
      return true;
  return false;
}

/// True when the program exists in the current context, making it there first if need be.
bool ready()
{
  void* context = PlatformState::get().glContext;
  void* library = reinterpret_cast<void*>(gGLFunctionTable.glGetStringLoaded);
  if (context != gContext || library != gLibrary) {
    // Another context or library: whatever was made and looked up belongs to the one before.
    gContext = context;
    gLibrary = library;
    gEntries = Entries();
    gPlainProgram = 0;
    gClippedProgram = 0;
    gFailed = false;
  }
  if (gFailed)
    return false;
  // A context made again at the same address knows nothing of the program made in the one before.
  if (gPlainProgram && gEntries.isProgram && gEntries.isProgram(gPlainProgram) &&
      gEntries.isProgram(gClippedProgram))
    return true;
  if (!buildBoth(gEntries)) {
    gFailed = true;
    Con::warnf("Sprites draw without the GLSL program: the GL context cannot build it.");
    return false;
  }
  return true;
}

/// The formats the engine makes its textures in whose sampled colour is what replacing in white gives: colour,
/// luminance and intensity formats. Not alpha-only ones (replacing keeps the fragment's colour, the sampler gives
/// black) nor palettes; anything else unknown draws through fixed function too.
bool samplesAsReplaced(GLint format)
{
  switch (format) {
  case GL_RGB:
  case GL_RGBA:
  case GL_RGB8:
  case GL_RGBA8:
  case GL_RGB5:
  case GL_RGBA4:
  case GL_RGB5_A1:
  case GL_LUMINANCE:
  case GL_LUMINANCE8:
  case GL_LUMINANCE_ALPHA:
  case GL_LUMINANCE8_ALPHA8:
  case GL_INTENSITY:
  case GL_INTENSITY8:
  case GL_COMPRESSED_RGB_ARB:
  case GL_COMPRESSED_RGBA_ARB:
  case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
  case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
  case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
  case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    return true;
  default:
    return false;
  }
}

} // namespace

bool use()
{
  if (!gEnabled)
    return false;
  if (!gActive && !ready())
    return false;
  GLint format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  if (!samplesAsReplaced(format)) {
    release();
    return false;
  }
  const GLuint program = anyClipPlaneOn() ? gClippedProgram : gPlainProgram;
  if (gActive != program) {
    gEntries.useProgram(program);
    gActive = program;
  }
  return true;
}

void release()
{
  if (!gActive)
    return;
  gEntries.useProgram(0);
  gActive = 0;
}

bool isAvailable() { return gActive != 0 || ready(); }

void setEnabled(bool enabled) { gEnabled = enabled; }

bool getEnabled() { return gEnabled; }

} // namespace vsxSpriteProgram
