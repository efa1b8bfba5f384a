// Drawing a tile layer: the visible cells of its grid as one quad each (wrapped, flipped, rotated with the layer),
// the editing overlays (custom-data and script icons, the blinking cursor, grid lines), the collision-bounds
// debug overlay, and the moment a cell's script is found due. "onTileScript" is never called in the middle of
// drawing: the call is queued on the map and runs once the frame is over.
// The quads of cells and icons are gathered in walk order and drawn through vertex arrays, one bind and one draw
// call per run of quads on one texture page; they cover the same pixels as one immediate-mode quad each would.
// Two shortcuts give the same pixels for less work: where the layer blends as usual (source alpha, one minus source
// alpha) at full colour alpha, a page whose texels are all opaque is drawn with blending off, as blending would give
// each of its texels' own colour anyway; and where the layer's colour is white, texels replace the colour instead
// of being multiplied by it (by 1).
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/tiles/vsxTileImageMaps.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "VSX/tiles/vsxTileWalk.h"
#include "dgl/dglTexturedQuads.h"
#include "platform/GLFunctionTable.h"

#include <cmath>

bool vsxTileLayerCellOverlaps(const vsxVector* corners, const RectF& area, const vsxVector* areaCornersRotated,
                              const vsxRotationMatrix& inverse);

namespace {

using vsxTileWalk::clampedFloor;
using vsxTileWalk::walkCount;
using vsxTileWalk::wrapIndex;

/// Clips drawing to the inside of a convex quad with one clip plane along each edge, in world units (the view's
/// projection maps them to the window). A quad without area clips nothing away.
void clipToQuad(const vsxVector* quad)
{
  const F64 centreX = (F64(quad[0].x) + F64(quad[2].x)) * 0.5, centreY = (F64(quad[0].y) + F64(quad[2].y)) * 0.5;
  for (U32 i = 0; i < 4; i++) {
    const F64 ax = quad[i].x, ay = quad[i].y, bx = quad[(i + 1) % 4].x, by = quad[(i + 1) % 4].y;
    F64 nx = ay - by, ny = bx - ax;
    const F64 length = std::sqrt(nx * nx + ny * ny);
    if (length > 0.0) {
      nx /= length;
      ny /= length;
    }
    if (nx * (centreX - ax) + ny * (centreY - ay) < 0.0) {
      nx = -nx;
      ny = -ny;
    }
    const GLdouble plane[4] = {nx, ny, 0.0, -(nx * ax + ny * ay)};
    glClipPlane(GL_CLIP_PLANE0 + i, plane);
    glEnable(GL_CLIP_PLANE0 + i);
  }
}

/// The cells' quads, gathered while a layer walks its cells and drawn a run of one texture page at a time: at the
/// end of the walk, and before anything draws by itself in between (an active tile), so the order stays the
/// walk's. Shared by all layers: drawing is on the main thread and a layer never draws inside another's walk.
DGLTexturedQuads& cellQuads()
{
  static DGLTexturedQuads quads;
  return quads;
}

/// Whether the object's blending gives a texel of alpha 1 its own colour exactly: blending on with the usual
/// factors (a factor that is no GL blend factor stands for them, as in setBlendOptions) and colour alpha 1. The
/// texture environment modulates, so a fragment's alpha is the texel's times the colour's.
bool blendingKeepsOpaqueTexels(const vsxSceneObject& object)
{
  if (!object.getBlendingEnabled() || object.getBlendColor().alpha != 1.0f)
    return false;
  const S32 source = object.getSrcBlendFactor(), destination = object.getDstBlendFactor();
  const bool usualSource = !vsxSceneObject::getSrcBlendFactorName(source)[0] || source == GL_SRC_ALPHA;
  const bool usualDestination =
      !vsxSceneObject::getDstBlendFactorName(destination)[0] || destination == GL_ONE_MINUS_SRC_ALPHA;
  return usualSource && usualDestination;
}

/// The texture environment for the layer's cells: GL_MODULATE multiplies each texel by the colour setBlendOptions
/// gave, which leaves it as it is when that colour is white; GL_REPLACE then does the same with less work.
void setCellTextureEnvironment(const vsxSceneObject& object)
{
  const ColorF& colour = object.getBlendColor();
  const bool white = !object.getBlendingEnabled() ||
                     (colour.red == 1.0f && colour.green == 1.0f && colour.blue == 1.0f && colour.alpha == 1.0f);
  const bool replace = white && !DGLTexturedQuads::shortcutsOff();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replace ? GL_REPLACE : GL_MODULATE);
}

void queueQuad(U32 texture, const vsxVector* corners, const vsxTileFrameArea& area, bool flipX, bool flipY)
{
  const F32 left = flipX ? area.right : area.left, right = flipX ? area.left : area.right;
  const F32 top = flipY ? area.bottom : area.top, bottom = flipY ? area.top : area.bottom;
  const F32 points[8] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                         corners[2].x, corners[2].y, corners[3].x, corners[3].y};
  const F32 coordinates[8] = {left, top, right, top, right, bottom, left, bottom};
  cellQuads().add(texture, points, coordinates, area.opaque);
}

} // namespace

void vsxTileLayer::renderTile(vsxTileObject* cell, const vsxVector* corners, const RectF& viewPort,
                              const RectF& viewIntersection)
{
  vsxTileMap::cRootTileNode* node = cell->tileNode;
  if (node->type == VSX_TILE_ACTIVE) {
    if (vsxActiveTile* tile = static_cast<vsxTileMap::cActiveTileNode*>(node)->activeTile) {
      // An active tile draws by itself: what the walk gathered so far goes first.
      cellQuads().flush();
      tile->renderTile(viewPort, viewIntersection, corners);
      // It may leave colour, blending and texturing as it likes (a test tile ends in white): the cells after it
      // are the layer's and draw in the layer's own state again, its tint and translucency included.
      restoreCellState();
    }
    return;
  }
  SimObject* imageMap = nullptr;
  U32 frame = 0;
  if (node->type == VSX_TILE_STATIC) {
    imageMap = static_cast<vsxTileMap::cStaticTileNode*>(node)->imageMap;
    frame = static_cast<vsxTileMap::cStaticTileNode*>(node)->frame;
  }
  vsxTileFrameArea area;
  U32 texture = 0;
  const bool found =
      node->type == VSX_TILE_ANIMATED
          ? vsxGetTileAnimationFrame(static_cast<vsxTileMap::cAnimationTileNode*>(node)->controller, texture, area)
          : imageMap && vsxGetTileImageFrame(imageMap, frame, texture, area);
  if (found)
    queueQuad(texture, corners, area, cell->flipX, cell->flipY);
}

void vsxTileLayer::renderIcon(U32 frame, const vsxVector* corners)
{
  SimObject* icons = mTileIconImageMap;
  vsxTileFrameArea area;
  U32 texture = 0;
  if (icons && vsxGetTileImageFrame(icons, frame, texture, area))
    queueQuad(texture, corners, area, false, false);
}

void vsxTileLayer::renderCellExtras(vsxTileObject* cell, U32 wx, U32 wy, const vsxVector* corners, F32 rotation,
                                    bool debug)
{
  const vsxVector midTop = (corners[0] + corners[1]) * 0.5f, midLeft = (corners[0] + corners[3]) * 0.5f;
  const vsxVector midRight = (corners[1] + corners[2]) * 0.5f, centre = (corners[0] + corners[2]) * 0.5f;
  if (cell->customData && cell->customData[0] && mCustomIconActive) {
    const vsxVector quarter[4] = {midTop, corners[1], midRight, centre};
    renderIcon(0, quarter);
  }
  if (cell->script && cell->script[0]) {
    if (!cell->scriptActioned) {
      cell->scriptActioned = true;
      if (mTileMap)
        mTileMap->queueTileScript(this, S32(wx), S32(wy), cell->script);
    }
    if (mScriptIconActive) {
      const vsxVector quarter[4] = {corners[0], midTop, centre, midLeft};
      renderIcon(1, quarter);
    }
  }
  if (cell->collisionActive && debug) {
    cell->physics.setPosition(centre);
    cell->physics.setRotation(rotation);
    mDebugCollisionList.push_back(&cell->physics);
  }
}

void vsxTileLayer::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph || !mCells)
    return;
  SimObjectPtr<vsxTileLayer> alive = this;
  if (!graph->getRenderingWindow())
    renderStretched();
  else if (mIsZero(getRenderRotation()))
    renderAxisAligned(viewPort, viewIntersection);
  else
    renderRotated(viewPort, viewIntersection);
  if (!alive.isNull() && graph->getRenderingWindow())
    Parent::renderObject(viewPort, viewIntersection);
}

void vsxTileLayer::renderStretched()
{
  // Without a scene window the whole grid is stretched over the layer's box.
  const RectF& box = getWorldClipRectangle();
  const F32 cellW = box.extent.x / F32(mTileCountX), cellH = box.extent.y / F32(mTileCountY);
  glEnable(GL_TEXTURE_2D);
  setBlendOptions();
  setCellTextureEnvironment(*this);
  cellQuads().setOpaqueRunsUnblended(blendingKeepsOpaqueTexels(*this));
  const RectF none;
  for (U32 y = 0; y < mTileCountY; y++)
    for (U32 x = 0; x < mTileCountX; x++)
      if (vsxTileObject* cell = mCells[x + y * mTileCountX]) {
        const vsxVector p0(box.point.x + F32(x) * cellW, box.point.y + F32(y) * cellH);
        const vsxVector corners[4] = {p0, p0 + vsxVector(cellW, 0), p0 + vsxVector(cellW, cellH),
                                      p0 + vsxVector(0, cellH)};
        renderTile(cell, corners, none, none);
      }
  cellQuads().flush();
  cellQuads().setOpaqueRunsUnblended(false);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_2D);
}

/// A walk over the cells of the grid that a view may show: the first cell's logical (unwrapped) column and row,
/// how many columns and rows follow, the first cell's top-left corner (P0) and the steps from one cell to the next
/// along a row and down a column. Axis-aligned, the steps are the tile size along x and y; turned, they follow the
/// layer's axes.
struct vsxTileLayer::CellWalk
{
  S64 startCol = 0, startRow = 0;
  U32 columns = 0, rows = 0;
  vsxVector origin, stepX, stepY;
  bool debug = false, cursorShown = false;
  /// Turned, the walk covers the whole extent of the layer and draws only the cells that touch the visible part:
  /// its corners turned into the layer's axes, and the inverse of the layer's rotation.
  bool testVisibility = false;
  vsxVector areaCorners[4];
  vsxRotationMatrix inverse;
};

void vsxTileLayer::restoreCellState()
{
  setBlendOptions();
  cellQuads().setOpaqueRunsUnblended(blendingKeepsOpaqueTexels(*this));
  glEnable(GL_TEXTURE_2D);
  setCellTextureEnvironment(*this);
}

void vsxTileLayer::beginCells(CellWalk& walk)
{
  walk.debug = ((mDebugMask | (getSceneGraph() ? getSceneGraph()->getDebugMask() : 0)) & 0x20) != 0;
  walk.cursorShown = mCursorIconActive && mCursorVisible && static_cast<SimObject*>(mTileIconImageMap);
  restoreCellState();
  mDebugCollisionList.clear();
}

void vsxTileLayer::renderCells(const CellWalk& walk, const RectF& viewPort, const RectF& viewIntersection)
{
  // Rows and columns count up from the logical start; the wrapped indices return to 0 at the counts. Without
  // wrapping, logical cells outside the grid are skipped.
  U32 wr = wrapIndex(walk.startRow, mTileCountY);
  for (U32 r = 0; r < walk.rows && !isDeleted(); r++, wr = (wr + 1 == mTileCountY) ? 0 : wr + 1) {
    const S64 row = walk.startRow + r;
    if (!mWrapY && (row < 0 || row >= S64(mTileCountY)))
      continue;
    U32 wc = wrapIndex(walk.startCol, mTileCountX);
    for (U32 c = 0; c < walk.columns; c++, wc = (wc + 1 == mTileCountX) ? 0 : wc + 1) {
      const S64 col = walk.startCol + c;
      if (!mWrapX && (col < 0 || col >= S64(mTileCountX)))
        continue;
      renderCell(walk, c, r, wc, wr, viewPort, viewIntersection);
    }
  }
}

void vsxTileLayer::renderCell(const CellWalk& walk, U32 c, U32 r, U32 wc, U32 wr, const RectF& viewPort,
                              const RectF& viewIntersection)
{
  const vsxVector p0 = walk.origin + walk.stepX * F32(c) + walk.stepY * F32(r);
  const vsxVector corners[4] = {p0, p0 + walk.stepX, p0 + walk.stepX + walk.stepY, p0 + walk.stepY};
  const bool visible =
      !walk.testVisibility || vsxTileLayerCellOverlaps(corners, viewIntersection, walk.areaCorners, walk.inverse);
  if (visible)
    if (vsxTileObject* cell = mCells ? mCells[wc + wr * mTileCountX] : nullptr) {
      renderTile(cell, corners, viewPort, viewIntersection);
      renderCellExtras(cell, wc, wr, corners, getRenderRotation(), walk.debug);
    }
  // The cursor shows at its own logical cell only, not on the wrapped copies, and also on an empty cell.
  if (walk.cursorShown && walk.startCol + c == mCursorX && walk.startRow + r == mCursorY)
    renderIcon(3, corners);
}

void vsxTileLayer::endCells(const CellWalk& walk)
{
  cellQuads().flush();
  cellQuads().setOpaqueRunsUnblended(false);
  // What draws next finds the environment every drawing sets up.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  if (mGridActive) {
    // One line along each visible column and row from the first cell's corner; none closes the far edges.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(0, 0, 0.5f, 1);
    glBegin(GL_LINES);
    for (U32 i = 0; i < walk.columns; i++) {
      const vsxVector a = walk.origin + walk.stepX * F32(i), b = a + walk.stepY * F32(walk.rows);
      glVertex2f(a.x, a.y);
      glVertex2f(b.x, b.y);
    }
    for (U32 j = 0; j < walk.rows; j++) {
      const vsxVector a = walk.origin + walk.stepY * F32(j), b = a + walk.stepX * F32(walk.columns);
      glVertex2f(a.x, a.y);
      glVertex2f(b.x, b.y);
    }
    glEnd();
  }
  if (walk.debug) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(0, 1, 0, 1);
    for (vsxPhysics* physics : mDebugCollisionList)
      physics->renderCollisionBounds();
    mDebugCollisionList.clear();
  }
  glColor4f(1, 1, 1, 1);
  glDisable(GL_TEXTURE_2D);
}

void vsxTileLayer::renderAxisAligned(const RectF& viewPort, const RectF& viewIntersection)
{
  // Drawing is clipped to the layer's own box with clip planes around the part of the view that shows it.
  const RectF& box = getWorldClipRectangle();
  RectF clip = viewIntersection;
  if (!clip.intersect(box))
    return;
  CellWalk walk;
  beginCells(walk);

  // The clip plane: in world units, the projection of the view already maps them to the window.
  GLdouble planes[4][4] = {{1, 0, 0, -F64(clip.point.x)},
                           {-1, 0, 0, F64(clip.point.x + clip.extent.x)},
                           {0, 1, 0, -F64(clip.point.y)},
                           {0, -1, 0, F64(clip.point.y + clip.extent.y)}};
  for (U32 i = 0; i < 4; i++) {
    glClipPlane(GL_CLIP_PLANE0 + i, planes[i]);
    glEnable(GL_CLIP_PLANE0 + i);
  }

  // Only the cells under the visible part are walked, starting with the one its top-left corner falls in.
  const RectF& area = viewIntersection;
  const vsxVector minimum = getWorldClipMin();
  const F32 colF = (area.point.x - minimum.x + mRenderPan.x) / mTileSizeX;
  const F32 rowF = (area.point.y - minimum.y + mRenderPan.y) / mTileSizeY;
  walk.startCol = clampedFloor(colF);
  walk.startRow = clampedFloor(rowF);
  const F32 offX = F32(F64(colF) - std::floor(F64(colF))) * mTileSizeX;
  const F32 offY = F32(F64(rowF) - std::floor(F64(rowF))) * mTileSizeY;
  walk.columns = walkCount((area.extent.x + offX) / mTileSizeX);
  walk.rows = walkCount((area.extent.y + offY) / mTileSizeY);
  walk.origin = vsxVector(area.point.x - offX, area.point.y - offY);
  walk.stepX = vsxVector(mTileSizeX, 0);
  walk.stepY = vsxVector(0, mTileSizeY);

  renderCells(walk, viewPort, viewIntersection);
  endCells(walk);
  for (U32 i = 0; i < 4; i++)
    glDisable(GL_CLIP_PLANE0 + i);
}

void vsxTileLayer::renderRotated(const RectF& viewPort, const RectF& viewIntersection)
{
  CellWalk walk;
  beginCells(walk);

  // The layer's axes from its world quad; the whole extent is walked from the cell the pan puts at its corner.
  // Drawing is clipped to the quad, as the axis-aligned renderer clips to the box: a panned layer's partly shown
  // cells (and its grid lines) do not spill out of it.
  const vsxVector* quad = getWorldQuad();
  clipToQuad(quad);
  vsxVector eX = quad[1] - quad[0], eY = quad[3] - quad[0];
  const F32 colF = mRenderPan.x / mTileSizeX, rowF = mRenderPan.y / mTileSizeY;
  walk.startCol = clampedFloor(colF);
  walk.startRow = clampedFloor(rowF);
  const F32 fracX = F32(F64(colF) - std::floor(F64(colF))), fracY = F32(F64(rowF) - std::floor(F64(rowF)));
  const F32 offX = fracX * mTileSizeX, offY = fracY * mTileSizeY;
  walk.columns = walkCount((eX.len() + offX + 0.5f) / mTileSizeX);
  walk.rows = walkCount((eY.len() + offY + 0.5f) / mTileSizeY);
  if (mIsZero(offX) && walk.columns)
    walk.columns--;
  if (mIsZero(offY) && walk.rows)
    walk.rows--;
  walk.stepX = eX.len() > 0.0f ? eX * (mTileSizeX / eX.len()) : vsxVector(0, 0);
  walk.stepY = eY.len() > 0.0f ? eY * (mTileSizeY / eY.len()) : vsxVector(0, 0);
  walk.origin = quad[0] - (walk.stepX * fracX + walk.stepY * fracY);

  walk.testVisibility = true;
  walk.inverse = vsxRotationMatrix(getRenderRotation()).transpose();
  const RectF& area = viewIntersection;
  walk.areaCorners[0] = vsxVector(area.point.x, area.point.y).mulMatrix(walk.inverse);
  walk.areaCorners[1] = vsxVector(area.point.x + area.extent.x, area.point.y).mulMatrix(walk.inverse);
  walk.areaCorners[2] = vsxVector(area.point.x + area.extent.x, area.point.y + area.extent.y).mulMatrix(walk.inverse);
  walk.areaCorners[3] = vsxVector(area.point.x, area.point.y + area.extent.y).mulMatrix(walk.inverse);

  renderCells(walk, viewPort, viewIntersection);
  endCells(walk);
  for (U32 i = 0; i < 4; i++)
    glDisable(GL_CLIP_PLANE0 + i);
}
