// The tile map: its node pool, its layers and its tick. Files are in vsxTileFile.cpp.
#include "VSX/tiles/vsxTileMap.h"
#include "VSX/tiles/vsxActiveTile.h"
#include "VSX/common/vsxGeometry.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/tiles/vsxTileImageMaps.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "console/simEvents.h"
#include "platform/platformStrings.h"

#include <cmath>
#include <vector>

IMPLEMENT_CONOBJECT(vsxTileMap);

namespace {

/// Runs a map's queued "onTileScript" calls once the frame that found them is over.
class vsxTileScriptEvent : public SimEvent
{
public:
  void process(SimObject* object) override
  {
    if (vsxTileMap* map = dynamic_cast<vsxTileMap*>(object))
      map->runQueuedTileScripts();
  }
};

} // namespace

vsxTileMap::cStaticTileNode::~cStaticTileNode()
{
  if (SimObject* map = imageMap)
    vsxUnlockTileImageMap(map);
}

vsxTileMap::vsxTileMap() : mScriptEventPosted(false)
{
  setIsPickable(false);
  setCollisionSendAllowed(false);
  setCollisionReceiveAllowed(false);
  mStreamSignature = vsxStreamSignature('2', 'D', 'T', 'M');
}

vsxTileMap::~vsxTileMap() { releaseEverything(); }

void vsxTileMap::onRemove()
{
  deleteAllLayers();
  Parent::onRemove();
}

void vsxTileMap::onDeleteNotify(SimObject* object)
{
  for (U32 i = 0; i < mLayers.size(); i++)
    if (static_cast<SimObject*>(mLayers[i]) == object) {
      mLayers.erase(i);
      break;
    }
  Parent::onDeleteNotify(object);
}

void vsxTileMap::integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  DeleteGuard guard(this);
  Parent::integrateObject(sceneTime, elapsed, stats);
  if (guard.isNull())
    return;
  setVisible(false);
  // The shared animations advance once per tick, whichever layers show them.
  for (cAnimationTileNode* node : mAnimationNodes)
    node->controller.updateAnimation(elapsed);
  // Active tiles may run script that places or clears tiles (and so changes the list): walk a copy, skipping
  // tiles that have gone meanwhile.
  std::vector<SimObjectPtr<vsxActiveTile>> tiles;
  for (vsxActiveTile* tile : mActiveTiles)
    tiles.push_back(tile);
  for (SimObjectPtr<vsxActiveTile>& tile : tiles) {
    if (guard.isNull())
      return;
    if (vsxActiveTile* live = tile)
      live->integrateTile(sceneTime, elapsed, stats);
  }
}

// ---- node pool -------------------------------------------------------------------------------------------------

vsxTileMap::cStaticTileNode* vsxTileMap::createStaticTileNode()
{
  cStaticTileNode* node = new cStaticTileNode;
  mTileNodes.push_back(node);
  return node;
}

vsxTileMap::cAnimationTileNode* vsxTileMap::createAnimationTileNode(const char* animationName)
{
  cAnimationTileNode* node = new cAnimationTileNode;
  // An animation the controller cannot play (no frames, no image map) would leave a node that draws nothing and a
  // cell a file could not name: refused instead.
  if (!node->controller.playAnimation(animationName, false, -1, false) || !node->controller.hasAnimation()) {
    delete node;
    return nullptr;
  }
  mAnimationNodes.push_back(node);
  mTileNodes.push_back(node);
  return node;
}

vsxTileMap::cActiveTileNode* vsxTileMap::createActiveTileNode(const char* activeTileClass, const char*)
{
  // The class is checked before anything is made: a script or a file may name any class at all.
  vsxActiveTile* tile = nullptr;
  if (vsxActiveTile::isActiveTileClass(activeTileClass))
    tile = dynamic_cast<vsxActiveTile*>(ConsoleObject::create(activeTileClass));
  if (!tile) {
    Con::warnf("vsxTileMap::createActiveTileNode() - Couldn't create vsxActiveTile class (%s)",
               activeTileClass ? activeTileClass : "");
    return nullptr;
  }
  if (!tile->registerObject()) {
    delete tile;
    Con::warnf("vsxTileMap::createActiveTileNode() - Couldn't create vsxActiveTile class (%s)", activeTileClass);
    return nullptr;
  }
  tile->initialise();
  cActiveTileNode* node = new cActiveTileNode;
  node->activeTile = tile;
  mActiveTiles.push_back(tile);
  mTileNodes.push_back(node);
  return node;
}

vsxTileMap::cStaticTileNode* vsxTileMap::findStaticTileNode(SimObject* imageMap, U32 frame) const
{
  for (cRootTileNode* node : mTileNodes)
    if (node->type == VSX_TILE_STATIC) {
      cStaticTileNode* staticNode = static_cast<cStaticTileNode*>(node);
      SimObject* map = staticNode->imageMap;
      if (map && map == imageMap && staticNode->frame == frame)
        return staticNode;
    }
  return nullptr;
}

vsxTileMap::cAnimationTileNode* vsxTileMap::findAnimationTileNode(SimObject* animation) const
{
  for (cAnimationTileNode* node : mAnimationNodes) {
    // A node placed as unique stays its cell's own: sharing it would make the cell run in step with others
    // (and a file that saved it as unique would not load back as it was).
    SimObject* playing = node->controller.getAnimation();
    if (!node->unique && playing && playing == animation)
      return node;
  }
  return nullptr;
}

void vsxTileMap::removeTileNodeRef(cRootTileNode* node)
{
  if (!node)
    return;
  if (node->useCount > 1) {
    node->useCount--;
    return;
  }
  node->useCount = 0;
  destroyNode(node);
}

void vsxTileMap::destroyNode(cRootTileNode* node)
{
  for (U32 i = 0; i < mTileNodes.size(); i++)
    if (mTileNodes[i] == node) {
      mTileNodes.erase_fast(i);
      break;
    }
  if (node->type == VSX_TILE_ANIMATED) {
    for (U32 i = 0; i < mAnimationNodes.size(); i++)
      if (mAnimationNodes[i] == node) {
        mAnimationNodes.erase_fast(i);
        break;
      }
  } else if (node->type == VSX_TILE_ACTIVE) {
    cActiveTileNode* activeNode = static_cast<cActiveTileNode*>(node);
    if (vsxActiveTile* tile = activeNode->activeTile) {
      for (U32 i = 0; i < mActiveTiles.size(); i++)
        if (mActiveTiles[i] == tile) {
          mActiveTiles.erase_fast(i);
          break;
        }
      activeNode->activeTile = nullptr;
      if (tile->isProperlyAdded())
        tile->deleteObject();
      else
        delete tile;
    }
  }
  delete node;
}

void vsxTileMap::releaseEverything()
{
  // Layers still using this map's nodes (those in the list and those removed from it) let go of them, so no
  // cell is left pointing at a destroyed node.
  while (!mUsers.empty()) {
    vsxTileLayer* layer = mUsers.last();
    layer->clearLayer();
    layer->setTileMap(nullptr);
  }
  while (!mTileNodes.empty())
    destroyNode(mTileNodes.last());
  mAnimationNodes.clear();
  mActiveTiles.clear();
}

// ---- layers ----------------------------------------------------------------------------------------------------

vsxTileLayer* vsxTileMap::makeLayer()
{
  vsxTileLayer* layer = new vsxTileLayer(this);
  layer->setIsChild(true);
  // The layer's "onAdd" may delete it, or this map.
  DeleteGuard guard(this);
  SimObjectPtr<vsxTileLayer> alive = layer;
  if (!layer->registerObject()) {
    delete layer;
    return nullptr;
  }
  if (alive.isNull() || guard.isNull())
    return nullptr;
  if (vsxSceneGraph* graph = getSceneGraph())
    graph->addToScene(layer, true);
  if (alive.isNull() || guard.isNull())
    return nullptr;
  layer->setLayer(getLayer());
  deleteNotify(layer);
  mLayers.push_back(layer);
  return layer;
}

S32 vsxTileMap::createTileLayer(S32 tileCountX, S32 tileCountY, F32 tileSizeX, F32 tileSizeY)
{
  if (!getSceneGraph()) {
    Con::warnf("vsxTileMap::createTileLayer() - Cannot process without SceneGraph!");
    return 0;
  }
  if (tileCountX <= 0 || tileCountY <= 0 || U64(tileCountX) * U64(tileCountY) > vsxTileLayer::MAX_TILE_CELLS) {
    Con::warnf("vsxTileMap::createTileLayer() - Invalid Tile Count [%d/%d]", tileCountX, tileCountY);
    return 0;
  }
  if (!(tileSizeX > 0.0f) || !(tileSizeY > 0.0f) || !std::isfinite(tileSizeX) || !std::isfinite(tileSizeY)) {
    Con::warnf("vsxTileMap::createTileLayer() - Invalid Tile Size [%f/%f]", tileSizeX, tileSizeY);
    return 0;
  }
  vsxTileLayer* layer = makeLayer();
  if (!layer)
    return 0;
  layer->createLayer(tileCountX, tileCountY, tileSizeX, tileSizeY);
  return S32(layer->getId());
}

bool vsxTileMap::addTileLayer(vsxTileLayer* layer)
{
  if (!layer)
    return false;
  for (vsxTileLayer* listed : mLayers)
    if (listed == layer)
      return false;
  if (vsxTileMap* other = layer->getTileMap())
    if (other != this)
      other->removeTileLayer(layer);
  // Cells placed through another map (a layer removed from it) cannot keep that map's nodes.
  if (layer->getTileMap() != this) {
    layer->clearLayer();
    layer->setTileMap(this);
  }
  layer->setIsChild(true);
  if (vsxSceneGraph* graph = getSceneGraph())
    if (layer->getSceneGraph() != graph) {
      SimObjectPtr<vsxTileLayer> alive = layer;
      if (layer->getSceneGraph())
        layer->getSceneGraph()->removeFromScene(layer);
      if (alive.isNull())
        return false;
      graph->addToScene(layer, true);
      if (alive.isNull())
        return false;
    }
  deleteNotify(layer);
  mLayers.push_back(layer);
  return true;
}

void vsxTileMap::removeTileLayer(vsxTileLayer* layer)
{
  if (!layer || layer->getTileMap() != this)
    return;
  for (U32 i = 0; i < mLayers.size(); i++)
    if (mLayers[i] == layer) {
      layer->setIsChild(false);
      clearNotify(layer);
      layer->clearLayer();
      mLayers.erase_fast(i);
      return;
    }
}

void vsxTileMap::deleteAllLayers()
{
  // Each layer is taken off the list before it is deleted, so the loop ends whether or not the deletion tells
  // the map.
  while (!mLayers.empty()) {
    vsxTileLayer* layer = mLayers.first();
    mLayers.erase(U32(0));
    clearNotify(layer);
    if (layer->isProperlyAdded())
      layer->deleteObject();
    else
      delete layer;
  }
  releaseEverything();
}

void vsxTileMap::emptyForClearedScene(bool deleteObjects)
{
  // Each layer leaves the list before anything else happens to it, so the loop ends whatever its callbacks do.
  // A deleted layer gives its cells' nodes back as it goes; a kept one stays usable by the script: no longer a
  // child of the map and out of its list, but still placing its cells through it (the map clears them should it
  // go first). Layers that a script took out of the map before are not the scene's to clear.
  DeleteGuard guard(this);
  while (!mLayers.empty()) {
    vsxTileLayer* layer = mLayers.last();
    mLayers.pop_back();
    clearNotify(layer);
    layer->setIsChild(false);
    if (deleteObjects && layer->isProperlyAdded() && !layer->isRemoved())
      layer->deleteObject();
    if (guard.isNull())
      return;
  }
}

bool vsxTileMap::deleteTileLayer(U32 index)
{
  if (index >= U32(mLayers.size())) {
    Con::warnf("vsxTileMap::deleteTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.",
               S32(index), S32(mLayers.size()));
    return false;
  }
  mLayers[index]->deleteObject();
  return true;
}

bool vsxTileMap::deleteTileLayerId(SimObjectId id)
{
  for (vsxTileLayer* layer : mLayers)
    if (layer->getId() == id) {
      layer->deleteObject();
      return true;
    }
  Con::warnf("vsxTileMap::deleteTileLayer() - Invalid TileLayer ID! (%d)", S32(id));
  return false;
}

void vsxTileMap::setAllLayersToParent()
{
  std::vector<SimObjectPtr<vsxTileLayer>> layers;
  for (vsxTileLayer* layer : mLayers)
    layers.push_back(layer);
  for (SimObjectPtr<vsxTileLayer>& layer : layers)
    if (vsxTileLayer* live = layer) {
      live->setPosition(getPosition());
      live->setSize(getSize());
      live->setRotation(getRotation());
    }
}

// ---- "onTileScript" after the frame ----------------------------------------------------------------------------

void vsxTileMap::queueTileScript(vsxTileLayer* layer, S32 x, S32 y, StringTableEntry script)
{
  QueuedTileScript call = {layer->getId(), x, y, script};
  mQueuedScripts.push_back(call);
  if (!mScriptEventPosted && isProperlyAdded()) {
    mScriptEventPosted = true;
    Sim::postEvent(this, new vsxTileScriptEvent, Sim::getCurrentTime());
  }
}

void vsxTileMap::runQueuedTileScripts()
{
  mScriptEventPosted = false;
  Vector<QueuedTileScript> calls;
  calls.swap(mQueuedScripts);
  DeleteGuard guard(this);
  for (const QueuedTileScript& call : calls) {
    if (guard.isNull())
      return;
    char layerText[16], cellText[32];
    Platform::formatString(layerText, sizeof(layerText), "%d", S32(call.layerId));
    Platform::formatString(cellText, sizeof(cellText), "%d %d", call.x, call.y);
    callScript("onTileScript", 3, layerText, cellText, call.script);
  }
}

// ---- script methods --------------------------------------------------------------------------------------------

ConsoleMethod(vsxTileMap, createTileLayer, S32, 3, 6,
              "(tileCountX, tileCountY, tileSizeX, tileSizeY) - A new layer; its id, or 0.")
{
  // Four numbers in one argument, two pairs, or four arguments.
  F32 values[4];
  U32 found = 0;
  for (S32 i = 2; i < argc && found <= 4; i++) {
    const U32 elements = vsxGetStringElementCount(argv[i]);
    if (elements == 0 || found + elements > 4) {
      found = 5;
      break;
    }
    for (U32 e = 0; e < elements; e++)
      values[found++] = Platform::parseFloat(vsxGetStringElement(argv[i], e));
  }
  if (found != 4) {
    Con::warnf("vsxTileMap::createTileLayer() - Invalid number of parameters!");
    return 0;
  }
  // Counts beyond any S32 are refused as counts, not wrapped.
  auto count = [](F32 v) { return (v > -2147483648.0f && v < 2147483648.0f) ? S32(v) : S32(-1); };
  return object->createTileLayer(count(values[0]), count(values[1]), values[2], values[3]);
}

ConsoleMethod(vsxTileMap, addTileLayer, void, 3, 3, "(layer) - Makes a tile layer one of this map's.")
{
  vsxTileLayer* layer = nullptr;
  if (!Sim::findObject(argv[2], layer)) {
    Con::errorf("Unable to find layer %s for vsxTileMap::addTileLayer", argv[2]);
    return;
  }
  object->addTileLayer(layer);
}

ConsoleMethod(vsxTileMap, removeTileLayer, void, 3, 3, "(layer) - Lets go of one of this map's layers.")
{
  vsxTileLayer* layer = nullptr;
  if (!Sim::findObject(argv[2], layer)) {
    Con::errorf("Unable to find layer %s for vsxTileMap::removeTileLayer", argv[2]);
    return;
  }
  object->removeTileLayer(layer);
}

ConsoleMethod(vsxTileMap, deleteAllLayers, void, 2, 2, "() - Deletes every layer of the map.")
{
  object->deleteAllLayers();
}

ConsoleMethod(vsxTileMap, deleteTileLayer, void, 3, 3, "(index) - Deletes the layer at an index.")
{
  const S32 index = Platform::parseInt(argv[2]);
  object->deleteTileLayer(U32(index));
}

ConsoleMethod(vsxTileMap, deleteTileLayerId, void, 3, 3, "(layerId) - Deletes a layer of the map by id.")
{
  object->deleteTileLayerId(SimObjectId(Platform::parseInt(argv[2])));
}

ConsoleMethod(vsxTileMap, getTileLayerCount, S32, 2, 2, "() - The number of layers.")
{
  return S32(object->getTileLayerCount());
}

ConsoleMethod(vsxTileMap, getTileLayer, S32, 3, 3, "(index) - The layer id at an index, or -1.")
{
  const U32 index = U32(Platform::parseInt(argv[2]));
  if (vsxTileLayer* layer = object->getTileLayer(index))
    return S32(layer->getId());
  Con::warnf("vsxTileMap::getTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.", S32(index),
             S32(object->getTileLayerCount()));
  return -1;
}

ConsoleMethod(vsxTileMap, setAllLayersToParent, void, 2, 2,
              "() - Every layer takes the map's position, size and rotation.")
{
  object->setAllLayersToParent();
}
