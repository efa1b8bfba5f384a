// The fixture of the tests that draw whole GUI screens: a 640 x 480 GL window, the texture and resource managers
// over a private directory (image and video files are written there by the tests), a canvas in this process that
// the tests fill by script, render and feed input through its own event path, and the frame read back.
#pragma once

#include "../core/theoraTestSupport.h"
#include "../dgl/drawTestSupport.h"
#include "../dgl/textureTestSupport.h"
#include "../platform/tempDir.h"
#include "canvasMouseSupport.h"

#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <filesystem>
#include <string>

class DrawnCanvasTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
    TheoraTest::TestClock::install();
    mOldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(mDir.path().c_str());
    if (!mReason.empty())
      return;
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"Arial\"; fontSize = 12; };"
                  "new GuiControlProfile(BackProfile) { opaque = true; fillColor = \"0 0 0 255\"; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("Canvas"));
    canvas->showCursor(false);
  }
  void TearDown() override
  {
    if (canvas)
      canvas->deleteObject();
    Sim::shutdown();
    Sim::init();
    if (ResManager::get())
      ResManager::destroy();
    if (PlatformState::get().glContext)
      TextureManager::preDestroy();
    TextureManager::destroy();
    Platform::setCurrentDirectory(mOldDirectory.c_str());
    TheoraTest::TestClock::remove();
    DrawTest::TearDown();
  }

  /// The resource manager over the test directory; files written before this call are found.
  void startResources()
  {
    ResManager::create();
    registerBitmapResourceTypes(ResManager::get());
    ResManager::get()->addPath(mDir.path().c_str());
  }
  /// A PNG of one colour.
  void writeSolidPng(const std::string& name, U32 width, U32 height, const ColorI& colour)
  {
    std::filesystem::create_directories(std::filesystem::path(mDir / name).parent_path());
    GBitmap bitmap(width, height, false, GBitmap::RGB);
    for (U32 y = 0; y < height; ++y)
      for (U32 x = 0; x < width; ++x)
      {
        U8* p = bitmap.getAddress(S32(x), S32(y));
        p[0] = colour.red, p[1] = colour.green, p[2] = colour.blue;
      }
    FileStream out;
    ASSERT_TRUE(out.open((mDir / name).c_str(), FileStream::Write));
    ASSERT_TRUE(bitmap.writePNG(out));
  }

  static void script(const std::string& text) { Con::evaluate(text.c_str(), false); }
  template <class T = GuiControl>
  static T* find(const char* name)
  {
    T* object = nullptr;
    Sim::findObject(name, object);
    return object;
  }
  /// Shows the named control as the canvas's content (it is fitted to the window).
  void show(const char* name)
  {
    GuiControl* content = find(name);
    ASSERT_TRUE(content) << name;
    canvas->setContent(content);
  }
  /// Draws a whole frame and reads it back.
  Frame draw()
  {
    begin();
    canvas->renderFrame(false, false);
    return readFrame();
  }

  static InputEvent key(U16 code, bool make)
  {
    InputEvent e;
    e.deviceType = KeyboardDeviceType;
    e.objType = SI_KEY;
    e.objInst = code;
    e.action = U8(make ? SI_MAKE : SI_BREAK);
    e.fValue = make ? 1.0f : 0.0f;
    return e;
  }
  void moveTo(S32 x, S32 y) { CanvasMouse::moveTo(canvas, x, y); }
  void press(bool make) { CanvasMouse::button(canvas, make); }
  void pressKey(U16 code, bool make) { InputEvent e = key(code, make); canvas->processInputEvent(&e); }

  GuiCanvas* canvas = nullptr;
  TempDir mDir;
  std::string mOldDirectory;
};
