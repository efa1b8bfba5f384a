// Textured quads drawn through vertex arrays: what a flush asks of GL, seen through a stand-in driver that
// records binds and draws and reads the vertices back from the arrays through the indices at each draw (or from
// the immediate-mode calls).
#include "dgl/dglTexturedQuads.h"
#include "platform/GLFunctionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

/// One draw call as the stand-in driver saw it: the texture bound, the mode and the vertices drawn (x, y, u, v
/// each, read through the array pointers).
struct TexturedQuadsDraw
{
  GLuint texture;
  GLenum mode;
  std::vector<F32> vertices;
  bool blending = true;
  bool alphaTest = false;
  /// Indexed triangles: every quad's six indices were (c0, c1, c2), (c0, c2, c3) of four consecutive vertices,
  /// the cut the GL makes of its own quads; `vertices` then holds each quad's corners once, in order.
  bool glQuadCut = false;
};

struct TexturedQuadsCalls
{
  S32 total = 0;
  GLuint bound = 0;
  const F32* positions = nullptr;
  const F32* coordinates = nullptr;
  GLsizei positionStride = 0, coordinateStride = 0;
  S32 arraysEnabled = 0;
  std::vector<TexturedQuadsDraw> draws;
  /// Immediate mode: the block being drawn and the texture coordinate given last.
  bool inBlock = false;
  F32 coordinate[2] = {0, 0};
  /// GL_BLEND as the calls left it (on as every test starts), and how often it was switched.
  bool blending = true;
  S32 blendSwitches = 0;
  /// GL_ALPHA_TEST likewise (off as every test starts unless it says otherwise).
  bool alphaTest = false;
  S32 alphaSwitches = 0;
};
TexturedQuadsCalls gTexturedQuadsCalls;

void texturedQuadsEnable(GLenum cap)
{
  ++gTexturedQuadsCalls.total;
  if (cap == GL_BLEND)
    gTexturedQuadsCalls.blending = true, ++gTexturedQuadsCalls.blendSwitches;
  if (cap == GL_ALPHA_TEST)
    gTexturedQuadsCalls.alphaTest = true, ++gTexturedQuadsCalls.alphaSwitches;
}
void texturedQuadsDisable(GLenum cap)
{
  ++gTexturedQuadsCalls.total;
  if (cap == GL_BLEND)
    gTexturedQuadsCalls.blending = false, ++gTexturedQuadsCalls.blendSwitches;
  if (cap == GL_ALPHA_TEST)
    gTexturedQuadsCalls.alphaTest = false, ++gTexturedQuadsCalls.alphaSwitches;
}
GLboolean texturedQuadsIsEnabled(GLenum cap)
{
  ++gTexturedQuadsCalls.total;
  if (cap == GL_BLEND)
    return gTexturedQuadsCalls.blending;
  if (cap == GL_ALPHA_TEST)
    return gTexturedQuadsCalls.alphaTest;
  return GL_FALSE;
}

void texturedQuadsEnableClient(GLenum) { ++gTexturedQuadsCalls.total, ++gTexturedQuadsCalls.arraysEnabled; }
void texturedQuadsDisableClient(GLenum) { ++gTexturedQuadsCalls.total, --gTexturedQuadsCalls.arraysEnabled; }
void texturedQuadsBind(GLenum, GLuint name) { ++gTexturedQuadsCalls.total, gTexturedQuadsCalls.bound = name; }
void texturedQuadsVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
  ++gTexturedQuadsCalls.total;
  EXPECT_EQ(size, 2);
  EXPECT_EQ(type, GLenum(GL_FLOAT));
  gTexturedQuadsCalls.positions = static_cast<const F32*>(pointer);
  gTexturedQuadsCalls.positionStride = stride;
}
void texturedQuadsCoordinatePointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
  ++gTexturedQuadsCalls.total;
  EXPECT_EQ(size, 2);
  EXPECT_EQ(type, GLenum(GL_FLOAT));
  gTexturedQuadsCalls.coordinates = static_cast<const F32*>(pointer);
  gTexturedQuadsCalls.coordinateStride = stride;
}

void texturedQuadsDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
  TexturedQuadsCalls& calls = gTexturedQuadsCalls;
  ++calls.total;
  EXPECT_EQ(calls.arraysEnabled, 2) << "both arrays on while drawing";
  ASSERT_EQ(type, GLenum(GL_UNSIGNED_SHORT));
  ASSERT_EQ(count % 6, 0);
  TexturedQuadsDraw draw{calls.bound, mode, {}, calls.blending, calls.alphaTest, true};
  const U16* index = static_cast<const U16*>(indices);
  for (GLsizei q = 0; q < count / 6; q++, index += 6) {
    const U16 c0 = index[0];
    const U16 cut[6] = {c0, U16(c0 + 1), U16(c0 + 2), c0, U16(c0 + 2), U16(c0 + 3)};
    draw.glQuadCut = draw.glQuadCut && std::equal(cut, cut + 6, index);
    for (U32 i = 0; i < 4; i++) {
      const F32* position = calls.positions + (c0 + i) * (calls.positionStride / 4);
      const F32* coordinate = calls.coordinates + (c0 + i) * (calls.coordinateStride / 4);
      draw.vertices.insert(draw.vertices.end(), {position[0], position[1], coordinate[0], coordinate[1]});
    }
  }
  calls.draws.push_back(draw);
}
void texturedQuadsBegin(GLenum mode)
{
  TexturedQuadsCalls& calls = gTexturedQuadsCalls;
  ++calls.total;
  EXPECT_FALSE(calls.inBlock);
  calls.inBlock = true;
  calls.draws.push_back(TexturedQuadsDraw{calls.bound, mode, {}, calls.blending, calls.alphaTest});
}
void texturedQuadsEnd()
{
  ++gTexturedQuadsCalls.total;
  EXPECT_TRUE(gTexturedQuadsCalls.inBlock);
  gTexturedQuadsCalls.inBlock = false;
}
void texturedQuadsTexCoord(GLfloat u, GLfloat v)
{
  gTexturedQuadsCalls.coordinate[0] = u;
  gTexturedQuadsCalls.coordinate[1] = v;
}
void texturedQuadsVertex(GLfloat x, GLfloat y)
{
  TexturedQuadsCalls& calls = gTexturedQuadsCalls;
  ASSERT_TRUE(calls.inBlock);
  calls.draws.back().vertices.insert(calls.draws.back().vertices.end(),
                                     {x, y, calls.coordinate[0], calls.coordinate[1]});
}

class DGLTexturedQuadsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    unloadGLFunctionTable();
    GLFunctionTable& t = gGLFunctionTable;
    t.glEnableClientStateActive = &texturedQuadsEnableClient;
    t.glDisableClientStateActive = &texturedQuadsDisableClient;
    t.glBindTextureActive = &texturedQuadsBind;
    t.glVertexPointerActive = &texturedQuadsVertexPointer;
    t.glTexCoordPointerActive = &texturedQuadsCoordinatePointer;
    t.glDrawElementsActive = &texturedQuadsDrawElements;
    t.glBeginActive = &texturedQuadsBegin;
    t.glEndActive = &texturedQuadsEnd;
    t.glTexCoord2fActive = &texturedQuadsTexCoord;
    t.glVertex2fActive = &texturedQuadsVertex;
    t.glEnableActive = &texturedQuadsEnable;
    t.glDisableActive = &texturedQuadsDisable;
    t.glIsEnabledActive = &texturedQuadsIsEnabled;
    gTexturedQuadsCalls = TexturedQuadsCalls();
  }
  void TearDown() override { unloadGLFunctionTable(); }

  /// A unit quad at (x, 0) with the whole texture.
  static void addUnitQuad(DGLTexturedQuads& quads, U32 texture, F32 x, bool opaque = false)
  {
    const F32 corners[8] = {x, 0, x + 1, 0, x + 1, 1, x, 1};
    const F32 coordinates[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    quads.add(texture, corners, coordinates, opaque);
  }
};

} // namespace

TEST_F(DGLTexturedQuadsTest, AnEmptyListDrawsNothing)
{
  DGLTexturedQuads quads;
  quads.flush();
  EXPECT_EQ(gTexturedQuadsCalls.total, 0);
  EXPECT_TRUE(quads.isEmpty());
}

TEST_F(DGLTexturedQuadsTest, QuadsReachTheGLInOrderWithTheirOwnCornersAndCoordinates)
{
  DGLTexturedQuads quads;
  // Corners in order around the quad, each with its own coordinates (a flipped, turned quad keeps them as given).
  const F32 corners[8] = {1.5f, 2.25f, 9.0f, 3.0f, 8.0f, 7.5f, 0.5f, 6.0f};
  const F32 coordinates[8] = {0.75f, 0.5f, 0.25f, 0.5f, 0.25f, 1.0f, 0.75f, 1.0f};
  quads.add(7, corners, coordinates);
  EXPECT_EQ(quads.getQuadCount(), 1u);
  quads.flush();
  ASSERT_EQ(gTexturedQuadsCalls.draws.size(), 1u);
  const TexturedQuadsDraw& draw = gTexturedQuadsCalls.draws[0];
  EXPECT_EQ(draw.mode, GLenum(GL_TRIANGLES));
  EXPECT_TRUE(draw.glQuadCut) << "quads, cut into triangles the way the GL cuts its own quads";
  EXPECT_EQ(draw.texture, 7u);
  const std::vector<F32> want = {1.5f, 2.25f, 0.75f, 0.5f, 9.0f, 3.0f, 0.25f, 0.5f,
                                 8.0f, 7.5f,  0.25f, 1.0f, 0.5f, 6.0f, 0.75f, 1.0f};
  EXPECT_EQ(draw.vertices, want);
  EXPECT_EQ(gTexturedQuadsCalls.arraysEnabled, 0) << "the arrays are switched off again";
  EXPECT_TRUE(quads.isEmpty()) << "a flush empties the list";
}

TEST_F(DGLTexturedQuadsTest, EachRunOfOneTextureIsOneBindAndOneDrawInTheOrderAdded)
{
  // Textures A A B A 0 0: four runs; a texture seen again later starts a run of its own (order beats sharing),
  // and texture 0 (nothing bound) is a run like any other.
  DGLTexturedQuads quads;
  const U32 textures[] = {3, 3, 5, 3, 0, 0};
  for (U32 i = 0; i < 6; i++)
    addUnitQuad(quads, textures[i], F32(i));
  EXPECT_EQ(quads.getRunCount(), 4u);
  quads.flush();
  const struct
  {
    GLuint texture;
    F32 firstX;
    size_t quadCount;
  } want[] = {{3, 0, 2}, {5, 2, 1}, {3, 3, 1}, {0, 4, 2}};
  ASSERT_EQ(gTexturedQuadsCalls.draws.size(), 4u);
  for (U32 i = 0; i < 4; i++) {
    const TexturedQuadsDraw& draw = gTexturedQuadsCalls.draws[i];
    EXPECT_EQ(draw.texture, want[i].texture) << "run " << i;
    EXPECT_EQ(draw.vertices.size(), want[i].quadCount * 16) << "run " << i;
    ASSERT_FALSE(draw.vertices.empty());
    EXPECT_EQ(draw.vertices[0], want[i].firstX) << "run " << i;
  }
  // Drawn once: a second flush has nothing left.
  gTexturedQuadsCalls.draws.clear();
  quads.flush();
  EXPECT_TRUE(gTexturedQuadsCalls.draws.empty());
}

TEST_F(DGLTexturedQuadsTest, AFullListDrawsWhatItHoldsBeforeTakingMore)
{
  DGLTexturedQuads quads;
  const U32 count = DGLTexturedQuads::MAX_QUADS + 3;
  for (U32 i = 0; i < count; i++)
    addUnitQuad(quads, 9, F32(i));
  // The first MAX_QUADS went to the GL when the next one came; the rest wait for the flush.
  ASSERT_EQ(gTexturedQuadsCalls.draws.size(), 1u);
  EXPECT_EQ(gTexturedQuadsCalls.draws[0].vertices.size(), size_t(DGLTexturedQuads::MAX_QUADS) * 16);
  EXPECT_EQ(quads.getQuadCount(), 3u);
  quads.flush();
  ASSERT_EQ(gTexturedQuadsCalls.draws.size(), 2u);
  EXPECT_EQ(gTexturedQuadsCalls.draws[1].vertices[0], F32(DGLTexturedQuads::MAX_QUADS));

  // clear forgets without drawing.
  addUnitQuad(quads, 9, 0);
  quads.clear();
  quads.flush();
  EXPECT_EQ(gTexturedQuadsCalls.draws.size(), 2u);
}

TEST_F(DGLTexturedQuadsTest, ImmediateRunsAreOneBindAndOneQuadsBlockARunWithTheSameVertices)
{
  // The same quads either way: what differs is only how they reach the GL.
  DGLTexturedQuads arrays, immediate(DGLTexturedQuads::ImmediateRuns);
  const U32 textures[] = {4, 4, 6};
  for (U32 i = 0; i < 3; i++) {
    addUnitQuad(arrays, textures[i], F32(i));
    addUnitQuad(immediate, textures[i], F32(i));
  }
  arrays.flush();
  const std::vector<TexturedQuadsDraw> fromArrays = gTexturedQuadsCalls.draws;
  gTexturedQuadsCalls.draws.clear();
  immediate.flush();
  const std::vector<TexturedQuadsDraw>& blocks = gTexturedQuadsCalls.draws;
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(fromArrays.size(), 2u);
  for (U32 i = 0; i < 2; i++) {
    EXPECT_EQ(blocks[i].mode, GLenum(GL_QUADS)) << "run " << i;
    EXPECT_EQ(blocks[i].texture, fromArrays[i].texture) << "run " << i;
    EXPECT_EQ(blocks[i].vertices, fromArrays[i].vertices) << "run " << i;
  }
  EXPECT_EQ(gTexturedQuadsCalls.arraysEnabled, 0) << "no arrays in immediate mode";
  EXPECT_TRUE(immediate.isEmpty());
}

TEST_F(DGLTexturedQuadsTest, OpaqueRunsDrawWithoutBlendingOnlyWhenTheCallerAllowsIt)
{
  // Textures 3 (opaque) 3 (opaque) 5 (not) 7 (opaque): three runs, in both ways of handing them over. Allowed,
  // the opaque runs draw with blending off and the others with it on, and blending is on again after the flush;
  // not allowed (the default), blending is never touched. An alpha test the caller has on goes off and on with
  // blending (an opaque run passes it everywhere); one it has off stays off.
  const struct
  {
    DGLTexturedQuads::DrawMode mode;
    bool allowed;
    bool alphaTested;
    std::vector<bool> blending;
    S32 switches;
  } cases[] = {
      {DGLTexturedQuads::VertexArrays, true, false, {false, true, false}, 4},
      {DGLTexturedQuads::ImmediateRuns, true, false, {false, true, false}, 4},
      {DGLTexturedQuads::VertexArrays, false, false, {true, true, true}, 0},
      {DGLTexturedQuads::ImmediateRuns, false, false, {true, true, true}, 0},
      {DGLTexturedQuads::VertexArrays, true, true, {false, true, false}, 4},
      {DGLTexturedQuads::ImmediateRuns, true, true, {false, true, false}, 4},
      {DGLTexturedQuads::VertexArrays, false, true, {true, true, true}, 0},
      {DGLTexturedQuads::ImmediateRuns, false, true, {true, true, true}, 0},
  };
  if (DGLTexturedQuads::shortcutsOff())
    GTEST_SKIP() << "VORANT_NO_DRAW_SHORTCUTS=1 keeps every run blended";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode == DGLTexturedQuads::VertexArrays ? "arrays" : "immediate") +
                 (c.allowed ? ", allowed" : ", not allowed") + (c.alphaTested ? ", alpha test on" : ""));
    gTexturedQuadsCalls = TexturedQuadsCalls();
    gTexturedQuadsCalls.alphaTest = c.alphaTested;
    DGLTexturedQuads quads(c.mode);
    quads.setOpaqueRunsUnblended(c.allowed);
    addUnitQuad(quads, 3, 0, true);
    addUnitQuad(quads, 3, 1, true);
    addUnitQuad(quads, 5, 2, false);
    addUnitQuad(quads, 7, 3, true);
    quads.flush();
    ASSERT_EQ(gTexturedQuadsCalls.draws.size(), c.blending.size());
    for (size_t i = 0; i < c.blending.size(); i++) {
      EXPECT_EQ(gTexturedQuadsCalls.draws[i].blending, c.blending[i]) << "run " << i;
      EXPECT_EQ(gTexturedQuadsCalls.draws[i].alphaTest, c.alphaTested && c.blending[i]) << "run " << i;
    }
    EXPECT_TRUE(gTexturedQuadsCalls.blending) << "blending is on after the flush";
    EXPECT_EQ(gTexturedQuadsCalls.alphaTest, c.alphaTested) << "the alpha test is as it was after the flush";
    EXPECT_EQ(gTexturedQuadsCalls.blendSwitches, c.switches);
    EXPECT_EQ(gTexturedQuadsCalls.alphaSwitches, c.alphaTested ? c.switches : 0);
  }
}
