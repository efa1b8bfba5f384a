// A 640 x 480 OpenGL window for the drawing tests (SDL's offscreen driver in the test runs) and the read-back
// of the frame just drawn, addressed in screen pixels (origin at the top left).
#pragma once

#include "console/simTestSupport.h"
#include "platform/GLFunctionTable.h"
#include "platform/glTestSupport.h"
#include "platform/platformState.h"
#include "platform/video.h"
#include "platformSDL/sdlOpenGLDevice.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "dgl/dgl.h"

/// What was drawn: RGBA bytes, rows from the top of the window.
struct Frame
{
  S32 width = 0, height = 0;
  std::vector<U8> rgba;

  ColorI at(S32 x, S32 y) const
  {
    const U8* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return ColorI(p[0], p[1], p[2], p[3]);
  }
  /// The pixels of a row or column span that have the colour.
  std::vector<S32> rowHits(S32 y, const ColorI& color, S32 from = 0, S32 to = -1) const
  {
    std::vector<S32> hits;
    for (S32 x = from; x < (to < 0 ? width : to); ++x)
      if (same(at(x, y), color))
        hits.push_back(x);
    return hits;
  }
  std::vector<S32> columnHits(S32 x, const ColorI& color, S32 from = 0, S32 to = -1) const
  {
    std::vector<S32> hits;
    for (S32 y = from; y < (to < 0 ? height : to); ++y)
      if (same(at(x, y), color))
        hits.push_back(y);
    return hits;
  }
  /// The colour's bounding box (an extent of 0 x 0 when it does not occur), in the whole frame or within a part.
  RectI bounds(const ColorI& color) const { return bounds(color, RectI(0, 0, width, height)); }
  RectI bounds(const ColorI& color, const RectI& within) const
  {
    const S32 x0 = std::max(0, within.point.x), y0 = std::max(0, within.point.y);
    const S32 x1 = std::min(width, within.point.x + within.extent.x);
    const S32 y1 = std::min(height, within.point.y + within.extent.y);
    S32 left = width, top = height, right = -1, bottom = -1;
    for (S32 y = y0; y < y1; ++y)
      for (S32 x = x0; x < x1; ++x)
        if (same(at(x, y), color))
        {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right < 0)
      return RectI(0, 0, 0, 0);
    return RectI(left, top, right - left + 1, bottom - top + 1);
  }
  U32 count(const ColorI& color) const
  {
    U32 n = 0;
    for (S32 y = 0; y < height; ++y)
      for (S32 x = 0; x < width; ++x)
        n += same(at(x, y), color) ? 1 : 0;
    return n;
  }
  /// Colours compare without alpha (the window's alpha channel is not the drawing's business).
  static bool same(const ColorI& a, const ColorI& b)
  {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
};

class DrawTest : public SimTest
{
protected:
  static constexpr S32 Width = 640;
  static constexpr S32 Height = 480;

  void SetUp() override
  {
    SimTest::SetUp();
    mReason = GLTest::startVideo();
    if (!mReason.empty())
      return;
    Con::setBoolVariable("$pref::Video::fullScreen", false);
    Con::setBoolVariable("$pref::Video::allowOpenGL", true);
    Con::setBoolVariable("$DisableSystemProfiling", true);
    Con::evaluate("function resetCanvas() {}");
    Video::init();
    DisplayDevice* device = OpenGLDevice::create();
    if (!device)
    {
      mReason = "no OpenGL display device detected";
      return;
    }
    Video::installDevice(device);
    if (!Video::setDevice("OpenGL", Width, Height, 32, false))
      mReason = "the OpenGL device did not activate";
  }

  void TearDown() override
  {
    Video::destroy();
    if (SDL_Window* window = static_cast<SDL_Window*>(PlatformState::get().appWindow))
    {
      SDL_DestroyWindow(window);
      PlatformState::get().appWindow = nullptr;
    }
    unloadGLFunctionTable();
    dglClearBitmapModulation();
    SimTest::TearDown();
  }

  /// The whole window as the drawing area, cleared to a colour.
  static void begin(const ColorI& background = ColorI(0, 0, 0))
  {
    dglSetClipRect(RectI(0, 0, Width, Height));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(background.red / 255.0f, background.green / 255.0f, background.blue / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  /// Reads back the frame just drawn.
  static Frame readFrame()
  {
    glFinish();
    Frame frame;
    frame.width = Width;
    frame.height = Height;
    std::vector<U8> bottomUp(size_t(Width) * Height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    frame.rgba.resize(bottomUp.size());
    for (S32 y = 0; y < Height; ++y)
      std::copy(bottomUp.begin() + size_t(Height - 1 - y) * Width * 4,
                bottomUp.begin() + size_t(Height - y) * Width * 4, frame.rgba.begin() + size_t(y) * Width * 4);
    return frame;
  }

  std::string mReason;
};
