// This folder: Tile maps, tile layers, active tiles, tile files and the A* path grid.
// The A* path grid and its paths.
#include "VSX/tiles/vsxAStarPathGrid.h"
#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectMethods.h"
#include "VSX/shapes/vsxShapeVector.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "platform/platformStrings.h"

#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(pathGrid2d);
IMPLEMENT_CONOBJECT(pathAStar2d);

// ---- pathGrid2d ------------------------------------------------------------------------------------------------

pathGrid2d::pathGrid2d()
    : mGridWidth(0), mGridHeight(0), mTileLayer(nullptr), mDebugDraw(false), mNoDiagonalMovement(false)
{
}

pathGrid2d::~pathGrid2d()
{
  // Paths go first, while the grid's list is still there for them to be taken out of.
  deleteAllPaths();
  // The symbols are child objects: the scene's deferred deletion passes them by, so they go here.
  deleteSymbols();
}

// Null when no layer is set or the held object is not a tile layer. Callers ask again after
// anything that can run script, since the layer may be gone by then.
vsxTileLayer* pathGrid2d::getTileLayer() const { return dynamic_cast<vsxTileLayer*>(mTileLayer.getObject()); }

// Turns a tile's number into search data: 0 is free, 1 to 9 is an extra cost for entering the
// tile, and 10 blocks it. With weight 3 a straight step onto the tile costs 1 + 3 = 4 and a
// diagonal one 4.414214.
void pathGrid2d::applyWeight(pathGridNode& node, S32 weight)
{
  if (weight == 0) {
    node.walkable = 1;
    node.weight = 0;
  } else if (weight == 10) {
    node.walkable = 0;
    node.weight = 0;
  } else if (weight >= 1 && weight <= 9) {
    node.walkable = 1;
    node.weight = U32(weight);
  } else {
    // Data outside 0..10 costs nothing extra and blocks nothing.
    node.walkable = 1;
    node.weight = 0;
  }
}

bool pathGrid2d::setTileLayer(const char* name)
{
  vsxTileLayer* layer = nullptr;
  if (!name || !Sim::findObject(name, layer)) {
    Con::warnf("pathGrid2d::setTileLayer - Couldn't find object '%s'.", name ? name : "");
    return false;
  }
  if (layer->getTileCountX() == 0 || layer->getTileCountY() == 0) {
    Con::errorf("Tile Layer Size is invalid");
    return false;
  }
  // Has to be stored before resetNodes, which reads the layer through getTileLayer.
  mTileLayer = layer;
  resetNodes();
  setSize(layer->getSize());
  mount(layer, vsxVector(0, 0), 0.0f, true, true, false, true);
  return true;
}

// Rebuilds each node from the layer's custom tile data, which drops the costs and parents of the
// last search as well as weights given through setWeight. Returns false and leaves the old nodes
// when there is no layer or it has no tiles.
bool pathGrid2d::resetNodes()
{
  vsxTileLayer* layer = getTileLayer();
  if (!layer || layer->getTileCountX() == 0 || layer->getTileCountY() == 0)
    return false;
  // The layer may have been resized since the last search.
  mGridWidth = layer->getTileCountX();
  mGridHeight = layer->getTileCountY();
  // Fresh nodes have to count as unvisited and open: calculate takes a negative parentX as "not
  // reached yet" and notClosed as "may still be improved".
  mNodes.assign(size_t(mGridWidth) * mGridHeight, pathGridNode());
  for (U32 y = 0; y < mGridHeight; y++)
    for (U32 x = 0; x < mGridWidth; x++) {
      const char* data = layer->getTileCustomData(S32(x), S32(y));
      // Nodes lie row by row: on a grid 10 tiles wide, tile (3, 2) is node 23. A tile without
      // custom data counts as 0.
      applyWeight(mNodes[x + y * mGridWidth], data ? Platform::parseInt(data) : 0);
    }
  return true;
}

void pathGrid2d::setWeight(U32 x, U32 y, S32 weight)
{
  // Tiles outside the grid are ignored without a warning. Negative script values arrive here as
  // huge unsigned numbers and fall out the same way.
  if (x < mGridWidth && y < mGridHeight)
    applyWeight(mNodes[x + y * mGridWidth], weight);
}

// Gives a tile's centre in the layer's local space, which runs from -1 to 1 on both axes. With 4
// columns a tile is 0.5 wide, so column 0 is centred at -0.75 and column 3 at 0.75. The grid must
// have its size by now, or this divides by zero.
vsxVector pathGrid2d::tileToLocal(U32 x, U32 y) const
{
  const F32 sx = 2.0f / F32(mGridWidth), sy = 2.0f / F32(mGridHeight);
  return vsxVector(F32(x) * sx + sx * 0.5f - 1.0f, F32(y) * sy + sy * 0.5f - 1.0f);
}

vsxVector pathGrid2d::localToWorld(const vsxVector& local) const
{
  // The grid sits mounted on its layer with the layer's size and rotation; going through the layer itself also
  // holds before the mount has followed a move, and for a grid that is in no scene (and so cannot mount).
  if (vsxTileLayer* layer = getTileLayer())
    return layer->getWorldPoint(local);
  return getWorldPoint(local);
}

// ---- debug drawing -----------------------------------------------------------------------------------------------

void pathGrid2d::setDebugDraw(bool on)
{
  // Symbols go as soon as drawing is switched off. Switching it on shows nothing until a path is
  // next worked out.
  if (mDebugDraw && !on)
    deleteSymbols();
  mDebugDraw = on;
}

void pathGrid2d::clearSymbols()
{
  if (mDebugDraw)
    deleteSymbols();
}

void pathGrid2d::deleteSymbols()
{
  std::vector<SimObjectPtr<vsxSceneObject>> symbols;
  // The list is emptied before the first deletion, so callbacks that add or remove symbols cannot
  // disturb the loop, and the grid is not touched again should one of them delete it.
  symbols.swap(mStepSymbols);
  for (SimObjectPtr<vsxSceneObject>& symbol : symbols)
    if (!symbol.isNull())
      symbol->deleteObject();
}

void pathGrid2d::addStepSymbol(const vsxVector& local, F32 angle)
{
  vsxSceneGraph* graph = getSceneGraph();
  vsxTileLayer* layer = getTileLayer();
  if (!graph || !layer)
    return;
  vsxShapeVector* symbol = new vsxShapeVector;
  symbol->setIsChild(true);
  // The symbol's "onAdd" and "onAddToScene" may delete it, this grid or the scene.
  DeleteGuard guard(this);
  vsxSceneGraph::DeleteGuard graphGuard(graph);
  SimObjectPtr<vsxShapeVector> made(symbol);
  // An object that was not registered is unknown to the simulation and has to be freed directly.
  if (!symbol->registerObject()) {
    delete symbol;
    return;
  }
  if (guard.isNull() || graphGuard.isNull() || !made)
    return;
  graph->addToScene(symbol);
  if (guard.isNull() || !made)
    return;
  // Fetched again because the callbacks above may have deleted or replaced the layer.
  layer = getTileLayer();
  if (!layer)
    return;
  // A triangle with its tip at (0, -1). It points along negative y, which is what heading calls 0
  // degrees, so a step's angle can be used as the rotation unchanged.
  symbol->setPolyCustom(3, "0 -1 1 1 -1 1");
  // A quarter of a tile wide and half a tile high: 2 x 4 on tiles of 8 x 8.
  symbol->setSize(vsxVector(layer->getTileSizeX() * 0.25f, layer->getTileSizeY() * 0.5f));
  symbol->setLineColour(ColorF(0.0f, 0.0f, 1.0f, 0.5f));
  symbol->setFillColour(ColorF(0.0f, 0.0f, 1.0f, 0.25f));
  symbol->setFillMode(true);
  symbol->setRotation(angle);
  symbol->mount(this, local, 0.0f, false, true, true, false);
  mStepSymbols.emplace_back(symbol);
}

// Only takes the path off the list and deletes nothing. A path that is not listed, such as one
// whose search failed, is passed over quietly.
void pathGrid2d::forgetPath(pathAStar2d* path)
{
  for (size_t i = 0; i < mPaths.size(); i++)
    if (mPaths[i] == path) {
      mPaths.erase(mPaths.begin() + long(i));
      return;
    }
}

// The reverse of tileToLocal, rounding down to the tile that holds the point. x and y are written
// only on success.
bool pathGrid2d::worldToTile(const vsxVector& world, S32& x, S32& y) const
{
  vsxTileLayer* layer = getTileLayer();
  if (!layer || !mGridWidth || !mGridHeight)
    return false;
  const vsxVector local = layer->getLocalPoint(world);
  const F32 fx = std::floor((local.x + 1.0f) * 0.5f * F32(mGridWidth));
  const F32 fy = std::floor((local.y + 1.0f) * 0.5f * F32(mGridHeight));
  // Compared as floats before the conversion, so NaN and values too large for an S32 are turned
  // away. The far edge is outside: with 4 columns, local x of 1.0 gives 4 and fails, while -1.0
  // gives column 0.
  if (!(fx >= 0.0f && fx < F32(mGridWidth) && fy >= 0.0f && fy < F32(mGridHeight)))
    return false;
  x = S32(fx);
  y = S32(fy);
  return true;
}

// Returns the new path's id, -1 without a tile layer, and 0 when registration or the search fails.
// Only a path that was found gets into the list.
S32 pathGrid2d::createPath(const vsxVector& start, const vsxVector& dest, bool cutCorners, bool optimise)
{
  if (!getTileLayer()) {
    Con::warnf("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!");
    return -1;
  }
  if (mDebugDraw)
    deleteSymbols();
  // The path takes its own copy of the diagonal setting, so a later change on the grid affects new
  // paths and not this one.
  pathAStar2d* path = new pathAStar2d(this, start, dest, mNoDiagonalMovement);
  path->setIsChild(true);
  // The path's "onAdd" may delete it or this grid; so may the symbols' callbacks as the path is worked out. A path
  // whose grid went before it was listed there goes too.
  DeleteGuard guard(this);
  SimObjectPtr<pathAStar2d> made(path);
  // True when either object has gone and createPath must stop. A path that outlived the grid is
  // parted from it first, as its destructor would otherwise call into a deleted object.
  auto orphaned = [&]() {
    if (guard.isNull() && made) {
      made->dropGrid();
      made->deleteObject();
    }
    return guard.isNull() || !made;
  };
  if (!path->registerObject()) {
    delete path;
    return 0;
  }
  if (orphaned())
    return 0;
  const bool found = path->calculate(start, dest, cutCorners, optimise);
  if (orphaned())
    return 0;
  if (!found) {
    // Not listed yet, so the forgetPath call from the path's destructor finds nothing to remove.
    path->deleteObject();
    return 0;
  }
  mPaths.push_back(path);
  return S32(path->getId());
}

bool pathGrid2d::deletePath(U32 index)
{
  if (index >= mPaths.size()) {
    Con::warnf("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.", S32(index),
               S32(mPaths.size()));
    return false;
  }
  pathAStar2d* path = mPaths[index];
  // Off the list and parted from the grid before it is deleted, so that neither a callback nor the
  // destructor meets a half-deleted entry.
  mPaths.erase(mPaths.begin() + long(index));
  path->dropGrid();
  path->deleteObject();
  return true;
}

bool pathGrid2d::deletePathId(SimObjectId id)
{
  for (U32 i = 0; i < mPaths.size(); i++)
    if (mPaths[i]->getId() == id)
      return deletePath(i);
  Con::warnf("pathGrid2d::deletePathId() - Invalid Path ID! (%d)", S32(id));
  return false;
}

void pathGrid2d::deleteAllPaths()
{
  // Takes one path at a time from the end and looks at the list afresh each time, since deleting a
  // path can run script that changes the list.
  while (!mPaths.empty()) {
    pathAStar2d* path = mPaths.back();
    mPaths.pop_back();
    path->dropGrid();
    // deleteObject is for registered objects; a path that is not registered is freed directly.
    if (path->isProperlyAdded())
      path->deleteObject();
    else
      delete path;
  }
}

// ---- pathAStar2d -----------------------------------------------------------------------------------------------

pathAStar2d::pathAStar2d() : pathAStar2d(nullptr, vsxVector(0, 0), vsxVector(0, 0), false) {}

pathAStar2d::pathAStar2d(pathGrid2d* grid, const vsxVector& start, const vsxVector& dest, bool noDiagonalMovement)
    : mStartPoint(start), mDestPoint(dest), mStepCount(0), mDistance(0), mGrid(grid),
      mNoDiagonalMovement(noDiagonalMovement)
{
  mOpen.reserve(1025);
}

pathAStar2d::~pathAStar2d()
{
  // A path deleted on its own (a script's delete) leaves its grid's list.
  if (mGrid)
    mGrid->forgetPath(this);
}

// Degrees clockwise from negative y, from 0 up to 360, with y growing downwards. From (0, 0), the
// point (0, -10) is at 0, (10, 0) at 90 and (-10, 0) at 270, where atan2 gives -90. Two equal
// points give 0.
F32 pathAStar2d::heading(const vsxVector& a, const vsxVector& b)
{
  F32 angle = std::fmod(mRadToDeg(std::atan2(b.x - a.x, a.y - b.y)), 360.0f);
  if (angle < 0.0f)
    angle += 360.0f;
  return angle;
}

// The open list is a binary heap with the smallest f at index 1; the parent of entry i is i / 2.
// The new entry goes in at the end and rises while its parent is larger.
void pathAStar2d::pushOpen(const OpenEntry& entry)
{
  if (mOpen.empty())
    mOpen.push_back(entry); // index 0 is unused: the heap starts at 1
  mOpen.push_back(entry);
  size_t i = mOpen.size() - 1;
  while (i > 1 && mOpen[i / 2].f > mOpen[i].f) {
    std::swap(mOpen[i / 2], mOpen[i]);
    i /= 2;
  }
}

// Needs at least one entry besides the unused index 0. The last entry takes the root's place and
// sinks below its smaller child until neither child is smaller.
pathAStar2d::OpenEntry pathAStar2d::popOpen()
{
  const OpenEntry top = mOpen[1];
  mOpen[1] = mOpen.back();
  mOpen.pop_back();
  size_t i = 1;
  // Counts the unused slot too, so indices below n are the valid ones.
  const size_t n = mOpen.size();
  for (;;) {
    const size_t l = 2 * i, r = l + 1;
    if (l >= n)
      break;
    const size_t child = (r < n && mOpen[r].f < mOpen[l].f) ? r : l;
    if (!(mOpen[child].f < mOpen[i].f))
      break;
    std::swap(mOpen[child], mOpen[i]);
    i = child;
  }
  return top;
}

void pathAStar2d::clearSearch()
{
  mOpen.clear();
  if (mGrid) {
    mGrid->resetNodes();
    mGrid->clearSymbols();
  }
}

// Runs an A* search over the tiles and stores the route through buildPath. The old result is
// cleared first, so a search that fails leaves a path with no steps and no distance. It can be
// called again on an existing path.
bool pathAStar2d::calculate(const vsxVector& start, const vsxVector& dest, bool cutCorners, bool optimise)
{
  mSteps.clear();
  mStepCount = 0;
  mDistance = 0;
  if (!mGrid || !mGrid->getTileLayer()) {
    Con::warnf("pathAStar2d::calculate() - The path has no grid with a tile layer!");
    return false;
  }
  mStartPoint = start;
  mDestPoint = dest;
  pathGrid2d& grid = *mGrid;
  if (grid.mDebugDraw)
    grid.deleteSymbols();
  // Picks up tile data changed since the last search and wipes the costs and parents which that
  // search left behind.
  grid.resetNodes();
  S32 sx, sy, dx, dy;
  if (!grid.worldToTile(start, sx, sy) || !grid.worldToTile(dest, dx, dy)) {
    Con::warnf("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid");
    return false;
  }
  const U32 width = grid.mGridWidth;
  auto node = [&](S32 x, S32 y) -> pathGridNode& { return grid.mNodes[U32(x) + U32(y) * width]; };
  if (!node(sx, sy).walkable || !node(dx, dy).walkable) {
    Con::warnf("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked");
    return false;
  }
  if (sx == dx && sy == dy) {
    // Already on the destination tile: one step from the start point to the tile's centre.
    node(dx, dy).parentX = F32(sx);
    node(dx, dy).parentY = F32(sy);
    // The tile was made its own parent, so the walk back stops at once. The result is two points,
    // the start point and the tile's centre, with a step count of 1.
    buildPath(dx, dy, sx, sy, false);
    return true;
  }
  mOpen.clear();
  pushOpen({F32(sx), F32(sy), 0.0f});
  // The four straight directions must stay in front of the four diagonal ones: dirCount cuts the
  // list off after them, and d >= 4 marks a diagonal.
  static const S32 dirs[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  const U32 dirCount = mNoDiagonalMovement ? 4 : 8;
  auto walkable = [&](S32 x, S32 y) {
    return x >= 0 && y >= 0 && U32(x) < width && U32(y) < grid.mGridHeight && node(x, y).walkable;
  };
  // One element left is the unused slot 0, which means that the heap is empty.
  while (mOpen.size() > 1) {
    const OpenEntry current = popOpen();
    const S32 x = S32(current.x), y = S32(current.y);
    // Closes the tile, so later neighbours cannot change it. The start tile is closed first and
    // therefore never gets a parent.
    node(x, y).notClosed = 0;
    const F32 g0 = node(x, y).g;
    for (U32 d = 0; d < dirCount; d++) {
      const S32 nx = x + dirs[d][0], ny = y + dirs[d][1];
      if (nx < 0 || ny < 0 || U32(nx) >= width || U32(ny) >= grid.mGridHeight)
        continue;
      const bool diagonal = d >= 4;
      // Unless corners may be cut, both tiles beside a diagonal must be free: going from (4, 4) to
      // (5, 3) needs (5, 4) and (4, 3).
      if (diagonal && !cutCorners && !(walkable(x + dirs[d][0], y) && walkable(x, y + dirs[d][1])))
        continue;
      const F32 step = diagonal ? 1.414214f : 1.0f;
      pathGridNode& n = node(nx, ny);
      // The search ends as soon as the destination turns up as a neighbour, without waiting for it
      // to leave the heap. Its own weight is not added, and it was found walkable before the loop.
      if (nx == dx && ny == dy) {
        n.g = step + g0;
        n.h = 0;
        n.f = n.g;
        n.parentX = F32(x);
        n.parentY = F32(y);
        n.notClosed = 1;
        buildPath(dx, dy, sx, sy, optimise);
        return true;
      }
      if (!n.walkable || !n.notClosed)
        continue;
      const F32 g = step + g0 + F32(n.weight);
      // Straight-line distance in tiles. A step costs at least its own length, so this does not
      // exceed the cost still to come.
      const F32 h = std::sqrt(F32((nx - dx) * (nx - dx) + (ny - dy) * (ny - dy)));
      // Taken when the tile is reached for the first time or more cheaply than before. The heap
      // entry is not changed in place: a second one is pushed, and the older one is popped later
      // and expands the tile with the g it has by then.
      if (n.parentX < 0.0f || g < n.g) {
        pushOpen({F32(nx), F32(ny), g + h});
        n.f = g + h;
        n.g = g;
        n.h = h;
        n.parentX = F32(x);
        n.parentY = F32(y);
        n.notClosed = 1;
      }
    }
  }
  return false;
}

// Follows the parents back from the destination and then reverses the list. A step holds its point
// in the layer's local space, with the world length and heading of the segment that leaves it; the
// last step holds the heading on arrival. The exact start point stands in for the centre of the
// start tile: a route over tiles A, B, C gives the start point, B and C, which is two segments.
void pathAStar2d::buildPath(S32 destX, S32 destY, S32 startX, S32 startY, bool optimise)
{
  pathGrid2d& grid = *mGrid;
  mDistance = 0;
  mSteps.clear();
  auto nodeAt = [&](S32 x, S32 y) -> const pathGridNode& { return grid.mNodes[U32(x) + U32(y) * grid.mGridWidth]; };
  S32 cx = destX, cy = destY;
  vsxVector p = grid.localToWorld(grid.tileToLocal(U32(cx), U32(cy)));
  std::vector<pathAStarStep> reversed;
  {
    const pathGridNode& n = nodeAt(cx, cy);
    pathAStarStep s;
    const vsxVector local = grid.tileToLocal(U32(cx), U32(cy));
    s.x = local.x;
    s.y = local.y;
    // The destination must have a parent here, since a negative coordinate cannot be converted to
    // an unsigned tile index.
    const vsxVector parent = grid.localToWorld(grid.tileToLocal(U32(n.parentX), U32(n.parentY)));
    s.angle = heading(parent, p);
    reversed.push_back(s);
  }
  // The walk back ends at the start tile; a broken chain (which a finished search never leaves) ends it too.
  for (U32 guard = 0; guard < grid.mNodes.size(); guard++) {
    const pathGridNode& n = nodeAt(cx, cy);
    const S32 px = S32(n.parentX), py = S32(n.parentY);
    if (px < 0 || (px == startX && py == startY))
      break;
    cx = px;
    cy = py;
    const vsxVector q = grid.localToWorld(grid.tileToLocal(U32(cx), U32(cy)));
    pathAStarStep s;
    const vsxVector local = grid.tileToLocal(U32(cx), U32(cy));
    s.x = local.x;
    s.y = local.y;
    s.length = (p - q).len();
    mDistance += s.length;
    s.angle = heading(q, p);
    reversed.push_back(s);
    p = q;
  }
  pathAStarStep first;
  // Stored in local space like the other steps, so getStepWorld can treat them all alike.
  const vsxVector startLocal = grid.getTileLayer()->getLocalPoint(mStartPoint);
  first.x = startLocal.x;
  first.y = startLocal.y;
  first.length = (p - mStartPoint).len();
  mDistance += first.length;
  first.angle = heading(mStartPoint, p);
  reversed.push_back(first);
  mSteps.assign(reversed.rbegin(), reversed.rend());
  if (optimise) {
    // Joins a step to the one before it when their headings, rounded to whole degrees, differ by
    // less than 5. The lengths are added up, so mDistance still holds. The bound spares the last
    // step, the destination: headings 90, 90, 0 and an arrival of 0 become 90, 0 and the arrival.
    for (U32 i = 0; i + 2 < mSteps.size();) {
      const F32 a = std::floor(mSteps[i].angle + 0.5f), b = std::floor(mSteps[i + 1].angle + 0.5f);
      if (std::fabs(a - b) < 5.0f) {
        mSteps[i].length += mSteps[i + 1].length;
        mSteps.erase(mSteps.begin() + long(i) + 1);
      } else {
        i++;
      }
    }
  }
  // Counts segments, one fewer than points. At least the start and the destination are present, so
  // this cannot wrap below zero.
  mStepCount = U32(mSteps.size()) - 1;
  if (!grid.mDebugDraw)
    return;
  // Each symbol runs script callbacks, which may delete this path or the grid: the walk is over a copy and ends
  // with either.
  DeleteGuard self(this);
  pathGrid2d::DeleteGuard gridGuard(&grid);
  const std::vector<pathAStarStep> steps = mSteps;
  for (const pathAStarStep& s : steps) {
    if (self.isNull() || gridGuard.isNull())
      return;
    grid.addStepSymbol(vsxVector(s.x, s.y), s.angle);
  }
}

vsxVector pathAStar2d::getStepWorld(U32 index) const
{
  if (!mGrid || mSteps.empty())
    return vsxVector(0, 0);
  // An index past the end gives the last point. The interpolation below relies on this when it
  // asks for the points after the final segment.
  const pathAStarStep& s = mSteps[index < mSteps.size() ? index : mSteps.size() - 1];
  return mGrid->localToWorld(vsxVector(s.x, s.y));
}

// Finds the segment that holds a distance along the path, and how far along it lies from 0 to 1.
// With lengths 3, 4 and 0, distance 5 is segment 1 at t = (5 - 3) / 4 = 0.5. A distance on a joint
// belongs to the earlier segment: 3 is segment 0 at t = 1. The outputs are set only when it
// returns true.
bool pathAStar2d::locate(F32 distance, U32& segment, F32& t) const
{
  if (distance < 0.0f) {
    Con::warnf("pathAStar2d::getCurrentNode( distance ) - less than zero");
    return false;
  }
  if (distance > mDistance || mSteps.empty()) {
    Con::warnf("pathAStar2d::getCurrentNode( distance ) - greater than path distance");
    return false;
  }
  F32 before = 0.0f;
  for (U32 i = 0; i < mSteps.size(); i++) {
    // The last step takes what is left, as the lengths added up here can fall a rounding error
    // short of mDistance.
    if (distance <= before + mSteps[i].length || i + 1 == mSteps.size()) {
      segment = i;
      // The last step has no length: a distance at its end is its point.
      t = mSteps[i].length > 0.0f ? (distance - before) / mSteps[i].length : 0.0f;
      return true;
    }
    before += mSteps[i].length;
  }
  return false;
}

bool pathAStar2d::getLinearWorld(F32 distance, vsxVector& out) const
{
  U32 i;
  F32 t;
  if (!locate(distance, i, t))
    return false;
  const vsxVector a = getStepWorld(i), b = getStepWorld(i + 1);
  out = a + (b - a) * t;
  return true;
}

bool pathAStar2d::getSplineWorld(F32 distance, vsxVector& out) const
{
  U32 i;
  F32 t;
  if (!locate(distance, i, t))
    return false;
  // The points on either side of the segment shape the curve. At the ends of the path the end
  // point is used twice, for p0 in the first segment and for p3 in the last.
  const vsxVector p0 = getStepWorld(i == 0 ? 0 : i - 1), p1 = getStepWorld(i), p2 = getStepWorld(i + 1),
                  p3 = getStepWorld(i + 2);
  const F32 t2 = t * t, t3 = t2 * t;
  // A Catmull-Rom spline: it gives p1 at t = 0 and p2 at t = 1, so the curve passes through the
  // steps. t comes from the straight lengths, so equal distances are not exactly equal lengths of
  // curve.
  out = (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
         (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
        0.5f;
  return true;
}

// The heading from the point at this distance to the one ten units further on. -1 means failure
// and cannot be mistaken for a heading, which is never negative.
F32 pathAStar2d::angleAt(F32 distance, bool spline) const
{
  if (distance < 0.0f) {
    Con::warnf("pathAStar2d::getCurrentNode( distance ) - less than zero");
    return -1.0f;
  }
  vsxVector here, ahead;
  if (!(spline ? getSplineWorld(distance, here) : getLinearWorld(distance, here)))
    return -1.0f;
  F32 further = distance + 10.0f;
  if (further > mDistance) {
    // Within the last ten units the heading looks at the end of the path instead.
    Con::warnf("pathAStar2d::getCurrentNode( distance ) - greater than path distance");
    // With a length of 25, distance 20 looks ahead to 25 and not to 30, which locate would refuse.
    further = mDistance;
  }
  if (!(spline ? getSplineWorld(further, ahead) : getLinearWorld(further, ahead)))
    return -1.0f;
  // At the very end there is nothing ahead: the heading on arrival.
  if (here.x == ahead.x && here.y == ahead.y)
    return mSteps.back().angle;
  return heading(here, ahead);
}

F32 pathAStar2d::getLinearAngle(F32 distance) const { return angleAt(distance, false); }

F32 pathAStar2d::getSplineAngle(F32 distance) const { return angleAt(distance, true); }

// Writes "x y x y ..." and always ends the text within maxBytes. Stopping at mStepCount leaves out
// the destination, as there is one more point than segments.
void pathAStar2d::getPathCoordsList(char* out, U32 maxBytes) const
{
  if (!maxBytes)
    return;
  out[0] = '\0';
  U32 used = 0;
  for (U32 i = 0; i < mStepCount && i < mSteps.size(); i++) {
    const vsxVector p = getStepWorld(i);
    char pair[96];
    const int length = std::snprintf(pair, sizeof(pair), "%f %f ", p.x, p.y);
    // Only whole pairs: a list that would not fit ends before the pair.
    if (length <= 0 || used + U32(length) >= maxBytes)
      break;
    std::memcpy(out + used, pair, size_t(length) + 1);
    used += U32(length);
  }
  // Each pair ends in a space, and the final one is cut off here.
  if (used > 0)
    out[used - 1] = '\0';
}

// ---- script methods --------------------------------------------------------------------------------------------

namespace {

bool parsePathArguments(S32 argc, const char** argv, vsxVector& start, vsxVector& dest, bool& cut, bool& optimise)
{
  // Start and destination are each one argument that holds two numbers. On failure the outputs
  // keep the caller's values.
  if (vsxGetStringElementCount(argv[2]) < 2 || vsxGetStringElementCount(argv[3]) < 2)
    return false;
  start = vsxParsePoint2F(argv[2]);
  dest = vsxParsePoint2F(argv[3]);
  // The count is tested first, because argv must not be read beyond argc; an option left out is
  // false.
  cut = argc > 4 && Platform::parseBool(argv[4]);
  optimise = argc > 5 && Platform::parseBool(argv[5]);
  return true;
}

const char* returnPoint(const vsxVector& p)
{
  // The buffer belongs to the console, so the script's caller has nothing to free.
  char* ret = Con::getReturnBuffer(256);
  std::snprintf(ret, 256, "%f %f", p.x, p.y);
  return ret;
}

} // namespace

ConsoleMethod(pathGrid2d, setTileLayer, bool, 3, 3, "(layer) - The tile layer the grid searches.")
{
  return object->setTileLayer(argv[2]);
}

ConsoleMethod(pathGrid2d, getTileLayer, S32, 2, 2, "() - The tile layer's id, 0 when none.")
{
  return object->getTileLayer() ? S32(object->getTileLayer()->getId()) : 0;
}

ConsoleMethod(pathGrid2d, setDiagonalMovement, void, 3, 3, "(allowed) - Whether paths may move diagonally.")
{
  object->setDiagonalMovement(Platform::parseBool(argv[2]));
}

ConsoleMethod(pathGrid2d, setDebugDraw, void, 3, 3, "(on) - Whether the steps of the latest path are shown.")
{
  object->setDebugDraw(Platform::parseBool(argv[2]));
}

ConsoleMethod(pathGrid2d, clearSymbols, void, 2, 2, "() - Deletes the shown steps.") { object->clearSymbols(); }

ConsoleMethod(pathGrid2d, createPath, S32, 4, 8, "(start, destination, [cutCorners], [optimise]) - A new path.")
{
  vsxVector start, dest;
  bool cut = false, optimise = false;
  // Tested before the arguments, so a grid without a layer answers -1 even when the points are
  // malformed as well.
  if (!object->getTileLayer()) {
    Con::warnf("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!");
    return -1;
  }
  if (!parsePathArguments(argc, argv, start, dest, cut, optimise)) {
    Con::warnf("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
    return 0;
  }
  return object->createPath(start, dest, cut, optimise);
}

ConsoleMethod(pathGrid2d, deletePath, bool, 3, 3, "(index) - Deletes a path.")
{
  // A negative index becomes a huge unsigned one, which deletePath refuses with a warning.
  return object->deletePath(U32(Platform::parseInt(argv[2])));
}

ConsoleMethod(pathGrid2d, deletePathId, bool, 3, 3, "(id) - Deletes a path by id.")
{
  return object->deletePathId(SimObjectId(Platform::parseInt(argv[2])));
}

ConsoleMethod(pathGrid2d, deleteAllPaths, bool, 2, 2, "() - Deletes every path.")
{
  object->deleteAllPaths();
  return true;
}

ConsoleMethod(pathGrid2d, getPathCount, S32, 2, 2, "() - The number of paths.") { return S32(object->getPathCount()); }

ConsoleMethod(pathGrid2d, getPath, S32, 3, 3, "(index) - A path's id, or -1.")
{
  const U32 index = U32(Platform::parseInt(argv[2]));
  if (pathAStar2d* path = object->getPath(index))
    return S32(path->getId());
  Con::warnf("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.", S32(index),
             S32(object->getPathCount()));
  return -1;
}

ConsoleMethod(pathGrid2d, setWeight, void, 5, 5, "(x, y, weight) - A tile's weight until the next search.")
{
  object->setWeight(U32(Platform::parseInt(argv[2])), U32(Platform::parseInt(argv[3])), Platform::parseInt(argv[4]));
}

ConsoleMethod(pathAStar2d, getSteps, S32, 2, 2, "() - The number of segments.") { return S32(object->getStepCount()); }

ConsoleMethod(pathAStar2d, getDistance, F32, 2, 2, "() - The path's length.") { return object->getDistance(); }

ConsoleMethod(pathAStar2d, getLinearWorld, const char*, 3, 3, "(distance) - The point along straight segments.")
{
  vsxVector p;
  // A distance off the path comes back as the text "false", so scripts must test for that before
  // they read coordinates.
  return object->getLinearWorld(Platform::parseFloat(argv[2]), p) ? returnPoint(p) : "false";
}

ConsoleMethod(pathAStar2d, getSplineWorld, const char*, 3, 3, "(distance) - The point along the spline.")
{
  vsxVector p;
  return object->getSplineWorld(Platform::parseFloat(argv[2]), p) ? returnPoint(p) : "false";
}

ConsoleMethod(pathAStar2d, getNodeWorldCoords, const char*, 3, 3, "(index) - A step's world point.")
{
  const S32 index = Platform::parseInt(argv[2]);
  // An index equal to the step count is valid and names the destination. The sign is tested before
  // the conversion to unsigned.
  if (index < 0 || U32(index) > object->getStepCount() || U32(index) >= object->getSteps().size()) {
    Con::errorf("pathAStar2d::getNodeWorldCoords() - node %d does not exist!", index);
    return "InvalidNode";
  }
  return returnPoint(object->getStepWorld(U32(index)));
}

ConsoleMethod(pathAStar2d, calculate, bool, 4, 6, "(start, destination, [cutCorners], [optimise]) - Searches again.")
{
  vsxVector start, dest;
  bool cut = false, optimise = false;
  if (!parsePathArguments(argc, argv, start, dest, cut, optimise)) {
    Con::warnf("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
    return false;
  }
  return object->calculate(start, dest, cut, optimise);
}

ConsoleMethod(pathAStar2d, clear, bool, 2, 2, "() - Resets the search state; the steps stay.")
{
  object->clearSearch();
  return true;
}

ConsoleMethod(pathAStar2d, getLinearAngle, F32, 3, 3, "(distance) - The heading along straight segments.")
{
  return object->getLinearAngle(Platform::parseFloat(argv[2]));
}

ConsoleMethod(pathAStar2d, getSplineAngle, F32, 3, 3, "(distance) - The heading along the spline.")
{
  return object->getSplineAngle(Platform::parseFloat(argv[2]));
}

ConsoleMethod(pathAStar2d, getPathCoordsList, const char*, 2, 2, "() - The steps' world points but the last.")
{
  // A path too long for 4096 bytes comes back shortened, ending after a whole pair.
  char* ret = Con::getReturnBuffer(4096);
  object->getPathCoordsList(ret, 4096);
  return ret;
}
