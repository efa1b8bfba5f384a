// The fixture of the text controls' drawing tests: a 640 x 480 window (SDL's offscreen driver), a canvas drawing
// into it, the made-up face "Edit Font", a focusable profile "EditProfile" that uses it with distinct colours for
// the fill, text, selection and cursor, and input sent through the canvas's own event path.
#pragma once

#include "dgl/drawTestSupport.h"
#include "gui/canvasMouseSupport.h"
#include "gui/guiTextTestSupport.h"

#include <string>

// These constants repeat the colours that SetUp writes into BackProfile and EditProfile as script
// text: kFill is fillColor, kFillFocused is fillColorHL, kSelectedText is fontColorHL and
// kSelection is fontColorSEL. Change both places together, or a pixel comparison looks for a
// colour that is not drawn.
const ColorI kBack(0, 0, 0);
const ColorI kFill(0, 0, 80);
const ColorI kFillFocused(0, 0, 160);
const ColorI kText(255, 255, 255);
const ColorI kSelectedText(255, 255, 0);
const ColorI kSelection(200, 0, 0);
const ColorI kCursor(0, 255, 0);

class TextDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    // A non-empty mReason leaves canvas null and the managers uncreated, so a test must check
    // mReason before it draws or sends input.
    if (!mReason.empty())
      return;
    mOldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(mDir.path().c_str());
    TextureManager::create();
    ResManager::create();
    registerBitmapResourceTypes(ResManager::get());
    ResManager::get()->setWriteablePath(mDir.path().c_str());
    ResManager::get()->addPath(mDir.path().c_str());
    GuiTextTest::installEditFont();
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                  "new GuiControlProfile(BackProfile) { opaque = true; fillColor = \"0 0 0\"; };"
                  "new GuiControlProfile(EditProfile) { canKeyFocus = true; tab = true; opaque = true;"
                  "  fontType = \"Edit Font\"; fontSize = 14; fillColor = \"0 0 80\"; fillColorHL = \"0 0 160\";"
                  "  fontColor = \"255 255 255\"; fontColorHL = \"255 255 0\"; fontColorSEL = \"200 0 0\";"
                  "  cursorColor = \"0 255 0\"; };"
                  "new GuiControlProfile(NumberProfile) { canKeyFocus = true; tab = true; fontType = \"Edit Font\";"
                  "  fontSize = 14; numbersOnly = true; };"
                  "new GuiControl(Content) { profile = BackProfile; extent = \"640 480\"; };",
                  false);
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
    canvas->setContent(find("Content"));
    // Hidden so that the mouse cursor cannot cover pixels that a test reads back.
    canvas->showCursor(false);
    canvas->resize(Point2I(0, 0), Point2I(Width, Height));
  }
  void TearDown() override
  {
    // Mirrors the early return in SetUp: with a reason set there are no managers or font to take
    // down, and mOldDirectory is still empty.
    if (mReason.empty())
    {
      // The controls and profiles go first, while the texture and resource managers still exist.
      // Sim::init then leaves a fresh object system for the next test.
      Sim::shutdown();
      Sim::init();
      ResManager::destroy();
      TextureManager::destroy();
      GuiTextTest::removeEditFont();
      Platform::setCurrentDirectory(mOldDirectory.c_str());
    }
    DrawTest::TearDown();
  }

  template <class T = GuiControl>
  static T* find(const char* name)
  {
    T* object = nullptr;
    Sim::findObject(name, object);
    return object;
  }
  static void script(const std::string& text) { Con::evaluate(text.c_str(), false); }

  void frame() { canvas->renderFrame(false, false); }
  bool send(const InputEvent& e) { return canvas->processInputEvent(&e); }
  void moveTo(S32 x, S32 y) { CanvasMouse::moveTo(canvas, x, y); }
  void button(bool down) { CanvasMouse::button(canvas, down); }
  void click(S32 x, S32 y) { CanvasMouse::click(canvas, x, y); }
  static std::string clipboard()
  {
    char* text = SDL_GetClipboardText();
    // SDL hands over a string that the caller must free, so the text is copied before SDL_free; a
    // null result becomes the empty string.
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  }
  static std::string textOf(GuiControl* control) { return control->getScriptValue(); }

  TempDir mDir;
  std::string mOldDirectory;
  GuiCanvas* canvas = nullptr;
};


