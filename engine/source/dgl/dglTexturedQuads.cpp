#include "dgl/dglTexturedQuads.h"

#include "platform/GLFunctionTable.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// Six indices a quad: (c0, c1, c2) and (c0, c2, c3), the cut the GL makes of its own quads, so that the triangles
/// cover exactly the pixels a GL_QUADS quad would, down to the rounding of the texture coordinates. Drawn as
/// indexed triangles the quads skip the driver's own splitting of quads (on the software rasteriser a pass of its
/// own over every vertex).
const U16* quadIndices()
{
  static_assert(DGLTexturedQuads::MAX_QUADS * 4 <= 65536, "the indices are 16-bit");
  static const std::vector<U16> indices = [] {
    std::vector<U16> list(size_t(DGLTexturedQuads::MAX_QUADS) * 6);
    for (U32 quad = 0; quad < DGLTexturedQuads::MAX_QUADS; quad++) {
      const U32 base = quad * 4;
      const U32 cut[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
      for (U32 i = 0; i < 6; i++)
        list[quad * 6 + i] = U16(cut[i]);
    }
    return list;
  }();
  return indices.data();
}

} // namespace

bool DGLTexturedQuads::shortcutsOff()
{
  static const bool off = [] {
    const char* value = std::getenv("VORANT_NO_DRAW_SHORTCUTS");
    return value && std::strcmp(value, "1") == 0;
  }();
  return off;
}

void DGLTexturedQuads::blendFor(const Run& run, bool& blending, bool alphaTested) const
{
  const bool wanted = !run.opaque || !mOpaqueRunsUnblended || shortcutsOff();
  if (wanted == blending)
    return;
  if (wanted) {
    restoreBlending(alphaTested);
  } else {
    glDisable(GL_BLEND);
    if (alphaTested)
      glDisable(GL_ALPHA_TEST);
  }
  blending = wanted;
}

void DGLTexturedQuads::restoreBlending(bool alphaTested)
{
  glEnable(GL_BLEND);
  if (alphaTested)
    glEnable(GL_ALPHA_TEST);
}

void DGLTexturedQuads::add(U32 texture, const F32 corners[8], const F32 coordinates[8], bool opaque)
{
  if (getQuadCount() >= MAX_QUADS)
    flush();
  const U32 first = U32(mVertices.size() / 4);
  if (mRuns.empty() || mRuns.back().texture != texture || mRuns.back().opaque != opaque)
    mRuns.push_back(Run{texture, first, 0, opaque});
  mRuns.back().vertexCount += 4;
  const size_t at = mVertices.size();
  mVertices.resize(at + 16);
  F32* vertex = &mVertices[at];
  for (U32 i = 0; i < 4; i++, vertex += 4) {
    vertex[0] = corners[i * 2];
    vertex[1] = corners[i * 2 + 1];
    vertex[2] = coordinates[i * 2];
    vertex[3] = coordinates[i * 2 + 1];
  }
}

void DGLTexturedQuads::flush()
{
  if (mRuns.empty())
    return;
  // Blending is on as the flush starts whenever opaque runs may go without it. The alpha test, where the caller
  // has it on, passes every fragment of an opaque run (alpha 1): it is off with blending for those runs too.
  bool blending = true;
  const bool alphaTested = mOpaqueRunsUnblended && !shortcutsOff() && glIsEnabled(GL_ALPHA_TEST);
  if (mMode == ImmediateRuns) {
    for (const Run& run : mRuns) {
      blendFor(run, blending, alphaTested);
      glBindTexture(GL_TEXTURE_2D, run.texture);
      glBegin(GL_QUADS);
      for (U32 v = run.firstVertex; v < run.firstVertex + run.vertexCount; v++) {
        const F32* vertex = &mVertices[v * 4];
        glTexCoord2f(vertex[2], vertex[3]);
        glVertex2f(vertex[0], vertex[1]);
      }
      glEnd();
    }
    if (!blending)
      restoreBlending(alphaTested);
    clear();
    return;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 16, mVertices.data());
  glTexCoordPointer(2, GL_FLOAT, 16, mVertices.data() + 2);
  for (const Run& run : mRuns) {
    blendFor(run, blending, alphaTested);
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawElements(GL_TRIANGLES, GLsizei(run.vertexCount / 4 * 6), GL_UNSIGNED_SHORT,
                   quadIndices() + run.firstVertex / 4 * 6);
  }
  if (!blending)
    restoreBlending(alphaTested);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  clear();
}

void DGLTexturedQuads::clear()
{
  mVertices.clear();
  mRuns.clear();
}
