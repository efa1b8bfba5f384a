/*
 * Gathers textured quads and draws them straight from client memory. addQuad copies a quad into
 * the queue, build turns the queue into interleaved vertices and runs of one texture, and flush
 * calls build and issues the draw calls. The batches share one index list, filled when the first
 * of them is constructed, and one global list, which constructor and destructor keep in step with
 * the living batches for flushAll.
 */
#include "VSX/vsxQuadBatch.h"

#include "core/tVector.h"
#include "platform/GLFunctionTable.h"

namespace {

U16 gIndices[vsxQuadBatch::MAX_INDEXED_QUADS * 6];
bool gIndicesBuilt = false;

// The list is a local static so that it exists as soon as a batch needs it, even one constructed
// before this file's own globals.
Vector<vsxQuadBatch*>& batchList()
{
  static Vector<vsxQuadBatch*> list;
  return list;
}

void buildIndices()
{
  for (U32 k = 0; k < vsxQuadBatch::MAX_INDEXED_QUADS; k++) {
    U16* q = &gIndices[k * 6];
    // Quad k owns vertices 4k to 4k + 3: k = 2 gives 8, 9, 10 and 9, 10, 11. The highest index,
    // 227 * 4 + 3 = 911, fits a U16.
    const U16 base = U16(k * 4);
    q[0] = base;
    q[1] = U16(base + 1);
    q[2] = U16(base + 2);
    q[3] = U16(base + 1);
    q[4] = U16(base + 2);
    q[5] = U16(base + 3);
  }
  gIndicesBuilt = true;
}

} // namespace

vsxQuadBatch::vsxQuadBatch()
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
  if (texture.isNull())
    return false;
  // mVertices has room for MAX_QUADS quads, so the queue must be drawn and emptied before one more
  // goes in; build would otherwise write past the array.
  if (mQuads.size() >= MAX_QUADS)
    flush(true);
  mQuads.emplace_back();
  Quad& quad = mQuads.back();
  for (U32 i = 0; i < 8; i++)
    quad.corners[i] = corners[i];
  quad.texture = texture;
  for (U32 i = 0; i < 4; i++)
    quad.area[i] = area[i];
  return true;
}

bool vsxQuadBatch::build()
{
  mRuns.clear();
  if (mQuads.empty())
    return false;
  // A new run starts wherever the texture changes, so that no quad is drawn with another quad's texture.
  F32* v = mVertices;
  for (U32 i = 0; i < mQuads.size(); i++) {
    const Quad& quad = mQuads[i];
    if (mRuns.empty() || mRuns.back().texture.getObject() != quad.texture.getObject())
      mRuns.push_back(Run{quad.texture, 0, 0});
    const F32 x0 = quad.area[0], y0 = quad.area[1], x1 = quad.area[2], y1 = quad.area[3];
    const F32* c = quad.corners;
    // The order c0, c3, c1, c2 suits the index list: its triangles become c0 c3 c1 and c3 c1 c2,
    // which together cover the quad.
    const F32 vertices[16] = {c[0], c[1], x0, y0, c[6], c[7], x0, y1, c[2], c[3], x1, y0, c[4], c[5], x1, y1};
    for (U32 k = 0; k < 16; k++)
      *v++ = vertices[k];
    mRuns.back().vertexCount += 4;
    mRuns.back().triangleCount += 2;
  }
  return true;
}

void vsxQuadBatch::flush(bool clear)
{
  if (!build())
    return;
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // The indices go straight to glDrawElements; the colour-index array is not used (it takes no unsigned
  // shorts, and indices are no colours).
  U32 firstQuad = 0;
  for (U32 r = 0; r < mRuns.size(); r++) {
    const Run& run = mRuns[r];
    glBindTexture(GL_TEXTURE_2D, run.texture.getGLName());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The shared index list covers a limited number of quads: longer runs are drawn in pieces, each with the
    // arrays pointing at its first vertex.
    const U32 quadCount = run.vertexCount / 4;
    for (U32 done = 0; done < quadCount; done += MAX_INDEXED_QUADS) {
      const U32 count = quadCount - done < MAX_INDEXED_QUADS ? quadCount - done : MAX_INDEXED_QUADS;
      // A quad takes 16 floats, and the indices start at 0 for each piece, so the arrays move
      // instead: firstQuad 10 and done 228 start at float 3808.
      const F32* first = &mVertices[(firstQuad + done) * 16];
      glVertexPointer(2, GL_FLOAT, 16, first);
      glTexCoordPointer(2, GL_FLOAT, 16, first + 2);
      glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, gIndices);
    }
    firstQuad += quadCount;
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  // Without clear the quads stay queued, and the next flush builds and draws them again.
  if (clear) {
    mRuns.clear();
    mQuads.clear();
  }
}

void vsxQuadBatch::flushAll(bool clear)
{
  Vector<vsxQuadBatch*>& list = batchList();
  for (U32 i = 0; i < list.size(); i++)
    list[i]->flush(clear);
}
