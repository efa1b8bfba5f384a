// Batched textured quads: quads of world-space corners and texture areas are gathered between two flushes and
// drawn with client-side vertex arrays and one shared index list, one draw call per run of quads that share a
// texture and drawing state. Every batch registers itself in a global list, and the scene graph flushes all of them
// after each layer it draws, so batched quads keep the layer order.
//
// Sprites draw through a batch too (vsxQuadBatch::getSpriteBatch): each one queues its quad with its own blending
// and colour, and consecutive sprites that share texture and state go to the GL in one call instead of one
// immediate-mode quad each. Anything else that draws in between must flush first (flushAll): the scene graph does
// so before every object that draws directly, and a sprite does before its debug overlays.
#pragma once

#include "dgl/dglStateCache.h"
#include "dgl/gTexManager.h"
#include "platform/types.h"
#include "VSX/common/vsxVector.h"

#include <cstring>
#include <vector>

class vsxQuadBatch
{
public:
  /// Quads the shared index list covers: one draw call never takes more.
  static constexpr U32 MAX_INDEXED_QUADS = 228;
  /// Quads the vertex area holds: a batch that is full draws what it holds before it takes another.
  static constexpr U32 MAX_QUADS = 1023;

  /// How a quad is drawn besides its texture: GL blending and the colour the texture is modulated with. The
  /// default is the usual alpha blending in white.
  struct State
  {
    bool blend = true;
    U32 sourceFactor = GL_SRC_ALPHA;
    U32 destinationFactor = GL_ONE_MINUS_SRC_ALPHA;
    F32 color[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    /// Same drawing: the factors of an unblended state do not matter, colours compare bit for bit.
    bool operator==(const State& other) const
    {
      if (blend != other.blend || std::memcmp(color, other.color, sizeof(color)) != 0)
        return false;
      return !blend || (sourceFactor == other.sourceFactor && destinationFactor == other.destinationFactor);
    }
    bool operator!=(const State& other) const { return !(*this == other); }
  };

  /// A stretch of consecutive quads with one texture and one state.
  struct Run
  {
    TextureHandle texture;
    U32 vertexCount;
    U32 triangleCount;
    State state;
  };

  /// With quadOrder, the triangles take their corners in the order of GL_QUADS (what the sprite batch needs to
  /// match immediate-mode sprites pixel for pixel).
  explicit vsxQuadBatch(bool quadOrder = false);
  virtual ~vsxQuadBatch();
  vsxQuadBatch(const vsxQuadBatch&) = delete;
  vsxQuadBatch& operator=(const vsxQuadBatch&) = delete;

  /// Queues a quad: its corners c0..c3 in order around the quad (x, y pairs, world units), the texture and the
  /// area of the texture (x0, y0, x1, y1 in texture coordinates) it shows. A quad without a texture is refused
  /// (false). A full batch draws and empties itself first.
  bool addQuad(const F32 corners[8], const TextureHandle& texture, const F32 area[4]);
  bool addQuad(const F32 corners[8], const TextureHandle& texture, const F32 area[4], const State& state);
  /// The same with the corners as four points (a scene object's world quad). Inline: sprites queue thousands of
  /// quads a frame.
  bool addQuad(const vsxVector corners[4], const TextureHandle& texture, const F32 area[4], const State& state)
  {
    F32* v = appendQuad(texture, state);
    if (!v)
      return false;
    writeQuad(v, corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y, corners[3].x,
              corners[3].y, area);
    return true;
  }
  U32 getQuadCount() const { return mQuadCount; }

  /// True when quads are queued: their vertices and runs are written as they arrive.
  bool build() const { return mQuadCount > 0; }
  /// Draws the queued quads; with clear, the batch is emptied afterwards. Nothing at all for an empty batch.
  void flush(bool clear);
  const std::vector<Run>& getRuns() const { return mRuns; }
  /// The vertex of index i: x, y, u, v.
  const F32* getVertex(U32 i) const { return &mVertices[i * 4]; }

  /// flush(clear) on every batch, in the order they were made.
  static void flushAll(bool clear);
  /// True while some batch holds quads that are not drawn yet.
  static bool anyPending();

  /// The batch sprites queue their quads in, and whether they do (else each draws its own immediate-mode quad,
  /// with the same pixels: the drawing tests compare both ways).
  static vsxQuadBatch& getSpriteBatch();
  static bool getSpriteBatching();
  static void setSpriteBatching(bool batching);

  /// The state cache the flushes draw through (reset at the start of every flush).
  static const DGLStateCache& getStateCache();
  /// The shared index list: six indices per quad, two triangles over the edge c1 - c2.
  static const U16* getIndices();

private:
  /// Makes room for one more quad of the texture and state (drawing a full batch first, starting a run where
  /// the texture or the state changes) and returns where its vertices go; null for a quad without a texture.
  F32* appendQuad(const TextureHandle& texture, const State& state)
  {
    if (texture.isNull())
      return nullptr;
    if (mQuadCount >= MAX_QUADS)
      flush(true);
    // A new run starts wherever the texture or the state changes, so that no quad is drawn with another quad's
    // texture or blending. The vertices go where they are drawn from at once: a sprite-heavy frame queues
    // thousands of quads, and a second pass over them (or a copy of each quad's texture hold) costs as much
    // again.
    if (mRuns.empty() || mRuns.back().texture.getObject() != texture.getObject() || mRuns.back().state != state)
      startRun(texture, state);
    Run& run = mRuns.back();
    run.vertexCount += 4;
    run.triangleCount += 2;
    return &mVertices[mQuadCount++ * 16];
  }
  void startRun(const TextureHandle& texture, const State& state);
  /// A quad's vertices, written c0, c3, c1, c2.
  static void writeQuad(F32* v, F32 x0, F32 y0, F32 x1, F32 y1, F32 x2, F32 y2, F32 x3, F32 y3, const F32 area[4])
  {
    const F32 left = area[0], top = area[1], right = area[2], bottom = area[3];
    v[0] = x0, v[1] = y0, v[2] = left, v[3] = top;
    v[4] = x3, v[5] = y3, v[6] = left, v[7] = bottom;
    v[8] = x1, v[9] = y1, v[10] = right, v[11] = top;
    v[12] = x2, v[13] = y2, v[14] = right, v[15] = bottom;
  }

  bool mQuadOrder;
  U32 mQuadCount = 0;
  std::vector<Run> mRuns;
  F32 mVertices[MAX_QUADS * 4 * 4];
};
