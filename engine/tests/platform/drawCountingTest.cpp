// Outline and counting modes against a recording stand-in for the driver, the adapter ids, and the mip-level
// routines.
#include "platform/drawCounting.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/consoleTestSupport.h"
#include "dgl/bitmapMipRoutines.h"
#include "platform/platformBlit.h"
#include "platform/tempDir.h"

namespace {

/// What the stand-in driver was asked to do.
struct Recorder
{
  // Vertex numbers in the order they were sent; in a line list each pair of them is one edge.
  std::vector<GLint> elements;
  S32 begins = 0, ends = 0, clears = 0, swaps = 0;
  // Modes that reached the driver's own draw calls, as opposed to primitives redrawn edge by edge.
  std::vector<GLenum> passedModes;
};
// The table holds plain function pointers, which carry no object with them, so the recorders write
// to a global.
Recorder gRec;

void recBegin(GLenum mode)
{
  // Whatever the filled primitive was, its outline must be opened as a list of separate lines.
  EXPECT_EQ(mode, GLenum(GL_LINES));
  ++gRec.begins;
}
void recEnd()
{
  ++gRec.ends;
}
void recArrayElement(GLint i)
{
  gRec.elements.push_back(i);
}
void recClear(GLbitfield)
{
  ++gRec.clears;
}
void recDrawArrays(GLenum mode, GLint, GLsizei)
{
  gRec.passedModes.push_back(mode);
}
void recDrawElements(GLenum mode, GLsizei, GLenum, const void*)
{
  gRec.passedModes.push_back(mode);
}
int recSwap(GLDeviceContext)
{
  ++gRec.swaps;
  // A distinct result, so that a test can see it passed back through wglSwapBuffers.
  return 1;
}

class DrawCountingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    unloadGLFunctionTable();
    GLFunctionTable& t = gGLFunctionTable;
    // Both pointers of each pair get the same recorder, so a call ends here whichever of the two a
    // mode uses.
    t.glBeginActive = t.glBeginLoaded = &recBegin;
    t.glEndActive = t.glEndLoaded = &recEnd;
    t.glArrayElementActive = t.glArrayElementLoaded = &recArrayElement;
    t.glClearActive = t.glClearLoaded = &recClear;
    t.glDrawArraysActive = t.glDrawArraysLoaded = &recDrawArrays;
    t.glDrawElementsActive = t.glDrawElementsLoaded = &recDrawElements;
    t.wglSwapBuffersActive = t.wglSwapBuffersLoaded = &recSwap;
    gRec = Recorder();
    gGLState.primMode = 0;
    for (S32 i = 0; i < 4; ++i)
      gGLState.triCount[i] = gGLState.primCount[i] = 0;
  }
  void TearDown() override
  {
    // The modes are global and exclude each other, so one left on would keep the next test from
    // enabling the other. They are switched off while the table is still filled.
    DrawCounting::enableOutline(false);
    DrawCounting::enableMetrics(false);
    unloadGLFunctionTable();
  }
};

} // namespace

TEST_F(DrawCountingTest, OutlineDrawsTheEdgesOfFilledPrimitives)
{
  struct Case
  {
    const char* what;
    GLenum mode;
    GLsizei count;
    std::vector<GLint> elements; // as drawn with glDrawArrays from first = 10
  };
  // In a strip each new vertex is joined to the two before it: 10-11, then 10-12 and 11-12, then
  // 11-13 and 12-13, so shared edges are drawn once. A fan joins it to its predecessor and to the
  // first vertex. Leftover vertices draw nothing: five vertices as quads give one quad.
  const Case cases[] = {
    {"triangles, the seventh vertex ignored", GL_TRIANGLES, 7, {10, 11, 11, 12, 10, 12, 13, 14, 14, 15, 13, 15}},
    {"strip", GL_TRIANGLE_STRIP, 4, {10, 11, 10, 12, 11, 12, 11, 13, 12, 13}},
    {"fan", GL_TRIANGLE_FAN, 4, {10, 11, 11, 12, 10, 12, 12, 13, 10, 13}},
    {"quads", GL_QUADS, 5, {10, 11, 11, 12, 12, 13, 10, 13}},
    {"quad strip", GL_QUAD_STRIP, 6, {10, 11, 10, 12, 11, 13, 12, 13, 12, 14, 13, 15, 14, 15}},
    {"quad strip too short", GL_QUAD_STRIP, 3, {}},
    {"triangles too short", GL_TRIANGLES, 2, {}},
  };
  DrawCounting::enableOutline(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is emptied for each case, since the begin and end counts below are per draw call.
    gRec = Recorder();
    glDrawArrays(c.mode, 10, c.count);
    EXPECT_EQ(gRec.elements, c.elements);
    // The line list is always closed, also when nothing was drawn.
    EXPECT_EQ(gRec.begins, 1);
    EXPECT_EQ(gRec.ends, 1);
    EXPECT_TRUE(gRec.passedModes.empty());
  }
}

TEST_F(DrawCountingTest, OutlineReadsIndicesByTheirTypeAndPassesLinesThrough)
{
  DrawCounting::enableOutline(true);
  // The values show the index width: 300 does not fit in a byte and 70000 does not fit in 16 bits,
  // so reading them with the wrong type would give other numbers.
  const GLubyte bytes[] = {7, 8, 9};
  const GLushort shorts[] = {300, 301, 302};
  const GLuint ints[] = {70000, 70001, 70002};
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, bytes);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, shorts);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, ints);
  const std::vector<GLint> expected = {7, 8, 8, 9, 7, 9, 300, 301, 301, 302, 300, 302,
                                       70000, 70001, 70001, 70002, 70000, 70002};
  EXPECT_EQ(gRec.elements, expected);

  glDrawArrays(GL_POLYGON, 0, 5);
  glDrawArrays(GL_LINE_STRIP, 0, 5);
  glDrawElements(GL_POINTS, 3, GL_UNSIGNED_BYTE, bytes);
  // A polygon is already outlined by a line loop, so it goes to the driver in one call with only
  // its mode changed. Lines and points keep their mode.
  const std::vector<GLenum> passed = {GL_LINE_LOOP, GL_LINE_STRIP, GL_POINTS};
  EXPECT_EQ(gRec.passedModes, passed);

  // Each swap clears the next frame.
  EXPECT_EQ(wglSwapBuffers(nullptr), 1);
  EXPECT_EQ(gRec.swaps, 1);
  EXPECT_EQ(gRec.clears, 1);

  // Switching the mode off must restore both effects: filled triangles are no longer split into
  // edges, and a swap no longer clears.
  DrawCounting::enableOutline(false);
  gRec = Recorder();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  wglSwapBuffers(nullptr);
  EXPECT_TRUE(gRec.elements.empty());
  EXPECT_EQ(gRec.clears, 0);
}

TEST_F(DrawCountingTest, CountingAddsDrawCallsAndTriangles)
{
  DrawCounting::enableMetrics(true);
  struct Case
  {
    GLenum mode;
    GLsizei count;
    S32 triangles;
  };
  // Strips and fans make count - 2 triangles and never fewer than 0; separate triangles make count
  // / 3, so 7 gives 2. Lines add no triangles.
  const Case cases[] = {
    {GL_TRIANGLE_STRIP, 4, 2}, {GL_TRIANGLE_FAN, 5, 3}, {GL_TRIANGLES, 7, 2}, {GL_LINES, 8, 0},
    // Fewer than three vertices make no triangle.
    {GL_TRIANGLE_STRIP, 2, 0}, {GL_TRIANGLE_FAN, 1, 0}, {GL_TRIANGLE_STRIP, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The counters only grow within this loop, so each case is judged by the difference. Every
    // call counts as one primitive, even with zero vertices.
    const S32 tris = gGLState.triCount[0], prims = gGLState.primCount[0];
    glDrawArrays(c.mode, 0, c.count);
    EXPECT_EQ(gGLState.triCount[0] - tris, c.triangles);
    EXPECT_EQ(gGLState.primCount[0] - prims, 1);
  }
  // Counting does not replace drawing: all the calls still arrive at the driver.
  EXPECT_EQ(gRec.passedModes.size(), arraySize(cases));

  // primMode selects the counter slot. The indexed call goes to slot 3 (6 / 3 = 2 triangles), and
  // slot 0 keeps the total from the loop, which the console variables confirm.
  gGLState.primMode = 3;
  const GLubyte indices[] = {0, 1, 2, 3, 4, 5};
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
  EXPECT_EQ(gGLState.triCount[3], 2);
  EXPECT_EQ(gGLState.primCount[3], 1);
  EXPECT_EQ(Con::getIntVariable("$OpenGL::triCount3"), 2);
  EXPECT_EQ(Con::getIntVariable("$OpenGL::primCount0"), S32(arraySize(cases)));
}

TEST_F(DrawCountingTest, TheModesExcludeEachOther)
{
  // The mode enabled first wins, and a request for the other is ignored until the first is off.
  // The test tries this in both directions, once through the console function.
  DrawCounting::enableMetrics(true);
  DrawCounting::enableOutline(true);
  EXPECT_FALSE(DrawCounting::isOutlineEnabled());
  DrawCounting::enableMetrics(false);
  Con::executef(2, "GLEnableOutline", "true");
  EXPECT_TRUE(DrawCounting::isOutlineEnabled());
  DrawCounting::enableMetrics(true);
  EXPECT_FALSE(DrawCounting::isMetricsEnabled());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(gGLState.primCount[0], 0);
  // Three edges of two vertices each, while the counter above stays at 0: only the outline mode
  // handled the call.
  EXPECT_EQ(gRec.elements.size(), 6u);
}

TEST(DisplayDeviceInfo, AdapterIdsFromTheIdentifier)
{
  struct Case
  {
    const char* identifier;
    const char* vendor;
    const char* device;
  };
  // An id is its prefix and four digits. Each half is looked for separately, so a missing device
  // leaves the vendor intact, and an id cut short such as VEN_12 counts as missing.
  const Case cases[] = {
    {"PCI\\VEN_10DE&DEV_1C82&SUBSYS_0", "VEN_10DE", "DEV_1C82"},
    {"PCI\\VEN_8086", "VEN_8086", "DEV_0000"},
    {"something else", "VEN_0000", "DEV_0000"},
    {"VEN_12", "VEN_0000", "DEV_0000"},
    {"", "VEN_0000", "DEV_0000"},
  };
  for (const Case& c : cases) {
    // Eight characters and the terminating zero.
    char vendor[9], device[9];
    DrawCounting::idsFromIdentifier(c.identifier, vendor, device);
    EXPECT_STREQ(vendor, c.vendor) << c.identifier;
    EXPECT_STREQ(device, c.device) << c.identifier;
  }
}

TEST(DisplayDeviceInfo, ThePrimaryAdapterIsTheOneTheSystemBootedOn)
{
  ConsoleTest::ensureConsole();
  TempDir drm;
  drm.writeFile("card0/device/vendor", "0x8086\n");
  drm.writeFile("card0/device/device", "0x3e92\n");
  drm.writeFile("card0/device/boot_vga", "0\n");
  drm.writeFile("card1/device/vendor", "0x10de\n");
  drm.writeFile("card1/device/device", "0x1c82\n");
  // Only this card is marked as the boot adapter, so it must win although card0 comes first. card2
  // has neither a device id nor the mark.
  drm.writeFile("card1/device/boot_vga", "1\n");
  drm.writeFile("card2/device/vendor", "0x1002\n");
  ConsoleTest::Capture capture;
  DrawCounting::initDisplayDeviceInfo(drm.path().c_str());
  EXPECT_STREQ(Con::getVariable("$PCI_VEN"), "VEN_10DE");
  EXPECT_STREQ(Con::getVariable("$PCI_DEV"), "DEV_1C82");
  EXPECT_TRUE(capture.contains("      Vendor Id: VEN_10DE"));

  TempDir empty;
  // Without any card the zero ids overwrite those found above, so no stale adapter remains.
  DrawCounting::initDisplayDeviceInfo(empty.path().c_str());
  EXPECT_STREQ(Con::getVariable("$PCI_VEN"), "VEN_0000");
  EXPECT_STREQ(Con::getVariable("$PCI_DEV"), "DEV_0000");
}

TEST(MipRoutines, RGBLevels)
{
  // 4 x 2 source: two 2 x 2 blocks.
  const U8 source[] = {
    0, 10, 255, 1, 11, 255, 100, 0, 0, 101, 0, 0, //
    2, 12, 255, 2, 13, 254, 102, 0, 0, 102, 0, 1, //
  };
  // Green of the first block sums to 10 + 11 + 12 + 13 = 46: plain gives 48 / 4 = 12, fast gives
  // 46 / 4 = 11. The sizes passed are the source's, height before width.
  U8 plain[6] = {}, fast[6] = {};
  bitmapExtrudeRGB_c(source, plain, 2, 4);
  bitmapExtrudeRGB_MMX(source, fast, 2, 4);
  // Plain: (sum + 2) / 4. Fast: sum / 4.
  const U8 wantPlain[] = {1, 12, 255, 101, 0, 0};
  const U8 wantFast[] = {1, 11, 254, 101, 0, 0};
  EXPECT_EQ(std::vector<U8>(plain, plain + 6), std::vector<U8>(wantPlain, wantPlain + 6));
  EXPECT_EQ(std::vector<U8>(fast, fast + 6), std::vector<U8>(wantFast, wantFast + 6));

  // One pixel high: pairs averaged as (a + b + 1) / 2, also through the fast routine.
  const U8 row[] = {0, 1, 2, 1, 2, 3, 10, 10, 10, 20, 20, 21};
  // The first red pair gives (0 + 1 + 1) / 2 = 1. Cutting off the half would give 0, so the fast
  // routine rounds here although it does not for full blocks.
  U8 half[6] = {};
  bitmapExtrudeRGB_MMX(row, half, 1, 4);
  const U8 wantHalf[] = {1, 2, 3, 15, 15, 16};
  EXPECT_EQ(std::vector<U8>(half, half + 6), std::vector<U8>(wantHalf, wantHalf + 6));
}

TEST(MipRoutines, Levels5551AndConversion)
{
  const U16 red = U16((31 << 11) | 1);
  // Red sits in the top five bits, then green from bit 6, blue from bit 1 and alpha in bit 0. Four
  // pixels make one, and the 1, 1 passed below is the size of the result, unlike in the RGB
  // routines.
  const U16 source[] = {red, red, red, red};
  U16 level = 0xffff;
  bitmapExtrude5551(source, &level, 1, 1);
  EXPECT_EQ(level, U16(31 << 11)); // pure red, alpha bit clear

  // Each channel is summed over the block and cut off: green (3 + 4) / 4 = 1, blue 5 / 4 = 1. No
  // bits spill from one channel into the next.
  const U16 mixed[] = {U16(3 << 6), U16(4 << 6), U16(5 << 1), U16(0)};
  bitmapExtrude5551(mixed, &level, 1, 1);
  EXPECT_EQ(level, U16((1 << 6) | (1 << 1)));

  // Each channel loses its low three bits: 255 becomes 31, 16 becomes 2, 8 becomes 1 and 7 becomes
  // 0. Conversion sets the alpha bit, even for black, whereas the mip routine above clears it.
  const U8 rgb[] = {255, 0, 8, 16, 255, 7, 0, 0, 0};
  U16 out[3] = {};
  bitmapConvertRGB_to_5551_MMX(rgb, out, 3, 0);
  EXPECT_EQ(out[0], U16((31 << 11) | (1 << 1) | 1));
  EXPECT_EQ(out[1], U16((2 << 11) | (31 << 6) | 1));
  EXPECT_EQ(out[2], U16(1));

  PlatformBlitInit();
  EXPECT_EQ(gBitmapMipRoutines.extrude5551, &bitmapExtrude5551);
  // Which RGB routine is installed is left open, since the plain and fast ones round differently
  // and either may be chosen.
  EXPECT_NE(gBitmapMipRoutines.extrudeRGB, nullptr);
}
