#include "VSX/sprites/vsxQuadBatch.h"

#include "VSX/sprites/vsxSpriteProgram.h"

#include "core/tVector.h"
#include "platform/GLFunctionTable.h"

#include <cstring>

namespace {

U16 gIndices[vsxQuadBatch::MAX_INDEXED_QUADS * 6];
// A quad cut the way the GL cuts its own quads, (c0, c1, c2) and (c0, c2, c3): drawn this way a batched quad gives
// exactly the pixels of an immediate-mode GL_QUADS quad, down to the rounding of the texture coordinates of
// rotated quads (the other diagonal differs in a few pixels).
U16 gQuadOrderIndices[vsxQuadBatch::MAX_INDEXED_QUADS * 6];
bool gIndicesBuilt = false;
DGLStateCache gStateCache;
bool gSpriteBatching = true;

Vector<vsxQuadBatch*>& batchList()
{
  static Vector<vsxQuadBatch*> list;
  return list;
}

void buildIndices()
{
  for (U32 k = 0; k < vsxQuadBatch::MAX_INDEXED_QUADS; k++) {
    U16* q = &gIndices[k * 6];
    const U16 base = U16(k * 4);
    q[0] = base;
    q[1] = U16(base + 1);
    q[2] = U16(base + 2);
    q[3] = U16(base + 1);
    q[4] = U16(base + 2);
    q[5] = U16(base + 3);
    // Vertices are written c0, c3, c1, c2.
    U16* o = &gQuadOrderIndices[k * 6];
    o[0] = base;
    o[1] = U16(base + 2);
    o[2] = U16(base + 3);
    o[3] = base;
    o[4] = U16(base + 3);
    o[5] = U16(base + 1);
  }
  gIndicesBuilt = true;
}

/// Exactly opaque white: the one colour that modulation leaves every texel as it is.
bool isWhite(const F32 color[4])
{
  return color[0] == 1.0f && color[1] == 1.0f && color[2] == 1.0f && color[3] == 1.0f;
}

} // namespace

vsxQuadBatch::vsxQuadBatch(bool quadOrder) : mQuadOrder(quadOrder)
{
  if (!gIndicesBuilt)
    buildIndices();
  batchList().push_back(this);
}

vsxQuadBatch::~vsxQuadBatch()
{
  Vector<vsxQuadBatch*>& list = batchList();
  for (U32 i = 0; i < list.size(); i++)
    if (list[i] == this) {
      list.erase(i);
      break;
    }
}

const U16* vsxQuadBatch::getIndices() { return gIndices; }

bool vsxQuadBatch::addQuad(const F32 corners[8], const TextureHandle& texture, const F32 area[4])
{
  return addQuad(corners, texture, area, State());
}

bool vsxQuadBatch::addQuad(const F32 corners[8], const TextureHandle& texture, const F32 area[4], const State& state)
{
  F32* v = appendQuad(texture, state);
  if (!v)
    return false;
  const F32* c = corners;
  writeQuad(v, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], area);
  return true;
}

void vsxQuadBatch::startRun(const TextureHandle& texture, const State& state)
{
  mRuns.push_back(Run{texture, 0, 0, state});
}

void vsxQuadBatch::flush(bool clear)
{
  if (!build())
    return;
  // Runs differ in texture or state, but rarely in all of it: the cache sends only what changes from run to run.
  // It starts from nothing, since anything may have drawn since the last flush.
  DGLStateCache& gl = gStateCache;
  gl.reset();
  gl.setTexture2D(true);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // The indices go straight to glDrawElements; the colour-index array is not used (it takes no unsigned
  // shorts, and indices are no colours).
  U32 firstQuad = 0;
  for (U32 r = 0; r < mRuns.size(); r++) {
    const Run& run = mRuns[r];
    const State& state = run.state;
    gl.setBlend(state.blend);
    if (state.blend)
      gl.setBlendFunc(GLenum(state.sourceFactor), GLenum(state.destinationFactor));
    gl.setColor(state.color[0], state.color[1], state.color[2], state.color[3]);
    // Bound at every change of texture object (runs of one texture in other states share the binding).
    if (r == 0 || run.texture.getObject() != mRuns[r - 1].texture.getObject())
      glBindTexture(GL_TEXTURE_2D, run.texture.getGLName());
    // In white, modulating gives back the texel unchanged, whatever the texture's format: replacing gives the
    // same pixels, and a software rasteriser shades it with a cheaper per-pixel program (about a tenth less
    // work a pixel under Mesa's llvmpipe). Cheaper still is a GLSL program that only samples the texture, where
    // the context has one; other colours modulate through fixed function.
    const bool white = isWhite(state.color);
    if (!mQuadOrder || !white || !vsxSpriteProgram::use()) {
      vsxSpriteProgram::release();
      gl.setTexEnvMode(white ? GL_REPLACE : GL_MODULATE);
    }
    // The shared index list covers a limited number of quads: longer runs are drawn in pieces, each with the
    // arrays pointing at its first vertex.
    const U32 quadCount = run.vertexCount / 4;
    for (U32 done = 0; done < quadCount; done += MAX_INDEXED_QUADS) {
      const U32 count = quadCount - done < MAX_INDEXED_QUADS ? quadCount - done : MAX_INDEXED_QUADS;
      const F32* first = &mVertices[(firstQuad + done) * 16];
      glVertexPointer(2, GL_FLOAT, 16, first);
      glTexCoordPointer(2, GL_FLOAT, 16, first + 2);
      glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, mQuadOrder ? gQuadOrderIndices : gIndices);
    }
    firstQuad += quadCount;
  }
  // Whatever draws next expects fixed function and the usual modulation.
  vsxSpriteProgram::release();
  gl.setTexEnvMode(GL_MODULATE);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  if (clear) {
    mRuns.clear();
    mQuadCount = 0;
  }
}

void vsxQuadBatch::flushAll(bool clear)
{
  Vector<vsxQuadBatch*>& list = batchList();
  for (U32 i = 0; i < list.size(); i++)
    list[i]->flush(clear);
}

bool vsxQuadBatch::anyPending()
{
  Vector<vsxQuadBatch*>& list = batchList();
  for (U32 i = 0; i < list.size(); i++)
    if (list[i]->mQuadCount > 0)
      return true;
  return false;
}

vsxQuadBatch& vsxQuadBatch::getSpriteBatch()
{
  static vsxQuadBatch batch(true);
  return batch;
}

bool vsxQuadBatch::getSpriteBatching() { return gSpriteBatching; }

void vsxQuadBatch::setSpriteBatching(bool batching)
{
  if (!batching)
    flushAll(true);
  gSpriteBatching = batching;
}

const DGLStateCache& vsxQuadBatch::getStateCache() { return gStateCache; }
