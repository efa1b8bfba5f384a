// The effect canvas: its vector field follows the window size (the texture reused while it fits, made again when
// not), the overlay's life of 101 ticks, and the canvas opened by a script under SDL's offscreen driver, refused
// while another instance of the program holds the single-instance lock.
#include "../dgl/drawTestSupport.h"
#include "../dgl/textureTestSupport.h"
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "dgl/gBitmap.h"
#include "gui/shiny/guiEffectCanvas.h"
#include "platform/platformWindow.h"

#include "core/memStream.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class GuiEffectCanvasTest : public TextureTestBase
{
};

TEST_F(GuiEffectCanvasTest, TheFieldFollowsTheCanvasSize)
{
  GuiEffectCanvas* canvas = new GuiEffectCanvas;
  ASSERT_TRUE(canvas->registerObject());
  EXPECT_EQ(canvas->getExtent(), Point2I(320, 320));
  EXPECT_EQ(canvas->getVectorField().getResolution(), Point2I(16, 12));

  struct Step
  {
    Point2I window;
    bool sameTexture;
    Point2F fieldExtent;
  } steps[] = {
    {{640, 480}, false, {640.0f / 1024.0f, 480.0f / 512.0f}},
    {{320, 240}, true, {320.0f / 1024.0f, 240.0f / 512.0f}}, // fits: same texture, smaller part in use
    {{640, 480}, true, {640.0f / 1024.0f, 480.0f / 512.0f}},
    {{641, 480}, false, {641.0f / 1024.0f, 480.0f / 512.0f}}, // wider than the copy it was made for: a new one
    {{1100, 300}, false, {1100.0f / 2048.0f, 300.0f / 512.0f}},
    {{1000, 200}, true, {1000.0f / 2048.0f, 200.0f / 512.0f}},
  };
  // The previous texture stays held, so a texture made anew cannot take its place in memory.
  TextureHandle previous;
  for (const Step& step : steps)
  {
    canvas->resize(Point2I(0, 0), step.window);
    canvas->rebuildVectorField();
    TextureHandle texture = canvas->getDynamicTexture().getTextureHandle();
    ASSERT_FALSE(texture.isNull());
    if (!previous.isNull())
    {
      EXPECT_EQ(texture.getObject() == previous.getObject(), step.sameTexture) << step.window.x;
    }
    previous = texture;
    const VectorField& field = canvas->getVectorField();
    EXPECT_FLOAT_EQ(field.getExtent().x, step.fieldExtent.x) << step.window.x;
    EXPECT_FLOAT_EQ(field.getExtent().y, step.fieldExtent.y) << step.window.x;
    // Texture points shifted a hundredth of the width; vertices stay.
    EXPECT_FLOAT_EQ(field.getTexturePoint(0, 0).x, 0.01f * step.fieldExtent.x);
    EXPECT_FLOAT_EQ(field.getVertexPoint(15, 11).x, step.fieldExtent.x);
  }
  canvas->deleteObject();
}

namespace {

/// The canvas whose copies are watched, and whether a frame of it was still in flight at each copy.
GuiCanvas* gEffectCopyCanvas = nullptr;
std::string gEffectCopyPending;

void effectCopyProbe(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                     GLsizei height)
{
  if (gEffectCopyCanvas)
    gEffectCopyPending += gEffectCopyCanvas->isFramePending() ? "pending " : "done ";
  gGLFunctionTable.glCopyTexSubImage2DLoaded(target, level, xOffset, yOffset, x, y, width, height);
}

} // namespace

class GuiEffectCanvasDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
    gEffectCopyCanvas = nullptr;
    gEffectCopyPending.clear();
    gGLFunctionTable.glCopyTexSubImage2DActive = &effectCopyProbe;
  }
  void TearDown() override
  {
    gGLFunctionTable.glCopyTexSubImage2DActive = gGLFunctionTable.glCopyTexSubImage2DLoaded;
    gEffectCopyCanvas = nullptr;
    TextureManager::destroy();
    DrawTest::TearDown();
  }
};

TEST_F(GuiEffectCanvasDrawTest, TheOverlayLastsAHundredAndOneTicks)
{
  GLTEST_NEED(mReason);
  GuiEffectCanvas* canvas = new GuiEffectCanvas;
  ASSERT_TRUE(canvas->registerObject());
  gEffectCopyCanvas = canvas;

  // The first frame finds a window of another size than the canvas was made with and fits the field to it.
  canvas->renderFrame(false, false);
  EXPECT_FLOAT_EQ(canvas->getVectorField().getExtent().x, 640.0f / 1024.0f);
  EXPECT_FALSE(canvas->isEffectActive());
  // Ticks do nothing while the effect is off; a pre-render-only frame does not start it.
  canvas->processTick();
  EXPECT_EQ(canvas->getTickCounter(), 0u);
  canvas->requestEffectStart();
  canvas->renderFrame(true, false);
  EXPECT_FALSE(canvas->isEffectActive());

  canvas->renderFrame(false, false);
  ASSERT_TRUE(canvas->isEffectActive());
  for (U32 tick = 0; tick < U32(GuiEffectCanvas::EffectTicks); tick++)
  {
    canvas->processTick();
    EXPECT_TRUE(canvas->isCopyRequested());
    canvas->renderFrame(false, false);
    EXPECT_FALSE(canvas->isCopyRequested());
    ASSERT_TRUE(canvas->isEffectActive()) << tick;
  }
  canvas->processTick();
  EXPECT_FALSE(canvas->isEffectActive());
  EXPECT_FALSE(canvas->isCopyRequested());
  // Every copy (the start's and one a tick) read a frame whose predecessor was already drawn: the canvas never
  // queued two frames, even for the copies that make the GL draw the frame in hand.
  std::string allDone;
  for (U32 copy = 0; copy < 1 + U32(GuiEffectCanvas::EffectTicks); copy++)
    allDone += "done ";
  EXPECT_EQ(gEffectCopyPending, allDone);

  // A new content restarts the count.
  Con::evaluate("new GuiControl(EffectContent);");
  GuiControl* content = nullptr;
  ASSERT_TRUE(Sim::findObject("EffectContent", content));
  canvas->setContent(content);
  EXPECT_EQ(canvas->getTickCounter(), 0u);
  canvas->deleteObject();
}

namespace {

std::string runEngine(const TempDir& project, const std::string& runtimeDir, int* status)
{
  // Leak-checked at exit under the sanitizers, the GL driver's own allocations aside.
  const std::string command = std::string("cd ") + project.path() + " && XDG_RUNTIME_DIR=" + runtimeDir +
                              " VORANT_HEADLESS=1 " + GLTest::engineLeakCheckSetting() + " " + VORANT_BINARY + " -project " +
                              project.path() + " </dev/null 2>&1";
  std::string output;
  *status = -1;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
      output += line;
    *status = pclose(pipe);
  }
  return output;
}

} // namespace

TEST(GuiEffectCanvasWindow, AScriptOpensTheEffectCanvasUnlessAnotherInstanceRuns)
{
  TempDir project;
  TempDir runtime;
  project.writeFile(
      "main.cs",
      "$pref::Video::allowOpenGL = true;\n"
      "$pref::Video::fullScreen = false;\n"
      "$pref::Video::windowedRes = \"480 360 32\";\n"
      "function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }\n"
      "new GuiControlProfile(GuiDefaultProfile) { modal = true; };\n"
      "new GuiControlProfile(BackProfile) { opaque = true; fillColor = \"200 40 90\"; };\n"
      "if (!createEffectCanvas(\"Effect\")) { echo(\"no canvas\"); quit(); return; }\n"
      "echo(\"class \" @ Canvas.getClassName());\n"
      "echo(\"second \" @ createEffectCanvas(\"Again\"));\n"
      "new GuiControl(Screen) { profile = BackProfile; };\n"
      "Canvas.setContent(Screen);\n"
      "Canvas.hideCursor();\n"
      "function shoot() { screenShot(\"frame.png\", \"PNG\"); echo(\"extent \" @ Screen.getExtent()); quit(); }\n"
      "schedule(100, 0, shoot);\n");

  // Another instance holds the lock: the canvas is refused.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t locker = fork();
  ASSERT_GE(locker, 0);
  if (locker == 0)
  {
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const char answer = Platform::excludeOtherInstances("VorantTest") ? '1' : '0';
    (void)!write(pipeFds[1], &answer, 1);
    // Holds the lock until the test ends it.
    for (;;)
      pause();
  }
  close(pipeFds[1]);
  char answer = 0;
  ASSERT_EQ(read(pipeFds[0], &answer, 1), 1);
  ASSERT_EQ(answer, '1');
  int status = 0;
  std::string output = runEngine(project, runtime.path(), &status);
  EXPECT_NE(output.find("another instance of the program is running"), std::string::npos) << output;
  EXPECT_NE(output.find("no canvas"), std::string::npos) << output;
  kill(locker, SIGKILL); // SDL may have taken SIGTERM over in this process
  close(pipeFds[0]);
  waitpid(locker, nullptr, 0);

  // Alone, the canvas opens, a second one is refused, and the frame shows the content.
  output = runEngine(project, runtime.path(), &status);
  if (output.find("no canvas") != std::string::npos)
    GLTEST_NEED("the canvas did not open: " + output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("class GuiEffectCanvas"), std::string::npos) << output;
  EXPECT_NE(output.find("second 0"), std::string::npos) << output;
  ASSERT_NE(output.find("extent 480 360"), std::string::npos) << output;

  std::ifstream in(project / "frame.png", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  MemStream stream(U32(data.size()), const_cast<char*>(data.data()));
  GBitmap frame;
  ASSERT_TRUE(frame.readPNG(stream));
  ASSERT_EQ(frame.getWidth(), 480u);
  ASSERT_EQ(frame.getHeight(), 360u);
  U32 wrong = 0;
  for (S32 y = 0; y < 360; y++)
    for (S32 x = 0; x < 480; x++)
    {
      const U8* p = frame.getAddress(x, y);
      wrong += (p[0] == 200 && p[1] == 40 && p[2] == 90) ? 0 : 1;
    }
  EXPECT_EQ(wrong, 0u);
}
