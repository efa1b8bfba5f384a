// Batched textured quads: quads of world-space corners and texture areas are gathered between two flushes and
// drawn with client-side vertex arrays and one shared index list, one draw call per run of quads that share a
// texture. Every batch registers itself in a global list, and the scene graph flushes all of them after each layer
// it draws, so batched quads keep the layer order.
#pragma once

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

  /// One quad: its corners c0..c3 in order around the quad (x, y pairs, world units), the texture and the area
  /// of the texture (x0, y0, x1, y1 in texture coordinates) it shows.
  struct Quad
  {
    F32 corners[8];
    TextureHandle texture;
    F32 area[4];
  };

  /// A stretch of consecutive quads with one texture.
  struct Run
  {
    TextureHandle texture;
    U32 vertexCount;
    U32 triangleCount;
  };

  vsxQuadBatch();
  virtual ~vsxQuadBatch();
  vsxQuadBatch(const vsxQuadBatch&) = delete;
  vsxQuadBatch& operator=(const vsxQuadBatch&) = delete;

  /// Queues a quad; a quad without a texture is refused (false). A full batch draws and empties itself first.
  bool addQuad(const F32 corners[8], const TextureHandle& texture, const F32 area[4]);
  U32 getQuadCount() const { return mQuads.size(); }

  /// Writes the vertices and the runs of the queued quads; false when there is none.
  bool build();
  /// Draws the queued quads; with clear, the batch is emptied afterwards. Nothing at all for an empty batch.
  void flush(bool clear);
  const std::vector<Run>& getRuns() const { return mRuns; }
  /// The vertex of index i written by the last build: x, y, u, v.
  const F32* getVertex(U32 i) const { return &mVertices[i * 4]; }

  /// flush(clear) on every batch, in the order they were made.
  static void flushAll(bool clear);
  /// The shared index list: six indices per quad, two triangles over the edge c1 - c2.
  static const U16* getIndices();

private:
  std::vector<Quad> mQuads;
  std::vector<Run> mRuns;
  F32 mVertices[MAX_QUADS * 4 * 4];
};
