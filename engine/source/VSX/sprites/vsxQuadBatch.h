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
    bool operator==(const State& other) const;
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
  bool mQuadOrder;
  U32 mQuadCount = 0;
  std::vector<Run> mRuns;
  F32 mVertices[MAX_QUADS * 4 * 4];
};
