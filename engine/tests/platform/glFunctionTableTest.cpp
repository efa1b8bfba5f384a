// The GL function table: stubs, library loading and binding, and the reading of extension strings.
#include "platform/glTestSupport.h"

#include <unistd.h>

#include "console/consoleTestSupport.h"
#include "platform/platformState.h"
#include "platform/tempDir.h"

namespace {

// Every test starts and ends with the table unloaded. The function table, gGLState and the module
// handles in PlatformState are shared by the whole process, so a fake entry or a loaded library
// would otherwise carry over into the next test. Unloading puts the stubs back, and the tests rely
// on that as their starting point.
class GLTableTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    Con::setStdoutEcho(false);
    // Unloads here as well as in TearDown, since a test outside this fixture may have left the
    // table loaded.
    unloadGLFunctionTable();
  }
  void TearDown() override
  {
    unloadGLFunctionTable();
    Con::setStdoutEcho(true);
  }
};

// ---- Extension detection against a scripted driver -----------------------------------------------------------

const char* gFakeExtensions = nullptr;
// Handed straight to strcmp by fakeGetProcAddress, so it must point at a string and never be null.
const char* gFakeMissing = ""; // a name the fake driver does not offer

// Any name but GL_EXTENSIONS gives null. A null gFakeExtensions makes the extension query give
// null too, which is how a driver without an extension string is played.
const GLubyte* fakeGetString(GLenum name)
{
  return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(gFakeExtensions) : nullptr;
}
// Other queries leave *value untouched, so the caller's initial value stands. The 4 differs from
// the 1 unit expected without multitexture, so a test can tell whether the driver was asked.
void fakeGetIntegerv(GLenum name, GLint* value)
{
  if (name == GL_MAX_TEXTURE_UNITS_ARB)
    *value = 4;
}
void fakeGetFloatv(GLenum name, GLfloat* value)
{
  if (name == GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT)
    *value = 16.0f;
}
void fakeEntry() {}
// Hands out one address for every name, which is what lets bound() recognise an entry that came
// from here. The pointers are only for comparing: fakeEntry has none of the real signatures, so a
// call through a bound entry would be undefined.
void* fakeGetProcAddress(const char* name)
{
  return std::strcmp(name, gFakeMissing) == 0 ? nullptr : reinterpret_cast<void*>(&fakeEntry);
}

// Replaces just the four active pointers named below, and must follow any unload, which would put
// the stubs back over them. The strings are kept by pointer and have to outlive the detection.
// Leaving out missing also drops the name set by an earlier call.
void installFakeDriver(const char* extensions, const char* missing = "")
{
  gFakeExtensions = extensions;
  gFakeMissing = missing;
  gGLFunctionTable.glGetStringActive = &fakeGetString;
  gGLFunctionTable.glGetIntegervActive = &fakeGetIntegerv;
  gGLFunctionTable.glGetFloatvActive = &fakeGetFloatv;
  gGLFunctionTable.wglGetProcAddressActive = &fakeGetProcAddress;
}

// False for a stub as well as for an entry from a real library; only the fake driver's address
// counts.
bool bound(void* active)
{
  return active == reinterpret_cast<void*>(&fakeEntry);
}

} // namespace

TEST_F(GLTableTest, StubsLogTheirEntryAndAnswerZero)
{
  ConsoleTest::Capture capture;
  EXPECT_EQ(glGetString(GL_VENDOR), nullptr);
  EXPECT_EQ(gluProject(0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(wglCreateContext(nullptr), nullptr);
  EXPECT_EQ(wglSwapBuffers(nullptr), 0);
  EXPECT_EQ(wglSwapIntervalEXT(1), 0);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  // In the order of the calls above. The gl and glu stubs share the "GL" wording, while the wgl
  // ones are split into WGLD3D, WGL and WGLEXT.
  const char* expected[] = {
    "Could not load this GL function: glGetString",
    "Could not load this GL function: gluProject",
    "Could not load this WGLD3D function: wglCreateContext",
    "Could not load this WGL function: wglSwapBuffers",
    "Could not load this WGLEXT function: wglSwapIntervalEXT",
    "Could not load this GL function: glActiveTextureARB",
  };
  // An assertion that stops the test, because the loop below indexes the captured lines by the
  // length of expected.
  ASSERT_EQ(capture.get().size(), arraySize(expected));
  for (U32 i = 0; i < arraySize(expected); ++i)
    EXPECT_EQ(capture.get()[i].text, expected[i]);
}

TEST_F(GLTableTest, LoadsTheSystemLibrariesAndBindsEveryEntry)
{
  // The stub addresses are taken before the load, to compare against afterwards: an entry that was
  // bound must differ, one that was not found must be equal.
  auto* stubGetString = gGLFunctionTable.glGetStringLoaded;
  auto* stubVertexBuffer = gGLFunctionTable.glAvailableVertexBufferEXTLoaded;
  ConsoleTest::Capture capture;
  ASSERT_TRUE(loadGLFunctionTable("opengl32", "glu32"));
  EXPECT_NE(PlatformState::get().glModule, nullptr);
  EXPECT_NE(PlatformState::get().gluModule, nullptr);
  EXPECT_NE(gGLFunctionTable.glGetStringLoaded, stubGetString);
  EXPECT_EQ(gGLFunctionTable.glGetStringActive, gGLFunctionTable.glGetStringLoaded);
  EXPECT_NE(gGLFunctionTable.gluBuild2DMipmapsActive, nullptr);
  // The context entries come from the platform's own shims, not from the GL library.
  EXPECT_EQ(reinterpret_cast<void*>(gGLFunctionTable.wglCreateContextActive), Platform::getWGLShim("wglCreateContext"));
  // The system library has no vertex-buffer entries: they keep their stubs and nothing is said about them.
  EXPECT_EQ(gGLFunctionTable.glAvailableVertexBufferEXTLoaded, stubVertexBuffer);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(capture.get().empty()) << capture.get().front().text;

  // Loaded already: true at once, whatever the names.
  void* module = PlatformState::get().glModule;
  // Neither name could load, so true together with the unchanged module handle shows that no load
  // was tried.
  EXPECT_TRUE(loadGLFunctionTable("no-such-library", "nor-this"));
  EXPECT_EQ(PlatformState::get().glModule, module);

  unloadGLFunctionTable();
  EXPECT_EQ(PlatformState::get().glModule, nullptr);
  EXPECT_EQ(PlatformState::get().gluModule, nullptr);
  EXPECT_EQ(gGLFunctionTable.glGetStringActive, stubGetString);
  // Drops the earlier lines so that the check below can only be met by the stub call that follows.
  capture.clear();
  EXPECT_EQ(glGetString(GL_VERSION), nullptr);
  EXPECT_TRUE(capture.contains("Could not load this GL function: glGetString"));
}

TEST_F(GLTableTest, LibrariesThatDoNotLoadFailTheLoad)
{
  EXPECT_FALSE(loadGLFunctionTable("opengl2d3d.dll", "glu2d3d.dll"));
  EXPECT_EQ(PlatformState::get().glModule, nullptr);
  // The GL library loads, its partner does not: false, and the loaded one stays.
  EXPECT_FALSE(loadGLFunctionTable("opengl32", "glu2d3d.dll"));
  // A false result therefore does not mean that nothing is loaded; the unload in TearDown clears
  // up the half that stayed.
  EXPECT_NE(PlatformState::get().glModule, nullptr);
  EXPECT_EQ(PlatformState::get().gluModule, nullptr);
}

TEST_F(GLTableTest, AWrapperLibraryLooksUpItsContextEntriesWithItsOwnPrefix)
{
  // A library whose name contains "d3d" is a wrapper: its context entries are named "wd3d...", which nothing
  // here offers, so they stay stubs and the loss is reported. The fixed names still bind.
  TempDir dir;
  const std::string wrapper = dir / "libGLd3d.so";
  // The link gives the system's GL library a name containing "d3d", so the fixed names resolve as
  // usual and just the prefixed ones fail. symlink succeeds even if its target does not exist; in
  // that case the load below is what fails.
  ASSERT_EQ(::symlink("/usr/lib/x86_64-linux-gnu/libGL.so.1", wrapper.c_str()), 0);
  ConsoleTest::Capture capture;
  auto* stub = gGLFunctionTable.wglCreateContextLoaded;
  // The load still succeeds without the context entries; the loss shows only in the console and in
  // the stubs that remain.
  ASSERT_TRUE(loadGLFunctionTable(wrapper.c_str(), "glu32"));
  EXPECT_EQ(gGLFunctionTable.wglCreateContextActive, stub);
  // The "wgl" of the entry's name is replaced by "wd3d": wglCreateContext is looked up as
  // wd3dCreateContext.
  EXPECT_TRUE(capture.contains(" Missing WGL function 'wd3dCreateContext'"));
  EXPECT_TRUE(capture.contains("You are missing some WGL Functions.  That's REALLY bad."));
  EXPECT_EQ(reinterpret_cast<void*>(gGLFunctionTable.wglSwapBuffersActive), Platform::getWGLShim("wglSwapBuffers"));
}

TEST_F(GLTableTest, ExtensionStringsSetFlagsAndBindTheirGroups)
{
  struct Case
  {
    const char* extensions;
    // The rows fill these flags by position, so their order must not change. sync comes last with
    // a default, so rows that have nothing to do with fences can leave it out.
    bool blendColor, blendMinmax, edgeClamp, envAdd, vertexArrayRange, multitexture, sync = false;
  };
  const Case cases[] = {
    {"GL_EXT_blend_minmax", false, true, false, false, false, false},
    {"GL_EXT_blend_color", true, false, false, false, false, false},
    {"GL_EXT_texture_edge_clamp GL_ARB_texture_env_add", false, false, true, true, false, false},
    {"GL_SGIS_texture_edge_clamp GL_EXT_texture_env_add", false, false, true, true, false, false},
    // Whole names only: a longer name that starts with a known one does not count.
    {"GL_NV_vertex_array_range2 GL_EXT_blend_colorful", false, false, false, false, false, false},
    {"GL_NV_vertex_array_range GL_ARB_multitexture", false, false, false, false, true, true},
    {"GL_ARB_sync", false, false, false, false, false, false, true},
    {"GL_ARB_sync_more", false, false, false, false, false, false, false},
    {nullptr, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extensions ? c.extensions : "(null)");
    // Without this, bindings from the row before would remain: the second row would still find
    // glBlendEquationEXT bound by the first. It has to come before the install, whose pointers it
    // would otherwise overwrite.
    unloadGLFunctionTable();
    installFakeDriver(c.extensions);
    // Detection succeeds even when the extension string is null; it then reports every flag as
    // off.
    EXPECT_TRUE(detectGLExtensions());
    EXPECT_EQ(gGLState.has_EXT_blend_color, c.blendColor);
    EXPECT_EQ(gGLState.has_EXT_blend_minmax, c.blendMinmax);
    EXPECT_EQ(gGLState.has_texture_edge_clamp, c.edgeClamp);
    EXPECT_EQ(gGLState.has_texture_env_add, c.envAdd);
    EXPECT_EQ(gGLState.has_NV_vertex_array_range, c.vertexArrayRange);
    EXPECT_EQ(gGLState.has_ARB_multitexture, c.multitexture);
    // The 4 is fakeGetIntegerv's answer; without the extension the count is 1.
    EXPECT_EQ(gGLState.maxTextureUnits, c.multitexture ? 4 : 1);
    EXPECT_EQ(bound(reinterpret_cast<void*>(gGLFunctionTable.glBlendColorEXTActive)), c.blendColor);
    EXPECT_EQ(bound(reinterpret_cast<void*>(gGLFunctionTable.glBlendEquationEXTActive)), c.blendMinmax);
    EXPECT_EQ(bound(reinterpret_cast<void*>(gGLFunctionTable.glActiveTextureARBActive)), c.multitexture);
    EXPECT_EQ(bound(reinterpret_cast<void*>(gGLFunctionTable.wglAllocateMemoryNVActive)), c.vertexArrayRange);
    EXPECT_EQ(gGLState.has_ARB_sync, c.sync);
    EXPECT_EQ(bound(reinterpret_cast<void*>(gGLFunctionTable.glFenceSyncActive)), c.sync);
    EXPECT_EQ(bound(reinterpret_cast<void*>(gGLFunctionTable.glClientWaitSyncActive)), c.sync);
    EXPECT_EQ(bound(reinterpret_cast<void*>(gGLFunctionTable.glDeleteSyncActive)), c.sync);
    EXPECT_EQ(gGLState.primMode, 0);
  }
}

TEST_F(GLTableTest, FencesWithAMissingEntryAreNotUsedAndLeaveTheRestOfTheReportAlone)
{
  // The driver names GL_ARB_sync but lacks one of its entries, which is enough to turn the flag
  // off. The blend extension beside it must not be affected.
  installFakeDriver("GL_ARB_sync GL_EXT_blend_color", "glClientWaitSync");
  ConsoleTest::Capture capture;
  EXPECT_TRUE(detectGLExtensions());
  EXPECT_FALSE(gGLState.has_ARB_sync);
  EXPECT_TRUE(gGLState.has_EXT_blend_color);
  EXPECT_TRUE(capture.contains(" Missing OpenGL extension 'glClientWaitSync'"));
  // A lost fence entry gets its own line but not this summary, unlike glLockArraysEXT in the next
  // test.
  EXPECT_FALSE(capture.contains("You are missing some OpenGL Extensions.  This is bad."));

  // A driver with fences, then none at all: unloading forgets them.
  installFakeDriver("GL_ARB_sync");
  // No unload is needed before this pass: the driver now offers glClientWaitSync, so detection
  // sets the flag that it cleared above.
  detectGLExtensions();
  EXPECT_TRUE(gGLState.has_ARB_sync);
  unloadGLFunctionTable();
  EXPECT_FALSE(gGLState.has_ARB_sync);
}

TEST_F(GLTableTest, DetectionReportsAndPublishesWhatItFound)
{
  installFakeDriver("GL_EXT_fog_coord GL_EXT_texture_filter_anisotropic GL_EXT_compiled_vertex_array",
                    "glLockArraysEXT");
  // Set before detection, which reads both preferences and rewrites them; the last two checks
  // expect them swapped.
  Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", true);
  Con::setBoolVariable("$pref::OpenGL::force16BitTexture", false);
  // A leftover value, so that the 0 below proves detection resets it.
  gGLState.primMode = 3;
  ConsoleTest::Capture capture;
  detectGLExtensions();

  EXPECT_EQ(gGLState.primMode, 0);
  EXPECT_FLOAT_EQ(gGLState.maxAnisotropy, 16.0f);
  EXPECT_TRUE(capture.contains(" Missing OpenGL extension 'glLockArraysEXT'"));
  EXPECT_TRUE(capture.contains("You are missing some OpenGL Extensions.  This is bad."));
  // The entry that was found is bound; the missing one keeps its stub.
  EXPECT_TRUE(bound(reinterpret_cast<void*>(gGLFunctionTable.glUnlockArraysEXTActive)));
  EXPECT_FALSE(bound(reinterpret_cast<void*>(gGLFunctionTable.glLockArraysEXTActive)));

  // The report: enabled lines at normal level, then the disabled ones as warnings, then an empty line.
  std::vector<std::string> enabled, disabled;
  bool inDisabled = false;
  // Report entries start with two spaces and are sorted by whether the "Disabled" heading has been
  // seen yet. The " Missing ..." lines start with a single space and so stay out of both lists.
  for (const auto& line : capture.get()) {
    if (line.text == "OpenGL Init: Disabled Extensions") {
      EXPECT_EQ(line.level, ConsoleLogEntry::Warning);
      inDisabled = true;
    } else if (line.text.rfind("  ", 0) == 0) {
      (inDisabled ? disabled : enabled).push_back(line.text);
    }
  }
  // EXT_compiled_vertex_array is listed although glLockArraysEXT is missing: here the name in the
  // extension string decides, not the entries. The order is the report's own, not that of the
  // driver's string.
  const std::vector<std::string> wantEnabled = {"  EXT_compiled_vertex_array", "  EXT_fog_coord",
                                                "  EXT_texture_filter_anisotropic (Max anisotropy: 16)"};
  EXPECT_EQ(enabled, wantEnabled);
  // Stops the test here if the list is empty, as front() below needs an element.
  ASSERT_FALSE(disabled.empty());
  EXPECT_EQ(disabled.front(), "  ARB_multitexture");
  EXPECT_EQ(capture.get().back().text, "");

  EXPECT_TRUE(Con::getBoolVariable("$FogCoordSupported"));
  EXPECT_TRUE(Con::getBoolVariable("$AnisotropySupported"));
  EXPECT_FALSE(Con::getBoolVariable("$TextureCompressionSupported"));
  EXPECT_FALSE(Con::getBoolVariable("$PalettedTextureSupported"));
  // Without paletted textures a forced paletted preference turns into 16-bit textures.
  EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture"));
  EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::force16BitTexture"));
}

TEST_F(GLTableTest, RealDriverAnswersThroughTheTable)
{
  GLTEST_NEED(GLTest::startVideo());
  SDL_Window* window = SDL_CreateWindow("gl", 0, 0, 320, 320, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  GLTEST_NEED(window ? "" : std::string("no GL window: ") + SDL_GetError());
  ASSERT_TRUE(loadGLFunctionTable("opengl32", "glu32"));
  GLPixelFormat format;
  format.flags = GLPixelFormat::DrawToWindow | GLPixelFormat::SupportOpenGL | GLPixelFormat::DoubleBuffer;
  format.colorBits = 24;
  format.depthBits = 24;
  format.stencilBits = 8;
  EXPECT_EQ(wglChoosePixelFormat(window, &format), 1);
  // WGL wants the pixel format set on the window before a context is created for it.
  EXPECT_TRUE(wglSetPixelFormat(window, 1, &format));
  GLRenderContext context = wglCreateContext(window);
  // The window is destroyed first because the macro may leave the test.
  if (!context) {
    SDL_DestroyWindow(window);
    GLTEST_NEED(std::string("no GL context: ") + SDL_GetError());
  }
  // The GL calls below need a current context, so there is no point in going on without one.
  ASSERT_TRUE(wglMakeCurrent(window, context));
  EXPECT_EQ(wglGetCurrentContext(), context);

  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  ASSERT_NE(vendor, nullptr);
  EXPECT_GT(std::strlen(vendor), 0u);
  // Starts at 0 so that a call that writes nothing fails the check.
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  EXPECT_GT(maxTexture, 0);

  ConsoleTest::Capture capture;
  detectGLExtensions();
  EXPECT_TRUE(capture.contains("OpenGL Init: Enabled Extensions"));
  // Depends on the machine's driver, so it is checked only where present. The extension guarantees
  // at least two texture units.
  if (gGLState.has_ARB_multitexture) {
    EXPECT_GE(gGLState.maxTextureUnits, 2);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  // A stub logs this text when called, so its absence shows that no call since the capture began
  // landed in one.
  EXPECT_FALSE(capture.contains("Could not load this"));

  // The context is released before it is deleted, and the window it was made for goes last.
  wglMakeCurrent(window, nullptr);
  EXPECT_TRUE(wglDeleteContext(context));
  SDL_DestroyWindow(window);
}
