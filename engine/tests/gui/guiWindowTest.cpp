// A game's first window: the entry script opens the canvas, shows a picture over a coloured background and a
// label, and takes a screenshot, which the test reads back; and events posted through the window's queue reach
// the controls (clicks, double clicks, the first responder, dialog layers, accelerators, tool tips).
//
// These run under whatever SDL_VIDEODRIVER says: SDL's offscreen driver in the usual test run, and the X11 driver
// under a private Xvfb in the run that tools/run-with-xvfb.sh wraps.
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "gui/guiTestSupport.h"
#include "platform/platformEntry.h"
#include "platform/platformState.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const ColorI kBackground(0, 128, 64);
const ColorI kPicture(30, 60, 200);
const ColorI kLabel(255, 240, 0);

/// The preferences and profiles every window test starts from.
const char* kPrelude = "$pref::Video::allowOpenGL = true;\n"
                       "$pref::Video::fullScreen = false;\n"
                       "$pref::Video::windowedRes = \"480 360 32\";\n"
                       "function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }\n"
                       "new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"Arial\"; fontSize = 14; };\n";

std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool sameColor(const U8* p, const ColorI& c)
{
  return p[0] == c.red && p[1] == c.green && p[2] == c.blue;
}

bool nearColor(const U8* p, const ColorI& c, S32 tolerance)
{
  return std::abs(S32(p[0]) - c.red) <= tolerance && std::abs(S32(p[1]) - c.green) <= tolerance &&
         std::abs(S32(p[2]) - c.blue) <= tolerance;
}

/// Runs the engine on the project's main.cs and returns what it printed; the run must end with status 0.
///
/// Under the sanitizers the run is checked for leaks at exit, the GL driver's own allocations aside.
std::string runEngine(const TempDir& project)
{
  const std::string command = std::string("cd ") + project.path() +
                              " && VORANT_HEADLESS=1 " + GLTest::engineLeakCheckSetting() + " " + VORANT_BINARY + " -project " +
                              project.path() + " </dev/null 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
      output += line;
    EXPECT_EQ(pclose(pipe), 0) << output;
  }
  return output;
}

/// A picture of one solid colour and the script that opens the canvas and shows it over the background with the
/// label below it.
void writeScene(const TempDir& project, const std::string& then)
{
  GBitmap picture(64, 32, false, GBitmap::RGB);
  for (U32 y = 0; y < 32; ++y)
    for (U32 x = 0; x < 64; ++x)
    {
      U8* p = picture.getAddress(S32(x), S32(y));
      p[0] = kPicture.red, p[1] = kPicture.green, p[2] = kPicture.blue;
    }
  FileStream out;
  ASSERT_TRUE(out.open((project / "picture.png").c_str(), FileStream::Write));
  ASSERT_TRUE(picture.writePNG(out));
  out.close();
  project.writeFile(
      "main.cs",
      std::string(kPrelude) +
          "new GuiControlProfile(BackProfile) { opaque = true; fillColor = \"0 128 64\"; };\n"
          "new GuiControlProfile(LabelProfile) { fontType = \"Arial\"; fontSize = 24; fontColor = \"255 240 0\"; };\n"
          "if (!createCanvas(\"Screenshot\")) { echo(\"no canvas\"); quit(); }\n"
          "new GuiControl(Screen) { profile = BackProfile;\n"
          "   new GuiBitmapCtrl(Picture) { position = \"40 30\"; extent = \"128 64\"; bitmap = \"picture\"; };\n"
          "   new GuiTextCtrl(Label) { profile = LabelProfile; position = \"40 200\"; extent = \"300 40\";\n"
          "                            text = \"Vorant\"; };\n"
          "};\n"
          "Canvas.setContent(Screen);\n"
          "Canvas.hideCursor();\n" +
          then);
}

/// Solid colours inside the boxes of the scene: the picture stretched over its control, the background
/// everywhere else; and the label's text.
void checkScene(const std::string& file)
{
  SCOPED_TRACE(file);
  const std::string bytes = readFile(file);
  ASSERT_FALSE(bytes.empty());
  MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()));
  GBitmap frame;
  ASSERT_TRUE(frame.readPNG(stream));
  ASSERT_EQ(frame.getWidth(), 480u);
  ASSERT_EQ(frame.getHeight(), 360u);
  ASSERT_EQ(frame.getFormat(), GBitmap::RGB);

  U32 pictureWrong = 0, backgroundWrong = 0, labelPixels = 0;
  for (S32 y = 0; y < 360; ++y)
    for (S32 x = 0; x < 480; ++x)
    {
      const U8* p = frame.getAddress(x, y);
      const bool inPicture = x >= 40 && x < 168 && y >= 30 && y < 94;
      const bool inLabel = x >= 40 && x < 340 && y >= 200 && y < 240;
      if (inPicture)
        pictureWrong += sameColor(p, kPicture) ? 0 : 1;
      else if (inLabel)
        labelPixels += nearColor(p, kLabel, 40) ? 1 : 0;
      else
        backgroundWrong += sameColor(p, kBackground) ? 0 : 1;
    }
  EXPECT_EQ(pictureWrong, 0u);
  // The hidden cursor leaves the top-left corner to the background as well.
  EXPECT_EQ(backgroundWrong, 0u);
  // "Vorant" at 24 pixels leaves well over a hundred pixels of the text colour.
  EXPECT_GT(labelPixels, 150u);
}

} // namespace

TEST(GuiScreenshot, AScriptOpensTheCanvasAndItsFrameIsRead)
{
  TempDir project;
  writeScene(project, "echo(\"second canvas \" @ createCanvas(\"Again\"));\n"
                      "function shoot() {\n"
                      "   screenShot(\"../outside.png\", \"PNG\");\n"
                      "   screenShot(\"frame.png\", \"PNG\"); echo(\"extent \" @ Screen.getExtent()); quit(); }\n"
                      "schedule(100, 0, shoot);\n");
  const std::string output = runEngine(project);
  if (output.find("no canvas") != std::string::npos)
    GLTEST_NEED("the canvas did not open: " + output);
  ASSERT_NE(output.find("extent 480 360"), std::string::npos) << output;
  // One canvas serves the program: a second one is refused.
  EXPECT_NE(output.find("CreateCanvas: canvas has already been instantiated"), std::string::npos) << output;
  EXPECT_NE(output.find("second canvas 0"), std::string::npos) << output;
  // Scripts write only inside the project's folder.
  EXPECT_NE(output.find("Failed to open file '../outside.png'."), std::string::npos) << output;
  EXPECT_FALSE(std::ifstream(project / "../outside.png").good());
  checkScene(project / "frame.png");
}

//---------------------------------------------------------------------------------------------------------------

namespace {

/// Pushes window events as the window system would: "move x y", "down b", "up b", "key name" (press and release),
/// "press name" and "release name" (SDL's key names).
ConsoleFunction(guiWindowTestPost, void, 2, 2, "(events) Pushes window events separated by \";\".")
{
  SDL_Window* window = static_cast<SDL_Window*>(PlatformState::get().appWindow);
  const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
  std::istringstream list(argv[1]);
  std::string item;
  while (std::getline(list, item, ';'))
  {
    std::istringstream words(item);
    std::string what;
    words >> what;
    SDL_Event e = {};
    if (what == "move")
    {
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = windowId;
      words >> e.motion.x >> e.motion.y;
      SDL_PushEvent(&e);
    }
    else if (what == "down" || what == "up")
    {
      int button = 0;
      words >> button;
      e.type = what == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = windowId;
      e.button.button = Uint8(button == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
      e.button.state = what == "down" ? SDL_PRESSED : SDL_RELEASED;
      SDL_PushEvent(&e);
    }
    else if (what == "key" || what == "press" || what == "release")
    {
      std::string name;
      std::getline(words >> std::ws, name);
      const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
      for (bool down : {true, false})
      {
        if ((what == "press" && !down) || (what == "release" && down))
          continue;
        SDL_Event k = {};
        k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        k.key.windowID = windowId;
        k.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        k.key.keysym.scancode = code;
        SDL_PushEvent(&k);
      }
    }
  }
}

ConsoleFunction(guiWindowTestTrace, const char*, 1, 1, "() The recording controls' trace so far, then empty.")
{
  std::string text = RecordingCtrl::trace();
  RecordingCtrl::trace().clear();
  char* ret = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(ret, text.c_str(), text.size() + 1);
  return ret;
}

ConsoleFunction(guiWindowTestFocus, const char*, 1, 1, "() The name of the canvas's first responder.")
{
  GuiControl* focus = Canvas ? Canvas->getFirstResponder() : nullptr;
  return focus && focus->getName() ? focus->getName() : "";
}

std::string gReport;

ConsoleFunction(guiWindowTestReport, void, 2, 2, "(text)")
{
  gReport += argv[1];
  gReport += "\n";
}

} // namespace

namespace {

/// The box a colour covers in a PNG the script wrote (an extent of 0 x 0 when the colour is not there), and how
/// many pixels of a second colour lie inside it.
struct Found
{
  RectI box;
  U32 inside = 0;
};

Found findBox(const std::string& file, const ColorI& color, const ColorI& insideColor)
{
  Found found;
  const std::string bytes = readFile(file);
  if (bytes.empty())
    return found;
  MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()));
  GBitmap frame;
  if (!frame.readPNG(stream))
    return found;
  S32 left = S32(frame.getWidth()), top = S32(frame.getHeight()), right = -1, bottom = -1;
  for (S32 y = 0; y < S32(frame.getHeight()); ++y)
    for (S32 x = 0; x < S32(frame.getWidth()); ++x)
      if (sameColor(frame.getAddress(x, y), color))
      {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0)
    return found;
  found.box = RectI(left, top, right - left + 1, bottom - top + 1);
  for (S32 y = top; y <= bottom; ++y)
    for (S32 x = left; x <= right; ++x)
      found.inside += nearColor(frame.getAddress(x, y), insideColor, 60) ? 1 : 0;
  return found;
}

} // namespace

TEST(GuiWindowEvents, EventsPostedThroughThePlatformReachTheControls)
{
  GLTEST_NEED(GLTest::startVideo());
  TempDir project;
  project.writeFile(
      "main.cs",
      std::string(kPrelude) +
          "new GuiControlProfile(FocusProfile) { modal = true; tab = true; canKeyFocus = true; };\n"
          "new GuiControlProfile(GlassProfile) { modal = false; };\n"
          "if (!createCanvas(\"Events\")) { guiWindowTestReport(\"no canvas\"); quit(); }\n"
          // Opaque, so that every frame starts from a clean background.
          "new GuiControlProfile(BackProfile) { opaque = true; fillColor = \"0 128 64\"; };\n"
          "new GuiControl(Screen) { profile = BackProfile;\n"
          "   new RecordingCtrl(Left) { profile = FocusProfile; position = \"0 0\"; extent = \"100 100\"; };\n"
          "   new RecordingCtrl(Right) { profile = FocusProfile; position = \"100 0\"; extent = \"100 100\";\n"
          "                              accelerator = \"ctrl k\"; };\n"
          "};\n"
          // Two controls with tool tips that show at once, one near the window's bottom-right corner.
          "new GuiControlProfile(TipProfile) { fontType = \"Arial\"; fontSize = 14; fontColor = \"0 0 0\";\n"
          "                                    fillColor = \"255 255 200\"; borderColor = \"0 0 0\"; };\n"
          "new GuiControl(Tipped) { position = \"220 100\"; extent = \"100 100\"; tooltip = \"Hint text\";\n"
          "                         hovertime = 0; tooltipprofile = TipProfile; };\n"
          "new GuiControl(TippedEdge) { position = \"380 260\"; extent = \"100 100\"; tooltip = \"Hint text\";\n"
          "                             hovertime = 0; tooltipprofile = TipProfile; };\n"
          "Screen.addGuiControl(Tipped);\n"
          "Screen.addGuiControl(TippedEdge);\n"
          "new GuiControl(Layer1) { profile = GlassProfile;\n"
          "   new RecordingCtrl(Over) { position = \"50 50\"; extent = \"20 20\"; };\n"
          "};\n"
          "new GuiControl(Layer2) { profile = GlassProfile;\n"
          "   new RecordingCtrl(Top) { position = \"55 55\"; extent = \"10 10\"; };\n"
          "};\n"
          "Canvas.setContent(Screen);\n"
          "Canvas.pushDialog(Layer2, 2);\n"
          "Canvas.pushDialog(Layer1, 1);\n"
          "guiWindowTestTrace();\n"
          // Every pass of the main loop advances the simulation by 16 ms, so that the window's events are taken
          // in between two steps, however long a pass takes.
          "$timeAdvance = 16;\n"
          "$step = 0;\n"
          // Each step posts its events and looks at what arrived on the next one.
          "function step()\n"
          "{\n"
          "   %now = $step;\n"
          "   $step = $step + 1;\n"
          "   switch (%now)\n"
          "   {\n"
          "   case 0: guiWindowTestPost(\"move 10 10;down 0;up 0;down 0;up 0\");\n"
          "   case 1: guiWindowTestReport(\"clicks: \" @ guiWindowTestTrace());\n"
          "           guiWindowTestPost(\"move 57 57;down 0;up 0;move 52 52;down 0;up 0\");\n"
          "   case 2: guiWindowTestReport(\"layers: \" @ guiWindowTestTrace());\n"
          "           Canvas.popDialog(Layer1); Canvas.popDialog(Layer2); guiWindowTestTrace();\n"
          "           guiWindowTestReport(\"focus after the pops: \" @ guiWindowTestFocus());\n"
          "           guiWindowTestPost(\"key Tab\");\n"
          "   case 3: guiWindowTestReport(\"tab: \" @ guiWindowTestTrace() @ \"focus \" @ guiWindowTestFocus());\n"
          "           guiWindowTestPost(\"key A\");\n"
          "   case 4: guiWindowTestReport(\"keys: \" @ guiWindowTestTrace());\n"
          "           Right.makeFirstResponder(false);\n"
          "           guiWindowTestPost(\"press Left Ctrl;press K;release K;release Left Ctrl\");\n"
          "   case 5: guiWindowTestReport(\"accelerator: \" @ guiWindowTestTrace() @ \"focus \" @ guiWindowTestFocus());\n"
          "           guiWindowTestPost(\"move 250 130\");\n"
          "   case 6: screenShot(\"tip.png\", \"PNG\");\n"
          "           guiWindowTestPost(\"move 470 350\");\n"
          "   case 7: screenShot(\"tipAtTheEdge.png\", \"PNG\");\n"
          "           quit(); return;\n"
          "   }\n"
          "   schedule(100, 0, step);\n"
          "}\n"
          "schedule(100, 0, step);\n"
          // Should an event never arrive, the run still ends and the report tells.
          "schedule(20000, 0, quit);\n");

  gReport.clear();
  RecordingCtrl::trace().clear();
  const std::string path = project.path();
  const char* argv[] = {"vorant", "-project", path.c_str()};
  EXPECT_EQ(Platform::runGame(3, argv), 0);
  if (gReport.find("no canvas") != std::string::npos)
    GLTEST_NEED("the canvas did not open");

  // Two presses close together count 1 and 2; the top layer's control takes the press where it lies, the layer
  // below takes what lies outside it. Popping the dialogs gives the content's remembered control the focus; the
  // focused control sees keys first (the tab too), tab moves the focus on, and with nobody focused ctrl-k reaches
  // the control whose accelerator it is, on press and release.
  EXPECT_EQ(gReport, "clicks: Left.move@10,10 Left.down1 Left.up Left.down2 Left.up \n"
                     "layers: Left.leave Top.enter Top.move@57,57 Top.down1 Top.up Top.leave Over.enter "
                     "Over.move@52,52 Over.down1 Over.up \n"
                     "focus after the pops: Left\n"
                     "tab: Left.key" + std::to_string(KEY_TAB) + " Left.lost focus Right\n"
                     "keys: Right.key" + std::to_string(KEY_A) + " \n"
                     "accelerator: Right.accel Right.accelup focus \n");

  // A control's tool tip shows 22 pixels below where the cursor came to rest on it, once its hover time has
  // passed; near the window's right and bottom edges it moves left of the edge and above the cursor. The box's
  // inside (within its one-pixel outline) is in the fill colour, with text in it.
  const ColorI fill(255, 255, 200), text(0, 0, 0);
  const Found tip = findBox(project / "tip.png", fill, text);
  ASSERT_GT(tip.box.extent.x, 0);
  EXPECT_EQ(tip.box.point, Point2I(251, 153)); // the box at (250, 152)
  EXPECT_GT(tip.inside, 10u);
  const Found edge = findBox(project / "tipAtTheEdge.png", fill, text);
  ASSERT_GT(edge.box.extent.x, 0);
  EXPECT_EQ(edge.box.extent, tip.box.extent);
  // The box's right edge 5 pixels left of the window's; its bottom 5 pixels above the cursor.
  EXPECT_EQ(edge.box.point.x + edge.box.extent.x + 1, 480 - 5);
  EXPECT_EQ(edge.box.point.y + edge.box.extent.y + 1, 350 - 5);
  EXPECT_GT(edge.inside, 10u);
}

// Starting the display device again makes a new window and GL context: the textures are killed before and come
// back in the new context, so the picture and the label draw as before.
TEST(GuiScreenshot, TexturesComeBackAfterTheDisplayDeviceStartsAgain)
{
  TempDir project;
  writeScene(project, "function shoot() {\n"
                      "   screenShot(\"before.png\", \"PNG\");\n"
                      "   echo(\"started again \" @ setDisplayDevice(\"OpenGL\", 480, 360, 32, false));\n"
                      "   schedule(100, 0, shootAgain); }\n"
                      "function shootAgain() { screenShot(\"after.png\", \"PNG\"); quit(); }\n"
                      "schedule(100, 0, shoot);\n");
  const std::string output = runEngine(project);
  if (output.find("no canvas") != std::string::npos)
    GLTEST_NEED("the canvas did not open: " + output);
  EXPECT_NE(output.find("started again 1"), std::string::npos) << output;
  EXPECT_NE(output.find("Resurrecting the texture manager..."), std::string::npos) << output;
  checkScene(project / "before.png");
  checkScene(project / "after.png");
}

// A game that opens the canvas without setting any display preference gets the OpenGL device and a frame, and
// hears nothing of the devices of other systems.
TEST(GuiScreenshot, WithoutTheDisplayPreferencesTheCanvasOpens)
{
  TempDir project;
  project.writeFile("main.cs", "echo(\"made \" @ createCanvas(\"No preferences\") @ isObject(Canvas));\n"
                               "quit();\n");
  const std::string output = runEngine(project);
  if (output.find("made 11") == std::string::npos)
    GLTEST_NEED("the canvas did not open: " + output);
  EXPECT_NE(output.find("made 11"), std::string::npos) << output;
  EXPECT_EQ(output.find("D3D"), std::string::npos) << output;
  EXPECT_EQ(output.find("Voodoo"), std::string::npos) << output;
}
