// The demo game: its pictures are made by code (the committed files in games/demo/art must be what the generator
// below draws), and its first screen is drawn from them. To draw the pictures again:
//     VORANT_DEMO_ART_OUT=games/demo/art build/debug/vorant_tests --gtest_filter='DemoArt.*'
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "core/fileStream.h"
#include "dgl/gBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct Art
{
  const char* file;
  std::function<GBitmap*()> draw;
};

void put(GBitmap* b, S32 x, S32 y, U8 r, U8 g, U8 bl, U8 a = 255)
{
  U8* p = b->getAddress(x, y);
  p[0] = r, p[1] = g, p[2] = bl;
  if (b->getFormat() == GBitmap::RGBA)
    p[3] = a;
}

U8 mix(S32 from, S32 to, F64 t)
{
  return U8(std::lround(from + (to - from) * t));
}

/// A landscape: a sky that lightens toward the horizon, a sun, two rows of hills and a lake.
GBitmap* drawPicture()
{
  const S32 w = 256, h = 160;
  GBitmap* b = new GBitmap(w, h, false, GBitmap::RGB);
  for (S32 y = 0; y < h; ++y)
    for (S32 x = 0; x < w; ++x)
    {
      const F64 t = F64(y) / 100.0;
      U8 r = mix(40, 170, t), g = mix(90, 210, t), bl = mix(200, 240, t);
      const F64 dx = x - 190.0, dy = y - 45.0;
      if (dx * dx + dy * dy < 18.0 * 18.0)
        r = 255, g = 220, bl = 90;
      const F64 far = 100.0 + 12.0 * std::sin(x / 23.0) + 6.0 * std::sin(x / 9.0 + 1.0);
      const F64 near = 122.0 + 10.0 * std::sin(x / 31.0 + 2.0);
      if (y >= far)
        r = 70, g = 140, bl = 80;
      if (y >= near)
        r = 40, g = 110, bl = 50;
      if (y >= 138 && x >= 40 && x < 150 && (x - 95) * (x - 95) / 55.0 / 55.0 + (y - 149) * (y - 149) / 11.0 / 11.0 < 1.0)
        r = 60, g = 120, bl = 200;
      put(b, x, y, r, g, bl);
    }
  return b;
}

/// An arrow cursor: white inside a black outline, transparent around it; its hot spot is the top-left pixel.
GBitmap* drawCursor()
{
  static const char* rows[] = {
      "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
      "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
      "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     XXX   ",
  };
  GBitmap* b = new GBitmap(16, 16, false, GBitmap::RGBA);
  for (S32 y = 0; y < 16; ++y)
    for (S32 x = 0; x < 16; ++x)
    {
      const char c = x < 11 ? rows[y][x] : ' ';
      if (c == 'X')
        put(b, x, y, 0, 0, 0, 255);
      else if (c == '.')
        put(b, x, y, 255, 255, 255, 255);
      else
        put(b, x, y, 0, 0, 0, 0);
    }
  return b;
}

/// A frame cut into eight 8 x 8 pieces separated by magenta lines, in the order the bitmap-border control reads
/// them: top-left, top-right, top / left, right / bottom-left, bottom, bottom-right. A row of pieces starts at the
/// left edge (a row whose first pixel is the separator colour is taken for a separator line).
GBitmap* drawFrame()
{
  const S32 w = 26, h = 28;
  GBitmap* b = new GBitmap(w, h, false, GBitmap::RGBA);
  for (S32 y = 0; y < h; ++y)
    for (S32 x = 0; x < w; ++x)
      put(b, x, y, 255, 0, 255);
  // Rows of pieces: which pieces a row holds and what each piece looks like.
  enum Kind { Corner, Horizontal, Vertical };
  struct Piece
  {
    S32 column;
    Kind kind;
  };
  const Piece rowPieces[3][3] = {{{0, Corner}, {1, Corner}, {2, Horizontal}},
                                 {{0, Vertical}, {1, Vertical}, {-1, Corner}},
                                 {{0, Corner}, {1, Horizontal}, {2, Corner}}};
  for (S32 row = 0; row < 3; ++row)
    for (const Piece& piece : rowPieces[row])
    {
      if (piece.column < 0)
        continue;
      const S32 left = piece.column * 9, top = 1 + row * 9;
      for (S32 y = 0; y < 8; ++y)
        for (S32 x = 0; x < 8; ++x)
        {
          // Gold with a darker band in the middle, running along the edge the piece stretches along.
          const S32 across = piece.kind == Vertical ? x : y;
          const bool band = piece.kind == Corner ? (x >= 2 && x < 6 && y >= 2 && y < 6) : (across >= 3 && across < 5);
          if (band)
            put(b, left + x, top + y, 150, 100, 20);
          else
            put(b, left + x, top + y, 230, 190, 70);
        }
    }
  return b;
}

const Art kArt[] = {
    {"picture.png", drawPicture},
    {"cursor.png", drawCursor},
    {"frame.png", drawFrame},
};

std::string demoDirectory()
{
  return std::string(VORANT_TEST_DATA_DIR) + "/../../../games/demo";
}

std::string artDirectory()
{
  return demoDirectory() + "/art";
}

struct Box
{
  S32 x, y, w, h;
  bool contains(S32 px, S32 py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

} // namespace

TEST(DemoArt, CommittedPicturesAreWhatTheGeneratorDraws)
{
  const char* out = std::getenv("VORANT_DEMO_ART_OUT");
  for (const Art& art : kArt)
  {
    std::unique_ptr<GBitmap> drawn(art.draw());
    if (out && *out)
    {
      FileStream stream;
      ASSERT_TRUE(stream.open((std::string(out) + "/" + art.file).c_str(), FileStream::Write)) << art.file;
      ASSERT_TRUE(drawn->writePNG(stream, true));
      continue;
    }
    FileStream stream;
    ASSERT_TRUE(stream.open((artDirectory() + "/" + art.file).c_str(), FileStream::Read)) << art.file;
    GBitmap committed;
    ASSERT_TRUE(committed.readPNG(stream)) << art.file;
    ASSERT_EQ(committed.getWidth(), drawn->getWidth()) << art.file;
    ASSERT_EQ(committed.getHeight(), drawn->getHeight()) << art.file;
    ASSERT_EQ(committed.getFormat(), drawn->getFormat()) << art.file;
    const U32 bytes = drawn->getWidth() * drawn->getHeight() * drawn->getBytesPerPixel();
    EXPECT_EQ(std::memcmp(committed.getAddress(0, 0), drawn->getAddress(0, 0), bytes), 0) << art.file;
  }
}

// The demo's first screen, as its script lays it out in a 640 x 480 window: the picture in its frame, the title
// and the line that follows the show, over the dark background.
TEST(DemoGame, TheFirstScreenShowsThePictureInItsFrameAndTheLabels)
{
  TempDir run;
  // Under the sanitizers, no leak check (see the window tests): the GL driver is loaded, unloaded and loaded again.
  const std::string command = "cp -R " + demoDirectory() + "/. " + run.path() + " && rm -rf " +
                              (run / "screenshots") + " && VORANT_HEADLESS=1 ASAN_OPTIONS=detect_leaks=0 " +
                              VORANT_BINARY + " -project " + run.path() +
                              " -auto -shot screenshots/first-frame.png </dev/null 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
      output += line;
    EXPECT_EQ(pclose(pipe), 0) << output;
  }
  if (output.find("No window could be opened") != std::string::npos)
    GLTEST_NEED("the demo could not open its window: " + output);
  ASSERT_NE(output.find("First frame written to screenshots/first-frame.png"), std::string::npos) << output;
  EXPECT_NE(output.find("Demo finished."), std::string::npos) << output;
  EXPECT_EQ(output.find("failed onWake"), std::string::npos) << output;

  FileStream stream;
  ASSERT_TRUE(stream.open((run / "screenshots/first-frame.png").c_str(), FileStream::Read));
  GBitmap frame;
  ASSERT_TRUE(frame.readPNG(stream));
  ASSERT_EQ(frame.getWidth(), 640u);
  ASSERT_EQ(frame.getHeight(), 480u);

  auto at = [&](S32 x, S32 y) {
    const U8* p = frame.getAddress(x, y);
    return (U32(p[0]) << 16) | (U32(p[1]) << 8) | p[2];
  };
  // The picture drawn 1:1 at (192, 104): its sun, sky, hills and lake land where the generator put them.
  std::unique_ptr<GBitmap> picture(drawPicture());
  U32 pictureWrong = 0;
  for (S32 y = 0; y < 160; ++y)
    for (S32 x = 0; x < 256; ++x)
    {
      const U8* p = picture->getAddress(x, y);
      pictureWrong += at(192 + x, 104 + y) == ((U32(p[0]) << 16) | (U32(p[1]) << 8) | p[2]) ? 0 : 1;
    }
  EXPECT_EQ(pictureWrong, 0u);

  // The frame's gold around the picture: its pieces are drawn on all four sides.
  const U32 gold = 0xe6be46, band = 0x966414;
  for (const auto& [x, y] : {std::pair{186, 180}, {453, 180}, {320, 98}, {320, 269}, {184, 96}, {455, 271}})
    EXPECT_TRUE(at(x, y) == gold || at(x, y) == band) << x << "," << y << " " << std::hex << at(x, y);

  // Text pixels in the labels, the background colour everywhere else outside the frame. The cursor sits in the
  // top-left corner.
  const Box title{20, 24, 600, 48}, line{20, 310, 600, 30}, hint{20, 400, 600, 30}, framed{184, 96, 272, 176},
      cursor{0, 0, 16, 16};
  const U32 background = 0x182038;
  U32 titlePixels = 0, linePixels = 0, backgroundWrong = 0;
  for (S32 y = 0; y < 480; ++y)
    for (S32 x = 0; x < 640; ++x)
    {
      const U32 c = at(x, y);
      if (title.contains(x, y))
        titlePixels += c == 0xffd65a ? 1 : 0;
      else if (line.contains(x, y))
        linePixels += c == 0xe1e6f0 ? 1 : 0;
      else if (!hint.contains(x, y) && !framed.contains(x, y) && !cursor.contains(x, y))
        backgroundWrong += c == background ? 0 : 1;
    }
  EXPECT_GT(titlePixels, 100u);
  EXPECT_GT(linePixels, 50u);
  EXPECT_EQ(backgroundWrong, 0u);
}
