// The tile layer's grid: making and resizing it, placing and clearing tiles, the per-cell settings, pan and wrap,
// the tick and the LayerFile field.
#include "VSX/tiles/vsxTileLayer.h"
#include "VSX/tiles/vsxActiveTile.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/tiles/vsxTileImageMaps.h"
#include "console/consoleTypes.h"
#include "platform/platformStrings.h"

#include <cmath>

// Holds a grid of cells as one row-major array of pointers, in which null means an empty cell.
// Each cell has its own physics, flips, script and custom data, but points to a tile node obtained
// from the tile map, and several cells may share a node by use count. Placing a tile needs a grid
// from createLayer and a tile map: beginPlacement saves the old settings and empties the cell, the
// setter finds or makes a node, and finishPlacement builds the new cell. Making or removing active
// tiles can run script, so code around those steps looks again at its own state. The tick advances
// the pan, and interpolateTick blends the last two pans for drawing.
IMPLEMENT_CONOBJECT(vsxTileLayer);

namespace {

StringTableEntry emptyText() { return StringTable::insert(""); }

} // namespace

vsxTileLayer::vsxTileLayer() : vsxTileLayer(nullptr) {}

vsxTileLayer::vsxTileLayer(vsxTileMap* tileMap)
    : mLayerFile(StringTable::insert("")), mTileCountX(0), mTileCountY(0), mTileSizeX(1.0f), mTileSizeY(1.0f),
      mCells(nullptr), mTileMap(nullptr), mWrapX(false), mWrapY(false), mPanX(0.0f), mPanY(0.0f), mAutoPanX(0.0f),
      mAutoPanY(0.0f), mPreviousPan(0, 0), mCurrentPan(0, 0), mRenderPan(0, 0), mGridActive(false),
      mScriptIconActive(false), mCustomIconActive(false), mCursorIconActive(false), mBlinkTime(0.25f),
      mCursorBlinkCountdown(0.25f), mCursorVisible(true), mCursorX(0), mCursorY(0), mTileIconImageMap(nullptr),
      mLayerSignature(vsxStreamSignature('2', 'D', 'T', 'L'))
{
  setCollisionSendAllowed(false);
  // mTileMap starts as null and is set through setTileMap, so the layer gets listed among the
  // map's users. Initialising the member directly would make setTileMap see no change and skip
  // that.
  setTileMap(tileMap);
}

vsxTileLayer::~vsxTileLayer()
{
  // The grid goes while mTileMap is still set, because releaseCell gives each node back through
  // the map. Detaching first would leave the nodes' use counts raised.
  releaseGrid();
  setTileMap(nullptr);
  // Gives back the lock that setTileIcons took on the current icon image map.
  if (SimObject* icons = mTileIconImageMap)
    vsxUnlockTileImageMap(icons);
  mTileIconImageMap = nullptr;
}

void vsxTileLayer::initPersistFields()
{
  // Writes to the field go through setFieldLayerFile, which may load the file at once in place of
  // storing the path.
  addProtectedField("LayerFile", TypeFilename, Offset(mLayerFile, vsxTileLayer), &setFieldLayerFile,
                    &defaultProtectedGetFn);
  Parent::initPersistFields();
}

// Moves the layer's entry from the old map's user list to the new one's; null only detaches. Cells
// are not touched, and their nodes stay counted in the map they were placed from.
void vsxTileLayer::setTileMap(vsxTileMap* tileMap)
{
  // Without this return, setting the same map again would take the entry out and add it back for
  // nothing.
  if (mTileMap == tileMap)
    return;
  if (mTileMap)
    for (U32 i = 0; i < mTileMap->mUsers.size(); i++)
      if (mTileMap->mUsers[i] == this) {
        // The walk stops at the first match: a layer is added here only after its entry in the
        // previous map has been removed, so there is one entry to find.
        mTileMap->mUsers.erase_fast(i);
        break;
      }
  mTileMap = tileMap;
  if (mTileMap)
    mTileMap->mUsers.push_back(this);
}

bool vsxTileLayer::onAdd()
{
  // The scene object's onAdd runs script callbacks, which may delete this object.
  DeleteGuard guard(this);
  if (!Parent::onAdd())
    return false;
  // The layer itself is gone here, so no member may be read or written and the pan set-up below
  // must be skipped.
  if (guard.isNull())
    return true;
  // All three pans start equal, so the first interpolated frames show the set position and do not
  // slide in from (0, 0).
  mRenderPan = mCurrentPan = mPreviousPan = vsxVector(mPanX, mPanY);
  return true;
}

void vsxTileLayer::onRemove()
{
  // Tiles are given back before the parent takes the object out. The empty array and its counts
  // stay until the destructor's releaseGrid.
  clearLayer();
  Parent::onRemove();
}

void vsxTileLayer::copyTo(SimObject* object)
{
  Parent::copyTo(object);
  // The value is set by field name so that it passes through the field's own setter: a copy that
  // can reach a tile map loads the file, and one that cannot keeps the path.
  if (vsxTileLayer* target = dynamic_cast<vsxTileLayer*>(object))
    target->setDataField(StringTable::insert("LayerFile"), nullptr, mLayerFile);
}

// ---- the grid --------------------------------------------------------------------------------------------------

bool vsxTileLayer::createLayer(S32 tileCountX, S32 tileCountY, F32 tileSizeX, F32 tileSizeY)
{
  // The counts size an allocation and the sizes divide in drawing and picking: both are checked here, so
  // nothing later sees a zero, negative, wrapping or non-finite value.
  if (tileCountX <= 0 || tileCountY <= 0 || U64(tileCountX) * U64(tileCountY) > MAX_TILE_CELLS) {
    // The product is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32 bits and pass
    // the limit.
    Con::warnf("vsxTileLayer::createLayer() - Invalid Tile Count [%d/%d]", tileCountX, tileCountY);
    return false;
  }
  // The comparisons are negated so that NaN, for which > is false, is refused as well. Infinity
  // passes them and is caught by isfinite.
  if (!(tileSizeX > 0.0f) || !(tileSizeY > 0.0f) || !std::isfinite(tileSizeX) || !std::isfinite(tileSizeY)) {
    Con::warnf("vsxTileLayer::createLayer() - Invalid Tile Size [%f/%f]", tileSizeX, tileSizeY);
    return false;
  }
  // The old grid is dropped only after all checks, so a refused call leaves it in place. It must
  // go before the counts change, since clearing walks the array by them.
  releaseGrid();
  mTileCountX = U32(tileCountX);
  mTileCountY = U32(tileCountY);
  mTileSizeX = tileSizeX;
  mTileSizeY = tileSizeY;
  const U32 cellCount = mTileCountX * mTileCountY;
  mCells = new vsxTileObject*[cellCount];
  // new[] leaves the pointers unset, and every later test for an empty cell relies on null.
  for (U32 i = 0; i < cellCount; i++)
    mCells[i] = nullptr;
  return true;
}

void vsxTileLayer::releaseCell(U32 index)
{
  vsxTileObject* cell = mCells[index];
  if (!cell)
    return;
  // The grid entry is emptied first: giving the node back may delete an active tile, whose removal may run
  // script that looks at this cell.
  mCells[index] = nullptr;
  // The node is given back before the cell is deleted because its pointer is read from the cell.
  // With no map, only the cell itself is freed.
  if (mTileMap)
    mTileMap->removeTileNodeRef(cell->tileNode);
  delete cell;
}

void vsxTileLayer::releaseGrid()
{
  // Clearing needs both the array and the counts, so they are reset last. Afterwards the layer has
  // no grid, and a second call does nothing.
  clearLayer();
  delete[] mCells;
  mCells = nullptr;
  mTileCountX = mTileCountY = 0;
}

void vsxTileLayer::clearLayer()
{
  if (!mCells)
    return;
  const U32 cellCount = mTileCountX * mTileCountY;
  // mCells is tested on every pass because releasing an active tile may run script that drops the
  // whole grid.
  for (U32 i = 0; i < cellCount && mCells; i++)
    releaseCell(i);
}

void vsxTileLayer::clearTile(S32 x, S32 y)
{
  // Cells lie row by row: in a layer 10 tiles wide, (3, 2) is at index 3 + 2 * 10 = 23. The
  // position is checked first, as a negative coordinate would turn into a huge index once cast to
  // U32.
  if (validPosition(x, y))
    releaseCell(U32(x) + U32(y) * mTileCountX);
}

void vsxTileLayer::resizeLayer(S32 tileCountX, S32 tileCountY)
{
  // Both count checks come before any change, so a refused resize keeps the grid and its tiles.
  if (tileCountX <= 0 || tileCountY <= 0) {
    Con::warnf("vsxTileLayer::resizeLayer() - There must be at least a single tile in each axis!");
    return;
  }
  if (U64(tileCountX) * U64(tileCountY) > MAX_TILE_CELLS) {
    Con::warnf("vsxTileLayer::resizeLayer() - Invalid Tile Count [%d/%d]", tileCountX, tileCountY);
    return;
  }
  const U32 newX = U32(tileCountX), newY = U32(tileCountY);
  // A layer without a grid is not given one here; that takes createLayer, which also sets the tile
  // size.
  if (!mCells || (newX == mTileCountX && newY == mTileCountY))
    return;

  vsxTileObject** cells = new vsxTileObject*[newX * newY];
  for (U32 i = 0; i < newX * newY; i++)
    cells[i] = nullptr;
  // Only the part common to both sizes is kept, from cell (0, 0) on: going from 10 x 4 to 6 x 8
  // keeps 6 x 4 cells.
  const U32 keepX = newX < mTileCountX ? newX : mTileCountX;
  const U32 keepY = newY < mTileCountY ? newY : mTileCountY;
  for (U32 y = 0; y < keepY; y++)
    for (U32 x = 0; x < keepX; x++) {
      // The row width differs between the arrays, so the index is worked out for each: going from
      // 10 to 6 wide, cell (2, 1) moves from index 12 to 8. The pointer changes owner, and the old
      // entry is nulled so that clearLayer does not delete a kept cell.
      cells[x + y * newX] = mCells[x + y * mTileCountX];
      mCells[x + y * mTileCountX] = nullptr;
    }
  // What is left in the old grid lies outside the new size.
  clearLayer();
  delete[] mCells;
  mCells = cells;
  // The counts change only now, because clearLayer had to walk the old array by the old ones.
  mTileCountX = newX;
  mTileCountY = newY;
}

// True means only that the position lies in the grid; cell is then null for an empty position. On
// false, cell is left as the caller had it.
bool vsxTileLayer::getTileObject(S32 x, S32 y, vsxTileObject*& cell) const
{
  if (!validPosition(x, y))
    return false;
  cell = mCells[U32(x) + U32(y) * mTileCountX];
  return true;
}

vsxTileObject* vsxTileLayer::makeCell(U32 x, U32 y, vsxTileMap::cRootTileNode* node)
{
  // Each cell holds one use of its node, which releaseCell gives back through removeTileNodeRef.
  node->useCount++;
  vsxTileObject* cell = new vsxTileObject;
  cell->tileNode = node;
  char name[32];
  // The physics object is named after its position, such as "3 2". Two 32-bit numbers need at most
  // 24 characters with the space and terminator, so 32 are enough.
  Platform::formatString(name, sizeof(name), "%d %d", S32(x), S32(y));
  cell->physics.initialise(this, name);
  cell->physics.setAutoMassInertia(false);
  cell->physics.setImmovable(true);
  cell->physics.setSize(vsxVector(mTileSizeX, mTileSizeY));
  // Every new cell starts with a four-sided collision polygon; finishPlacement puts a kept one
  // over it.
  cell->physics.setCollisionPolyPrimitive(4);
  cell->physics.setCollisionDetection(VSX_DETECTION_POLYGON);
  cell->script = emptyText();
  cell->customData = emptyText();
  // The entry is overwritten without releasing what was there, so the position must be empty, as
  // beginPlacement leaves it.
  mCells[x + y * mTileCountX] = cell;
  return cell;
}

// Checks that a tile can be placed, copies the old tile's settings into kept and empties the
// position. If the cell was already empty, kept stays as the caller made it.
bool vsxTileLayer::beginPlacement(S32 x, S32 y, const char* method, KeptAttributes& kept)
{
  vsxTileObject* cell = nullptr;
  if (!getTileObject(x, y, cell)) {
    Con::warnf("vsxTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, x, y);
    return false;
  }
  if (!mTileMap) {
    // A layer made by class name and never given to a map has nowhere to keep tiles.
    Con::warnf("vsxTileLayer::%s() - Layer is not in a Tile Map!", method);
    return false;
  }
  if (cell) {
    kept.flipX = cell->flipX;
    kept.flipY = cell->flipY;
    kept.collisionActive = cell->collisionActive;
    kept.script = cell->script;
    kept.customData = cell->customData;
    // The polygon is copied only for a cell that receives collisions; otherwise the new tile gets
    // the default from makeCell.
    if (cell->collisionActive)
      kept.polygon = cell->physics.getCollisionPolyLocal();
  }
  // The copies above must come first, since this deletes the cell. From here on the old tile is
  // gone, so a placement that fails later leaves the position empty.
  clearTile(x, y);
  return true;
}

void vsxTileLayer::finishPlacement(S32 x, S32 y, vsxTileMap::cRootTileNode* node, const KeptAttributes& kept)
{
  // The cell must exist before the setters run, because they refuse an empty position.
  makeCell(U32(x), U32(y), node);
  setTileFlip(x, y, kept.flipX, kept.flipY);
  setTileCollisionActive(x, y, kept.collisionActive);
  setTileScript(x, y, kept.script ? kept.script : "");
  setTileCustomData(x, y, kept.customData ? kept.customData : "");
  // This comes after makeCell, which would otherwise put its default polygon over the kept one.
  if (kept.collisionActive && !kept.polygon.empty())
    setTileCollisionPolyCustom(x, y, kept.polygon.size(), kept.polygon.address());
}

bool vsxTileLayer::setStaticTile(S32 x, S32 y, const char* imageMapName, U32 frame)
{
  KeptAttributes kept;
  if (!beginPlacement(x, y, "setStaticTile", kept))
    return false;
  SimObject* imageMap = vsxFindTileImageMap(imageMapName);
  if (!imageMap) {
    Con::warnf("vsxTileLayer::setStaticTile() - vsxImageMapDatablock Datablock is invalid! (%s)",
               imageMapName ? imageMapName : "");
    return false;
  }
  // Unlike drawing, which clamps, placement refuses a frame out of range: with 4 frames, 3 is
  // accepted and 4 is not. An image map without frames refuses every number.
  if (frame >= vsxGetTileImageMapFrameCount(imageMap)) {
    Con::warnf("vsxTileLayer::setStaticTile() - Invalid Frame selected for vsxImageMapDatablock Datablock! (%s, %d)",
               imageMapName, S32(frame));
    return false;
  }
  // Cells showing the same frame of the same image map share a node, so the texture lock is taken
  // once when the node is made, not once for each cell.
  vsxTileMap::cStaticTileNode* node = mTileMap->findStaticTileNode(imageMap, frame);
  if (!node) {
    node = mTileMap->createStaticTileNode();
    vsxLockTileImageMap(imageMap);
    node->imageMap = imageMap;
    node->frame = frame;
  }
  finishPlacement(x, y, node, kept);
  return true;
}

bool vsxTileLayer::setAnimatedTile(S32 x, S32 y, const char* animationName, bool forceUnique)
{
  KeptAttributes kept;
  if (!beginPlacement(x, y, "setAnimatedTile", kept))
    return false;
  SimObject* animation = vsxFindTileAnimation(animationName);
  if (!animation) {
    Con::warnf("vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock (%s)",
               animationName ? animationName : "");
    return false;
  }
  // A shared node means a shared controller, so its cells play in step. forceUnique skips the
  // search to give this cell a controller of its own.
  vsxTileMap::cAnimationTileNode* node = forceUnique ? nullptr : mTileMap->findAnimationTileNode(animation);
  if (!node)
    node = mTileMap->createAnimationTileNode(animationName);
  if (!node) {
    Con::warnf("vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock (%s)", animationName);
    return false;
  }
  if (forceUnique)
    node->unique = true;
  finishPlacement(x, y, node, kept);
  return true;
}

S32 vsxTileLayer::setActiveTile(S32 x, S32 y, const char* activeTileClass, const char* activeTileDatablockName)
{
  KeptAttributes kept;
  if (!beginPlacement(x, y, "setActiveTile", kept))
    return 0;
  // Making the node may run script that deletes this layer; the pointer then turns null, which can
  // be tested without touching a member.
  SimObjectPtr<vsxTileLayer> alive = this;
  vsxTileMap::cActiveTileNode* node = mTileMap->createActiveTileNode(activeTileClass, activeTileDatablockName);
  if (!node) {
    Con::warnf("vsxTileLayer::setActiveTile() - Couldn't find create ActiveTile!");
    return 0;
  }
  // The new tile's onAdd ran script; the layer or its map may have gone, or the cell been filled meanwhile.
  vsxActiveTile* tile = node->activeTile;
  // alive is tested first because the other tests read members. A cell filled by script must be
  // caught too, as makeCell would overwrite its pointer and lose it.
  if (alive.isNull() || !mTileMap || !tile || getCell(U32(x), U32(y))) {
    // The new node is used by no cell, so it goes back to the map. If the layer is gone, the map
    // can no longer be reached through it.
    if (!alive.isNull() && mTileMap)
      mTileMap->removeTileNodeRef(node);
    return 0;
  }
  finishPlacement(x, y, node, kept);
  // The result is the tile's object id; every path that fails returns 0.
  return S32(tile->getId());
}

// ---- per cell --------------------------------------------------------------------------------------------------

vsxTileObject* vsxTileLayer::getCellForSetter(S32 x, S32 y, const char* method) const
{
  // Both failures return null, but the warnings tell a position outside the grid from an empty one
  // and name the calling setter.
  vsxTileObject* cell = nullptr;
  if (!getTileObject(x, y, cell)) {
    Con::warnf("vsxTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, x, y);
    return nullptr;
  }
  if (!cell)
    Con::warnf("vsxTileLayer::%s() - Empty Tile Position! (%d, %d)", method, x, y);
  return cell;
}

bool vsxTileLayer::setTileScript(S32 x, S32 y, const char* script)
{
  vsxTileObject* cell = getCellForSetter(x, y, "setTileScript");
  if (!cell)
    return false;
  // Passing true makes the string table treat case as significant, so a script that differs from a
  // stored string only in case keeps its own spelling.
  cell->script = StringTable::insert(script ? script : "", true);
  // A newly set script counts as not yet run, even when its text is the same as before.
  cell->scriptActioned = false;
  return true;
}

bool vsxTileLayer::setTileCustomData(S32 x, S32 y, const char* data)
{
  vsxTileObject* cell = getCellForSetter(x, y, "setTileCustomData");
  if (!cell)
    return false;
  cell->customData = StringTable::insert(data ? data : "", true);
  return true;
}

bool vsxTileLayer::setTileCollisionActive(S32 x, S32 y, bool receiveCollision)
{
  vsxTileObject* cell = getCellForSetter(x, y, "setTileCollisionActive");
  if (!cell)
    return false;
  cell->collisionActive = receiveCollision;
  return true;
}

bool vsxTileLayer::setTileCollisionPolyPrimitive(S32 x, S32 y, U32 edgeCount)
{
  vsxTileObject* cell = getCellForSetter(x, y, "setTileCollisionPolyPrimitive");
  if (!cell)
    return false;
  if (edgeCount == 0) {
    Con::warnf("vsxTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", S32(edgeCount));
    return false;
  }
  if (edgeCount > vsxPhysics::MAX_POLYGON_POINTS) {
    Con::warnf("vsxTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
               "Maximum is %d!",
               S32(edgeCount), S32(vsxPhysics::MAX_POLYGON_POINTS));
    return false;
  }
  cell->physics.setCollisionPolyPrimitive(edgeCount);
  return true;
}

bool vsxTileLayer::setTileCollisionPolyCustom(S32 x, S32 y, U32 pointCount, const vsxVector* points)
{
  vsxTileObject* cell = getCellForSetter(x, y, "setTileCollisionPolyCustom");
  if (!cell)
    return false;
  // The count is checked before points is read, so a zero count never touches the array.
  if (pointCount == 0 || pointCount > vsxPhysics::MAX_POLYGON_POINTS)
    return false;
  // All points are checked before the polygon is changed, so a single bad one, such as (0.5, 1.2),
  // leaves the old polygon whole. The negated test also refuses NaN.
  for (U32 i = 0; i < pointCount; i++)
    if (!(points[i].x >= -1.0f && points[i].x <= 1.0f && points[i].y >= -1.0f && points[i].y <= 1.0f)) {
      Con::warnf("vsxTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                 "'(%f,%f)'",
                 points[i].x, points[i].y);
      return false;
    }
  cell->physics.setCollisionPolyCustom(pointCount, points);
  return true;
}

bool vsxTileLayer::setTileCollisionScale(S32 x, S32 y, F32 widthScale, F32 heightScale)
{
  vsxTileObject* cell = getCellForSetter(x, y, "setTileCollisionScale");
  if (!cell)
    return false;
  // NaN ends up here too, since it fails any > comparison.
  if (!(widthScale > 0.0f) || !(heightScale > 0.0f)) {
    Con::warnf("vsxTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '%f,%f'.",
               widthScale, heightScale);
    return false;
  }
  // With the test above, the accepted range runs from just over 0 up to 1 inclusive: (0.5, 1.0)
  // passes, (0.5, 1.1) does not.
  if (widthScale > 1.0f || heightScale > 1.0f) {
    Con::warnf("vsxTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '%f,%f'.",
               widthScale, heightScale);
    return false;
  }
  cell->physics.setCollisionPolyScale(vsxVector(widthScale, heightScale));
  return true;
}

bool vsxTileLayer::setTileFlip(S32 x, S32 y, bool flipHorz, bool flipVert)
{
  vsxTileObject* cell = getCellForSetter(x, y, "setTileFlip");
  if (!cell)
    return false;
  cell->flipX = flipHorz;
  cell->flipY = flipVert;
  return true;
}

bool vsxTileLayer::getTileFlip(S32 x, S32 y, bool& flipX, bool& flipY) const
{
  vsxTileObject* cell = nullptr;
  // An empty or outside position returns false and leaves both outputs unchanged. No warning is
  // given, unlike in the setters.
  if (!getTileObject(x, y, cell) || !cell)
    return false;
  flipX = cell->flipX;
  flipY = cell->flipY;
  return true;
}

const char* vsxTileLayer::getTileScript(S32 x, S32 y) const
{
  vsxTileObject* cell = nullptr;
  // A position outside the grid, an empty cell and an empty script all give null, so callers need
  // one test for "no script".
  if (!getTileObject(x, y, cell) || !cell || !cell->script || !cell->script[0])
    return nullptr;
  return cell->script;
}

const char* vsxTileLayer::getTileCustomData(S32 x, S32 y) const
{
  vsxTileObject* cell = nullptr;
  if (!getTileObject(x, y, cell) || !cell || !cell->customData || !cell->customData[0])
    return nullptr;
  return cell->customData;
}

bool vsxTileLayer::getTileScriptActioned(S32 x, S32 y) const
{
  vsxTileObject* cell = nullptr;
  // The flag counts only for a cell that has a script; without one the answer is false whatever
  // the flag holds.
  if (!getTileObject(x, y, cell) || !cell || !cell->script || !cell->script[0])
    return false;
  return cell->scriptActioned;
}

const char* vsxTileLayer::getTileType(S32 x, S32 y) const
{
  vsxTileObject* cell = nullptr;
  if (!getTileObject(x, y, cell) || !cell)
    return "";
  const U32 size = 512;
  char* ret = Con::getReturnBuffer(size);
  // The buffer starts as an empty string, which is what a node type not handled below returns.
  ret[0] = 0;
  // The type tag alone decides the static_casts, which check nothing at run time, so a node's tag
  // must match its real class.
  switch (cell->tileNode->type) {
  case VSX_TILE_STATIC: {
    vsxTileMap::cStaticTileNode* node = static_cast<vsxTileMap::cStaticTileNode*>(cell->tileNode);
    SimObject* imageMap = node->imageMap;
    // Frame 3 of an image map named bricks gives "static bricks 3". Without a name the text holds
    // two spaces in a row, as in "static  3".
    Platform::formatString(ret, size, "static %s %d", imageMap && imageMap->getName() ? imageMap->getName() : "",
                           S32(node->frame));
    break;
  }
  case VSX_TILE_ANIMATED: {
    SimObject* animation = static_cast<vsxTileMap::cAnimationTileNode*>(cell->tileNode)->controller.getAnimation();
    Platform::formatString(ret, size, "animated %s",
                           animation && animation->getName() ? animation->getName() : "");
    break;
  }
  case VSX_TILE_ACTIVE: {
    vsxActiveTile* tile = static_cast<vsxTileMap::cActiveTileNode*>(cell->tileNode)->activeTile;
    Platform::formatString(ret, size, "active %s", tile ? tile->getClassName() : "");
    break;
  }
  }
  return ret;
}

// ---- pan, size, overlays ---------------------------------------------------------------------------------------

void vsxTileLayer::setPanPosition(F32 panX, F32 panY)
{
  mPanX = panX;
  mPanY = panY;
  // All three pans are set together so that the layer jumps to the new position; otherwise
  // interpolation would slide it there.
  mRenderPan = mCurrentPan = mPreviousPan = vsxVector(mPanX, mPanY);
}

void vsxTileLayer::setAutoPanPolar(F32 angle, F32 speed)
{
  // Angle 0 pans towards negative Y and 90 towards positive X: with speed 10 they give (0, -10)
  // and (10, 0). fmod first brings larger angles into one turn, so 450 acts as 90.
  const F32 radians = mDegToRad(std::fmod(angle, 360.0f));
  mAutoPanX = std::sin(radians) * speed;
  mAutoPanY = -std::cos(radians) * speed;
}

void vsxTileLayer::setTileSize(F32 tileSizeX, F32 tileSizeY)
{
  if (!(tileSizeX > 0.0f) || !(tileSizeY > 0.0f) || !std::isfinite(tileSizeX) || !std::isfinite(tileSizeY)) {
    Con::warnf("vsxTileLayer::setTileSize() - Invalid Tile Size [%f/%f]", tileSizeX, tileSizeY);
    return;
  }
  mTileSizeX = tileSizeX;
  mTileSizeY = tileSizeY;
  if (!mCells)
    return;
  // Each cell's physics has its own copy of the size, so tiles already placed must be updated
  // along with the layer.
  for (U32 i = 0; i < mTileCountX * mTileCountY; i++)
    if (vsxTileObject* cell = mCells[i])
      cell->physics.setSize(vsxVector(mTileSizeX, mTileSizeY));
}

void vsxTileLayer::setCursorIconActive(bool status, F32 blinkTime)
{
  mCursorIconActive = status;
  // The countdown restarts with the new blink time, so the first visible phase has its full
  // length.
  mBlinkTime = mCursorBlinkCountdown = blinkTime;
  mCursorVisible = true;
}

void vsxTileLayer::setCursorPosition(S32 x, S32 y)
{
  mCursorX = x;
  mCursorY = y;
  // A moved cursor shows at once and for a full blink time, even if it was in its hidden phase.
  mCursorVisible = true;
  mCursorBlinkCountdown = mBlinkTime;
}

bool vsxTileLayer::setTileIcons(const char* name)
{
  SimObject* imageMap = vsxFindTileImageMap(name);
  if (!imageMap) {
    Con::warnf("vsxTileLayer::setTileIcons() - vsxImageMapDatablock Datablock is invalid! (%s)", name ? name : "");
    return false;
  }
  const U32 frames = vsxGetTileImageMapFrameCount(imageMap);
  if (frames < 2) {
    Con::warnf("vsxTileLayer::setTileIcons() - Invalid Number of Frames available %d; require at least %d! (%s)",
               S32(frames), 2, name);
    return false;
  }
  // The new lock is taken before the old one is given back, so setting the same image map again
  // never leaves it without this layer's lock in between.
  vsxLockTileImageMap(imageMap);
  if (SimObject* old = mTileIconImageMap)
    vsxUnlockTileImageMap(old);
  mTileIconImageMap = imageMap;
  return true;
}

void vsxTileLayer::resetLayer()
{
  if (!mCells)
    return;
  SimObjectPtr<vsxTileLayer> alive = this;
  // The array and counts are read afresh on every pass because an active tile's initialise may
  // change the grid.
  for (U32 i = 0; mCells && i < mTileCountX * mTileCountY; i++) {
    vsxTileObject* cell = mCells[i];
    if (!cell)
      continue;
    cell->scriptActioned = false;
    // Resetting a shared controller restarts the animation in all cells that use the node.
    if (cell->tileNode->type == VSX_TILE_ANIMATED)
      static_cast<vsxTileMap::cAnimationTileNode*>(cell->tileNode)->controller.resetTime();
    if (cell->tileNode->type == VSX_TILE_ACTIVE)
      if (vsxActiveTile* tile = static_cast<vsxTileMap::cActiveTileNode*>(cell->tileNode)->activeTile) {
        tile->initialise();
        // If initialise led to the layer's deletion, even the loop condition would read freed
        // memory, so the walk ends here.
        if (alive.isNull())
          return;
      }
  }
}

// ---- tick ------------------------------------------------------------------------------------------------------

void vsxTileLayer::integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  if (!mIsZero(mAutoPanX))
    mPanX += elapsed * mAutoPanX;
  if (!mIsZero(mAutoPanY))
    mPanY += elapsed * mAutoPanY;
  if (mCursorIconActive) {
    // At most one change is made in a tick, and the countdown restarts in full. With a blink time
    // of 0.25 and ticks of 0.1, the cursor changes on the third tick.
    mCursorBlinkCountdown -= elapsed;
    if (mCursorBlinkCountdown <= 0.0f) {
      mCursorBlinkCountdown = mBlinkTime;
      mCursorVisible = !mCursorVisible;
    }
  }
  // The old current pan must be saved before it is replaced. Drawing then starts from the previous
  // pan, which is what interpolateTick gives for a delta of 1.
  mPreviousPan = mCurrentPan;
  mCurrentPan = vsxVector(mPanX, mPanY);
  mRenderPan = mPreviousPan;
  Parent::integrateObject(sceneTime, elapsed, stats);
}

void vsxTileLayer::interpolateTick(F32 delta)
{
  // delta is the part of the tick still to go: 1 gives the previous pan and 0 the current one.
  // From 10 to 14 with a delta of 0.25, the result is 2.5 + 10.5 = 13.
  mRenderPan = mPreviousPan * delta + mCurrentPan * (1.0f - delta);
  Parent::interpolateTick(delta);
}

// ---- the LayerFile field ---------------------------------------------------------------------------------------

void vsxTileLayer::loadLayerFileInto(vsxTileMap* tileMap, const char* path)
{
  // The layer joins the map before loading because beginPlacement refuses tiles on a layer that
  // has none.
  if (mTileMap != tileMap)
    tileMap->addTileLayer(this);
  // The grid is replaced only by what the file holds: loadTileLayer opens and checks the file before it
  // touches the layer, so a path that names no tile-layer file leaves the layer as it is.
  loadTileLayer(path);
}

// Handles the value itself and returns false on every path. A path is loaded at once when a tile
// map can be found, and is otherwise stored in the field.
bool vsxTileLayer::setFieldLayerFile(void* object, const char* data)
{
  vsxTileLayer* layer = static_cast<vsxTileLayer*>(object);
  const char* value = data ? data : "";
  // A single dash clears the field just as an empty value does, and leaves the tiles alone.
  if (value[0] && Platform::compareStringsNoCase(value, "-") == 0) {
    layer->mLayerFile = emptyText();
    return false;
  }
  // An empty value only clears the field: it never empties the layer.
  if (!value[0]) {
    layer->mLayerFile = emptyText();
    return false;
  }
  // The layer's own scene graph is asked first. A layer not yet in one falls back to the graph
  // under construction, so the field also works while a scene is being built.
  vsxTileMap* tileMap = nullptr;
  if (vsxSceneGraph* graph = layer->getSceneGraph())
    tileMap = dynamic_cast<vsxTileMap*>(graph->getGlobalTileMap());
  if (!tileMap)
    if (vsxSceneGraph* graph = vsxSceneGraph::getSceneGraphUnderConstruction())
      tileMap = dynamic_cast<vsxTileMap*>(graph->getGlobalTileMap());
  if (tileMap) {
    layer->loadLayerFileInto(tileMap, value);
    return false;
  }
  // With no tile map in reach, nothing is loaded and the path is only remembered, which lets
  // copyTo hand it on to another layer.
  layer->mLayerFile = StringTable::insert(value);
  return false;
}
