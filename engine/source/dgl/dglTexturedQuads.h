// Textured quads gathered in drawing order and drawn with vertex arrays: one texture bind and one draw call for
// each run of consecutive quads that share a texture, instead of one immediate-mode quad (and bind) each.
//
// The quads reach the GL in the order they were added, with exactly the corners and texture coordinates they were
// given, each as two indexed triangles cut as the GL cuts its own quads, so they cover the same pixels with the
// same colours as immediate-mode quads would.
// Everything else the drawing needs (texturing enabled, blending, colour, texture environment, clipping) is the
// caller's, set before the flush and left alone by it, with one exception the caller asks for: where its blending
// leaves opaque texels exactly as they are (the usual alpha blending at full colour alpha), runs of opaque textures
// are drawn with blending and the alpha test off, which gives the same pixels for less work. The texture names
// must stay valid until the flush: a user flushes before anything it does not control draws, and before it lets
// go of the textures.
#pragma once

#include "platform/types.h"

#include <vector>

class DGLTexturedQuads
{
public:
  /// How a flush hands the quads over: from vertex arrays (one draw call a run), or as one immediate-mode
  /// GL_QUADS block a run (still one bind a run, for users with few quads a frame).
  enum DrawMode
  {
    VertexArrays,
    ImmediateRuns
  };
  explicit DGLTexturedQuads(DrawMode mode = VertexArrays) : mMode(mode) {}

  /// Quads held before add() draws what it holds by itself, so that a huge walk needs no huge buffer.
  static constexpr U32 MAX_QUADS = 4096;

  /// Queues one quad shown with the texture of that GL name (0 draws with no texture object bound, as a plain
  /// bind of 0 would): corners c0..c3 in order around it as (x, y) pairs, and the (u, v) of each corner.
  /// `opaque`: every texel of the texture has alpha 1 (TextureHandle::isOpaque).
  void add(U32 texture, const F32 corners[8], const F32 coordinates[8], bool opaque = false);

  /// While set, runs of opaque textures are drawn with GL_BLEND off (and GL_ALPHA_TEST off, where it is on), and
  /// both are switched back on for the others and after the flush. Set it only while blending is on with a blend
  /// function and colour under which a texel of alpha 1 gives exactly its own colour (source alpha, one minus
  /// source alpha; colour alpha 1), and while an alpha test, if on, passes a fragment of alpha 1.
  void setOpaqueRunsUnblended(bool unblended) { mOpaqueRunsUnblended = unblended; }
  bool getOpaqueRunsUnblended() const { return mOpaqueRunsUnblended; }

  /// With VORANT_NO_DRAW_SHORTCUTS=1 in the environment quads are drawn exactly in the state their callers set up
  /// (every run blends, textures are modulated by a white colour), so that the pictures can be compared with
  /// those drawn with the shortcuts that give the same pixels for less work.
  static bool shortcutsOff();

  /// Draws the queued quads and empties the list; no GL call at all when it is empty.
  void flush();
  /// Forgets the queued quads without drawing them.
  void clear();

  bool isEmpty() const { return mRuns.empty(); }
  U32 getQuadCount() const { return U32(mVertices.size() / 16); }
  /// Runs of consecutive quads sharing a texture: what one flush binds and draws.
  U32 getRunCount() const { return U32(mRuns.size()); }

private:
  struct Run
  {
    U32 texture;
    U32 firstVertex;
    U32 vertexCount;
    bool opaque;
  };

  /// Whether a run is drawn with blending on: switches GL_BLEND (and GL_ALPHA_TEST with it, when the caller had
  /// it on) when it must change, `blending` holding its state.
  void blendFor(const Run& run, bool& blending, bool alphaTested) const;
  /// Blending (and the alpha test, when the caller had it on) back on after a flush that ended unblended.
  static void restoreBlending(bool alphaTested);

  DrawMode mMode;
  bool mOpaqueRunsUnblended = false;
  /// x, y, u, v for each vertex, four vertices a quad. Kept between flushes: drawing a frame allocates nothing
  /// once the list has grown to the frame's size.
  std::vector<F32> mVertices;
  std::vector<Run> mRuns;
};
