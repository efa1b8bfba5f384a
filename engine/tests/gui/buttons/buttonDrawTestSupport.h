// The fixture of the button and slider screenshots: a 640 x 480 window, a canvas made without a window so that
// controls wake, and a face "blocks" whose every visible character is a solid 8 x 12 glyph advancing 10 pixels
// in a 20-pixel line (baseline 16), so that a caption's pixels are exactly the font colour. Controls are made
// by script and drawn at their place on the content; the frame is read back.
#pragma once

#include "../../dgl/drawTestSupport.h"
#include "../../dgl/fontTestSupport.h"
#include "../canvasMouseSupport.h"

#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "gui/core/guiCanvas.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class ButtonDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    if (!mReason.empty())
      return;
    mFonts.start(mDir);
    FontTest::faces()["blocks"] = [](U32) -> PlatformFont* {
      auto* font = new FontTest::FakeFont;
      font->height = 20;
      font->baseline = 16;
      font->fill = 255;
      font->rule = [](UTF16 unit) {
        FontTest::FakeFont::Glyph g;
        g.xIncrement = 10;
        if (unit == u' ')
          return g;
        g.width = 8;
        g.height = 12;
        g.yOrigin = 12;
        return g;
      };
      return font;
    };
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"blocks\"; fontSize = 20; };",
                  false);
    canvas = new GuiCanvas;
    canvas->registerObject("DrawCanvas");
    Con::evaluate("new GuiControl(Content) { extent = \"640 480\"; };", false);
    canvas->setContent(find("Content"));
  }
  void TearDown() override
  {
    if (mReason.empty())
    {
      if (canvas)
        canvas->deleteObject();
      Sim::shutdown();
      Sim::init();
      mFonts.stop();
    }
    DrawTest::TearDown();
  }

  static void script(const std::string& text) { Con::evaluate(text.c_str(), false); }
  template <class T = GuiControl>
  static T* find(const char* name)
  {
    T* object = nullptr;
    Sim::findObject(name, object);
    return object;
  }
  /// Adds the control to the content (waking it).
  static void show(GuiControl* control) { find("Content")->addObject(control); }

  void moveTo(S32 x, S32 y) { CanvasMouse::moveTo(canvas, x, y); }
  void button(bool down) { CanvasMouse::button(canvas, down); }
  void click(S32 x, S32 y) { CanvasMouse::click(canvas, x, y); }

  /// Writes the named control as a stored screen file, deletes it, runs the file and shows what it made in the
  /// control's place (null when the file made no such control).
  static GuiControl* saveAndLoad(const std::string& name)
  {
    const std::string file = name + ".gui";
    script("$saved = " + name + ".save(\"" + file + "\");");
    if (!Con::getBoolVariable("$saved"))
      return nullptr;
    find(name.c_str())->deleteObject();
    script("exec(\"" + file + "\");");
    GuiControl* control = find(name.c_str());
    if (control)
      show(control);
    return control;
  }

  /// Clears the window and draws the control at its place.
  Frame draw(GuiControl* control, const ColorI& background = ColorI(0, 0, 0))
  {
    begin(background);
    const RectI all(0, 0, Width, Height);
    dglSetClipRect(all);
    control->onRender(control->getPosition(), all);
    return readFrame();
  }

  /// Two read-back frames with the same pixels.
  static bool samePicture(const Frame& a, const Frame& b)
  {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
  }

  /// Writes a PNG of one colour into the test's folder and catalogues it.
  void writeSolidPng(const std::string& name, S32 width, S32 height, const ColorI& colour)
  {
    GBitmap bitmap(U32(width), U32(height), false, GBitmap::RGB);
    for (S32 y = 0; y < height; ++y)
      for (S32 x = 0; x < width; ++x)
      {
        U8* p = bitmap.getAddress(x, y);
        p[0] = colour.red, p[1] = colour.green, p[2] = colour.blue;
      }
    writePng(name, bitmap);
  }

  /// Writes a bitmap array: one row of solid pieces of the given sizes and colours, from the left edge, with
  /// magenta (the colour of the top-left pixel) above, below and between them.
  void writeSheet(const std::string& name, const std::vector<std::pair<Point2I, ColorI>>& pieces)
  {
    const ColorI separator(255, 0, 255);
    S32 width = 0, height = 0;
    for (const auto& piece : pieces)
    {
      width += piece.first.x + 1;
      height = std::max(height, piece.first.y);
    }
    height += 2;
    GBitmap bitmap(U32(width), U32(height), false, GBitmap::RGB);
    for (S32 y = 0; y < height; ++y)
      for (S32 x = 0; x < width; ++x)
      {
        U8* p = bitmap.getAddress(x, y);
        p[0] = separator.red, p[1] = separator.green, p[2] = separator.blue;
      }
    S32 x0 = 0;
    for (const auto& [size, colour] : pieces)
    {
      for (S32 y = 1; y <= size.y; ++y)
        for (S32 x = x0; x < x0 + size.x; ++x)
        {
          U8* p = bitmap.getAddress(x, y);
          p[0] = colour.red, p[1] = colour.green, p[2] = colour.blue;
        }
      x0 += size.x + 1;
    }
    writePng(name, bitmap);
  }

  void writePng(const std::string& name, GBitmap& bitmap)
  {
    const std::string path = mDir / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FileStream out;
    ASSERT_TRUE(out.open(path.c_str(), FileStream::Write));
    ASSERT_TRUE(bitmap.writePNG(out));
    out.close();
    ResManager::get()->addPath(mDir.path().c_str());
  }

  TempDir mDir;
  FontEnvironment mFonts;
  GuiCanvas* canvas = nullptr;
};
