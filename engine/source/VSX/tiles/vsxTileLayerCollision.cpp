// Tile layers in collision: a layer only receives, and hands the colliding object the bodies of the
// collision-active cells under the area it sweeps, each placed at its cell at most once per scene tick. Also the
// layer-wide collision polygon cut into per-cell polygons, picking a cell at a world point, and the collision
// summary of a cell for scripts.
#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectMethods.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "VSX/tiles/vsxTilePolygonCut.h"
#include "VSX/tiles/vsxTileWalk.h"
#include "platform/platformStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using vsxTileWalk::clampedFloor;
using vsxTileWalk::walkCount;
using vsxTileWalk::wrapIndex;

/// A cell offset from a distance in tiles, held inside what an S64 holds.
S64 cellOffset(F32 tiles)
{
  if (!(tiles > -1e15f))
    return S64(-1e15);
  return tiles < 1e15f ? S64(tiles) : S64(1e15);
}

F32 cross(const vsxVector& a, const vsxVector& b) { return a.x * b.y - a.y * b.x; }

/// Where a walk over the grid starts: the first logical cell, its wrapped index and the fraction of it cut off.
struct GridStart
{
  S64 startCol = 0, startRow = 0;
  U32 wrapCol = 0, wrapRow = 0;
  F32 fracX = 0, fracY = 0;
};

GridStart gridStart(F32 colF, F32 rowF, U32 countX, U32 countY)
{
  GridStart g;
  const F64 col = std::floor(F64(colF)), row = std::floor(F64(rowF));
  // A pan beyond any index a walk could reach is held at the edge of that range.
  g.startCol = clampedFloor(colF);
  g.startRow = clampedFloor(rowF);
  g.fracX = F32(F64(colF) - col);
  g.fracY = F32(F64(rowF) - row);
  g.wrapCol = wrapIndex(g.startCol, countX);
  g.wrapRow = wrapIndex(g.startRow, countY);
  return g;
}

/// Walks `rows` x `columns` cells from a grid start, row by row: indices wrap around the grid, rows and columns
/// past an unwrapped grid's edge are passed by, and visit(c, r, cell) is called for each cell that collides.
template <typename Visit>
void walkCollisionCells(vsxTileObject* const* cells, U32 countX, U32 countY, bool wrapX, bool wrapY,
                        const GridStart& g, U32 columns, U32 rows, Visit visit)
{
  U32 wr = g.wrapRow;
  for (U32 r = 0; r < rows; r++, wr = (wr + 1 == countY) ? 0 : wr + 1) {
    const S64 row = g.startRow + r;
    if (!wrapY && (row < 0 || row >= S64(countY)))
      continue;
    U32 wc = g.wrapCol;
    for (U32 c = 0; c < columns; c++, wc = (wc + 1 == countX) ? 0 : wc + 1) {
      const S64 col = g.startCol + c;
      if (!wrapX && (col < 0 || col >= S64(countX)))
        continue;
      vsxTileObject* cell = cells[wc + wr * countX];
      if (cell && cell->collisionActive)
        visit(c, r, cell);
    }
  }
}

bool pointInRect(const vsxVector& p, const RectF& r)
{
  return p.x >= r.point.x && p.x <= r.point.x + r.extent.x && p.y >= r.point.y && p.y <= r.point.y + r.extent.y;
}

/// Whether segments a-b and c-d cross (touching counts).
bool segmentsCross(const vsxVector& a, const vsxVector& b, const vsxVector& c, const vsxVector& d)
{
  const vsxVector r = b - a, s = d - c;
  const F32 denominator = cross(r, s);
  if (mIsZero(denominator))
    return false;
  const F32 t = cross(c - a, s) / denominator, u = cross(c - a, r) / denominator;
  return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

} // namespace

bool vsxTileLayerCellOverlaps(const vsxVector* corners, const RectF& area, const vsxVector* areaCornersRotated,
                              const vsxRotationMatrix& inverse);

/// The overlap test of a rotated cell against an axis-aligned rectangle: a cell corner inside it, else a cell
/// edge crossing one of its edges, else a corner of the rectangle (turned into the layer's axes) inside the box
/// the cell's P0 and P2 span in those axes.
bool vsxTileLayerCellOverlaps(const vsxVector* corners, const RectF& area, const vsxVector* areaCornersRotated,
                              const vsxRotationMatrix& inverse)
{
  for (U32 i = 0; i < 4; i++)
    if (pointInRect(corners[i], area))
      return true;
  const vsxVector rect[4] = {
      vsxVector(area.point.x, area.point.y), vsxVector(area.point.x + area.extent.x, area.point.y),
      vsxVector(area.point.x + area.extent.x, area.point.y + area.extent.y),
      vsxVector(area.point.x, area.point.y + area.extent.y)};
  for (U32 i = 0; i < 4; i++)
    for (U32 j = 0; j < 4; j++)
      if (segmentsCross(corners[i], corners[(i + 1) % 4], rect[j], rect[(j + 1) % 4]))
        return true;
  const vsxVector p0 = corners[0].mulMatrix(inverse), p2 = corners[2].mulMatrix(inverse);
  const F32 minX = p0.x < p2.x ? p0.x : p2.x, maxX = p0.x < p2.x ? p2.x : p0.x;
  const F32 minY = p0.y < p2.y ? p0.y : p2.y, maxY = p0.y < p2.y ? p2.y : p0.y;
  for (U32 i = 0; i < 4; i++) {
    const vsxVector& q = areaCornersRotated[i];
    if (q.x >= minX && q.x <= maxX && q.y >= minY && q.y <= maxY)
      return true;
  }
  return false;
}

// ---- gathering --------------------------------------------------------------------------------------------------

Vector<vsxPhysics*>& vsxTileLayer::getCollisionAreaPhysics(const RectF& sweptArea, Vector<vsxPhysics*>& scratch)
{
  // The list is the caller's scratch list: the layer's own list holds its own body, which never collides.
  Vector<vsxPhysics*>& list = scratch;
  list.clear();
  if (!mCells)
    return list;
  RectF area = sweptArea;
  if (!area.intersect(getWorldClipRectangle()))
    return list;
  const U32 tick = getSceneGraph() ? getSceneGraph()->getTickCounter() : 0;

  if (mIsZero(getRotation())) {
    const vsxVector minimum = getWorldClipMin();
    const GridStart g = gridStart((area.point.x - minimum.x + mPanX) / mTileSizeX,
                                  (area.point.y - minimum.y + mPanY) / mTileSizeY, mTileCountX, mTileCountY);
    const F32 offX = g.fracX * mTileSizeX, offY = g.fracY * mTileSizeY;
    const U32 columns = walkCount((area.extent.x + offX) / mTileSizeX);
    const U32 rows = walkCount((area.extent.y + offY) / mTileSizeY);
    const vsxVector first(area.point.x - offX, area.point.y - offY);
    walkCollisionCells(mCells, mTileCountX, mTileCountY, mWrapX, mWrapY, g, columns, rows,
                       [&](U32 c, U32 r, vsxTileObject* cell) {
                         if (cell->collisionStamp != tick) {
                           cell->collisionStamp = tick;
                           cell->physics.setPosition(vsxVector(first.x + F32(c) * mTileSizeX + mTileSizeX * 0.5f,
                                                               first.y + F32(r) * mTileSizeY + mTileSizeY * 0.5f));
                           cell->physics.setRotation(0.0f);
                         }
                         list.push_back(&cell->physics);
                       });
    return list;
  }

  // Rotated: walk the whole grid extent in the layer's own axes and test each cell against the area.
  const vsxVector* quad = getWorldQuad();
  vsxVector eX = quad[1] - quad[0], eY = quad[3] - quad[0];
  const GridStart g = gridStart(mPanX / mTileSizeX, mPanY / mTileSizeY, mTileCountX, mTileCountY);
  const F32 offX = g.fracX * mTileSizeX, offY = g.fracY * mTileSizeY;
  U32 columns = walkCount((eX.len() + offX + 0.5f) / mTileSizeX);
  U32 rows = walkCount((eY.len() + offY + 0.5f) / mTileSizeY);
  if (mIsZero(offX) && columns)
    columns--;
  if (mIsZero(offY) && rows)
    rows--;
  eX = eX.len() > 0.0f ? eX * (mTileSizeX / eX.len()) : vsxVector(0, 0);
  eY = eY.len() > 0.0f ? eY * (mTileSizeY / eY.len()) : vsxVector(0, 0);
  const vsxVector origin = quad[0] - (eX * g.fracX + eY * g.fracY);
  const vsxRotationMatrix inverse = vsxRotationMatrix(getRotation()).transpose();
  const vsxVector areaCorners[4] = {
      vsxVector(area.point.x, area.point.y).mulMatrix(inverse),
      vsxVector(area.point.x + area.extent.x, area.point.y).mulMatrix(inverse),
      vsxVector(area.point.x + area.extent.x, area.point.y + area.extent.y).mulMatrix(inverse),
      vsxVector(area.point.x, area.point.y + area.extent.y).mulMatrix(inverse)};
  walkCollisionCells(mCells, mTileCountX, mTileCountY, mWrapX, mWrapY, g, columns, rows,
                     [&](U32 c, U32 r, vsxTileObject* cell) {
                       const vsxVector p0 = origin + eX * F32(c) + eY * F32(r);
                       const vsxVector corners[4] = {p0, p0 + eX, p0 + eX + eY, p0 + eY};
                       if (!vsxTileLayerCellOverlaps(corners, area, areaCorners, inverse))
                         return;
                       if (cell->collisionStamp != tick) {
                         cell->collisionStamp = tick;
                         cell->physics.setPosition(p0 + (eX + eY) * 0.5f);
                         cell->physics.setRotation(getRotation());
                       }
                       list.push_back(&cell->physics);
                     });
  return list;
}

// ---- picking ----------------------------------------------------------------------------------------------------

bool vsxTileLayer::pickTile(const vsxVector& worldPoint, S32& x, S32& y) const
{
  if (!mCells)
    return false;
  const GridStart g = gridStart(mPanX / mTileSizeX, mPanY / mTileSizeY, mTileCountX, mTileCountY);
  const vsxVector* quad = getWorldQuad();
  vsxVector eX = quad[1] - quad[0], eY = quad[3] - quad[0];
  eX = eX.len() > 0.0f ? eX * (mTileSizeX / eX.len()) : vsxVector(0, 0);
  eY = eY.len() > 0.0f ? eY * (mTileSizeY / eY.len()) : vsxVector(0, 0);
  const vsxVector origin = quad[0] - (eX * g.fracX + eY * g.fracY);
  const vsxRotationMatrix inverse = vsxRotationMatrix(getRotation()).transpose();
  const vsxVector local = (worldPoint - origin).mulMatrix(inverse);
  const vsxVector& size = getSize();
  if (!(local.x >= 0.0f) || !(local.y >= 0.0f) || local.x >= size.x || local.y >= size.y)
    return false;
  const S64 cx = g.startCol + cellOffset(local.x / mTileSizeX);
  const S64 cy = g.startRow + cellOffset(local.y / mTileSizeY);
  if (!mWrapX && (cx < 0 || cx >= S64(mTileCountX)))
    return false;
  if (!mWrapY && (cy < 0 || cy >= S64(mTileCountY)))
    return false;
  x = S32(wrapIndex(S64(g.wrapCol) + (cx - g.startCol), mTileCountX));
  y = S32(wrapIndex(S64(g.wrapRow) + (cy - g.startRow), mTileCountY));
  return true;
}

// ---- the collision summary --------------------------------------------------------------------------------------

const char* vsxTileLayer::getTileCollision(S32 x, S32 y) const
{
  vsxTileObject* cell = nullptr;
  if (!getTileObject(x, y, cell) || !cell)
    return "";
  const U32 size = 4096;
  char* ret = Con::getReturnBuffer(size);
  const Vector<vsxVector>& polygon = cell->physics.getCollisionPolyLocal();
  const vsxVector& scale = cell->physics.getCollisionPolyScale();
  S32 length = std::snprintf(ret, size, "%d %f %f %d ", cell->collisionActive ? 1 : 0, scale.x, scale.y,
                             S32(polygon.size()));
  for (U32 i = 0; i < polygon.size(); i++) {
    char point[128];
    const S32 pointLength = std::snprintf(point, sizeof(point), "%f %f ", polygon[i].x, polygon[i].y);
    if (length + pointLength >= S32(size)) {
      Con::warnf("vsxTileLayer::getTileCollision() - Too many collision-points to return to scripts!");
      break;
    }
    std::memcpy(ret + length, point, size_t(pointLength) + 1);
    length += pointLength;
  }
  return ret;
}

// ---- script methods ---------------------------------------------------------------------------------------------

ConsoleMethod(vsxTileLayer, getTileCollision, const char*, 3, 4, "(x, y) - The cell's collision settings.")
{
  S32 x = 0, y = 0;
  if (vsxGetStringElementCount(argv[2]) >= 2 && argc == 3) {
    x = Platform::parseInt(vsxGetStringElement(argv[2], 0));
    y = Platform::parseInt(vsxGetStringElement(argv[2], 1));
  } else if (argc == 4) {
    x = Platform::parseInt(argv[2]);
    y = Platform::parseInt(argv[3]);
  } else {
    Con::warnf("vsxTileLayer::getTileCollision() - Invalid number of parameters!");
    return "";
  }
  return object->getTileCollision(x, y);
}

ConsoleMethod(vsxTileLayer, pickTile, const char*, 3, 4, "(worldX, worldY) - The cell at a world point, or \"\".")
{
  vsxVector point;
  if (!vsxParseLoneVectorArgument(argc, argv, point)) {
    Con::warnf("vsxTileLayer::pickTile() - Invalid number of parameters!");
    return "";
  }
  S32 x = 0, y = 0;
  if (!object->pickTile(point, x, y))
    return "";
  char* ret = Con::getReturnBuffer(32);
  Platform::formatString(ret, 32, "%d %d", x, y);
  return ret;
}

// ---- the layer-wide collision polygon --------------------------------------------------------------------------

void vsxTileLayer::setCollisionPolyCustom(U32 pointCount, const vsxVector* points)
{
  if (!mCells || !points || pointCount == 0 || pointCount > vsxPhysics::MAX_POLYGON_POINTS)
    return;
  // Only cells under the polygon's bounds can take part of it: the others are not visited (their cut would be
  // empty), so a large layer with a small polygon costs little.
  F32 minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (U32 i = 1; i < pointCount; i++) {
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  if (!(minX <= maxX) || !(minY <= maxY))
    return;
  const F64 countX = F64(mTileCountX), countY = F64(mTileCountY);
  auto firstCell = [](F64 value, F64 count) {
    const F64 cell = std::floor(count * (value + 1.0) / 2.0);
    return cell < 0.0 ? U32(0) : (cell >= count ? U32(count) : U32(cell));
  };
  // A polygon edge on a cell border touches the cell beyond it too: one cell more on each side (the cut of a
  // touched cell has no area and changes nothing).
  const U32 fromX = firstCell(minX, countX) > 0 ? firstCell(minX, countX) - 1 : 0;
  const U32 fromY = firstCell(minY, countY) > 0 ? firstCell(minY, countY) - 1 : 0;
  const U32 toX = std::min(firstCell(maxX, countX) + 1, mTileCountX - 1);
  const U32 toY = std::min(firstCell(maxY, countY) + 1, mTileCountY - 1);

  Vector<vsxVector> cellPoints, cut;
  cellPoints.setSize(pointCount);
  SimObjectPtr<vsxTileLayer> alive = this;
  for (U32 x = fromX; x <= toX && x < mTileCountX; x++)
    for (U32 y = fromY; y <= toY && y < mTileCountY; y++) {
      // Into the cell's own space: the cell's square is -1..+1.
      for (U32 i = 0; i < pointCount; i++) {
        cellPoints[i].x = F32((countX * (F64(points[i].x) + 1.0) / 2.0 - F64(x)) * 2.0 - 1.0);
        cellPoints[i].y = F32((countY * (F64(points[i].y) + 1.0) / 2.0 - F64(y)) * 2.0 - 1.0);
      }
      if (!vsxCutPolygonToSquare(cellPoints.address(), pointCount, cut))
        continue;
      setTileCollisionActive(S32(x), S32(y), true);
      setTileCollisionPolyCustom(S32(x), S32(y), cut.size(), cut.address());
      if (alive.isNull() || !mCells)
        return;
    }
}
