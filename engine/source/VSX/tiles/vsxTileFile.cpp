// The streams of tile layers ("2DTL", version 3; version 2 still read) and tile maps ("2DTM", version 2), and the
// tile-layer and tile-map files made of them.
//
// Tile files come from anywhere (mods, downloads): every count is checked against the bytes left before anything
// is sized by it, every class an active tile names is checked to be an active-tile class, and a file is only
// opened for reading before anything of the layer or map is replaced. A save that would write what cannot be read
// back (a tile whose image map or animation has no name, texts longer than a stored string holds) is refused.
#include "VSX/tiles/vsxActiveTile.h"
#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "core/resManager.h"

#include <cstring>
#include <string>

namespace {

// Writes tile layers and tile maps to streams and files and rebuilds them from there. A save
// checks all cells first, serialises into memory under a fresh key and only then touches the file.
// A load opens the file, reads the scene-object part and the header, and then recreates cells one
// by one through the layer's own setters. A map's stream is its scene-object part, header and
// layer count, followed by complete layer streams. Creating, applying or resetting objects may
// delete the layer or map being loaded, so guards are tested before members are used again.
const U32 kLayerSignature = vsxStreamSignature('2', 'D', 'T', 'L');
const U32 kMapSignature = vsxStreamSignature('2', 'D', 'T', 'M');
// The version that saves write; its row in kLayerVersions has to have a save function.
const S32 kLayerVersion = 3;
// Maps have no version table: loadStream accepts exactly this number.
const S32 kMapVersion = 2;
/// The longest text a stored string holds.
const U32 kMaxStoredString = 255;

// Carries the arguments of loadStream and saveStream through the versioned-stream helpers to the
// bodies. A save leaves both pointers null and a load leaves both keys 0, so each body may use
// only its own half.
struct LayerContext
{
  vsxSceneGraph* sceneGraph;
  vsxLoadedObjects* loadedObjects;
  bool copying;
  U32 serialiseKey;
  U32 serialiseIndex;
};

// The string table keeps its own copy, so a cell's text outlives the local buffers that loadBody
// fills again for the next cell.
StringTableEntry readInterned(const char* text) { return StringTable::insert(text, false); }

/// The stored name of a datablock a tile shows; null when it has none that a load could find again.
const char* storedName(SimObject* object)
{
  // A name of 255 characters passes, one of 256 does not. checkSavable uses this to refuse a save,
  // and saveBody uses it again for the text it writes.
  const char* name = object ? object->getName() : nullptr;
  if (!name || !name[0] || std::strlen(name) > kMaxStoredString)
    return nullptr;
  return name;
}

// Unlike storedName, null passes here: a cell need not have a script or custom data.
bool fitsStoredString(const char* text) { return !text || std::strlen(text) <= kMaxStoredString; }

// ---- layer stream -----------------------------------------------------------------------------------------------

bool loadLayerBody(vsxTileLayer& layer, Stream& stream, LayerContext& context, bool withCustomData);

bool loadLayerVersion2(vsxTileLayer& layer, Stream& stream, LayerContext& context)
{
  // Version 2 cells have no custom data string; reading one would shift everything after it. The
  // rest of the layout is shared with version 3.
  return loadLayerBody(layer, stream, context, false);
}

bool loadLayerVersion3(vsxTileLayer& layer, Stream& stream, LayerContext& context)
{
  return loadLayerBody(layer, stream, context, true);
}

bool saveLayerVersion3(vsxTileLayer& layer, Stream& stream, LayerContext& context);

// One row per layer version with its load and save functions. Version 2 can be read but has no
// save function. A layout change needs a new row with its own loader, as files of the older
// versions keep their layout.
const vsxStreamVersion<vsxTileLayer, LayerContext> kLayerVersions[] = {
    {2, true, &loadLayerVersion2, nullptr},
    {3, false, &loadLayerVersion3, &saveLayerVersion3},
};

} // namespace

// The two stream bodies need the layer's own members; they are friends in all but name through these helpers.
struct vsxTileLayerStreamAccess
{
  // loadBody and saveBody describe one layout twice; a field added to one has to appear at the
  // same place in the other.
  static bool loadBody(vsxTileLayer& layer, Stream& stream, LayerContext& context, bool withCustomData);
  static bool saveBody(vsxTileLayer& layer, Stream& stream, LayerContext& context);
  static bool checkSavable(const vsxTileLayer& layer);
};

namespace {

// This forwarder and the next exist because the table above needs plain functions before the
// access struct is declared.
bool loadLayerBody(vsxTileLayer& layer, Stream& stream, LayerContext& context, bool withCustomData)
{
  return vsxTileLayerStreamAccess::loadBody(layer, stream, context, withCustomData);
}

bool saveLayerVersion3(vsxTileLayer& layer, Stream& stream, LayerContext& context)
{
  return vsxTileLayerStreamAccess::saveBody(layer, stream, context);
}

} // namespace

bool vsxTileLayerStreamAccess::loadBody(vsxTileLayer& layer, Stream& stream, LayerContext& context,
                                        bool withCustomData)
{
  U32 countX = 0, countY = 0;
  F32 sizeX = 0, sizeY = 0, panX = 0, panY = 0, autoPanX = 0, autoPanY = 0;
  bool wrapX = false, wrapY = false;
  // The order matches the first writes of saveBody: counts, sizes, wrap flags, pan, auto pan.
  if (!stream.read(countX) || !stream.read(countY) || !stream.read(sizeX) || !stream.read(sizeY) ||
      !stream.read(wrapX) || !stream.read(wrapY) || !stream.read(panX) || !stream.read(panY) ||
      !stream.read(autoPanX) || !stream.read(autoPanY))
    return false;
  // Every cell takes at least its occupied flag: a count the rest of the stream cannot hold is a broken file.
  const U64 cellCount = U64(countX) * U64(countY);
  // The product is taken in 64 bits, as 65536 by 65536 would wrap to 0 in 32 and pass. The limit
  // on each count keeps the casts to S32 below positive.
  if (countX == 0 || countY == 0 || countX > 0x7FFFFFFFu || countY > 0x7FFFFFFFu ||
      cellCount > vsxTileLayer::MAX_TILE_CELLS || !vsxStreamHasBytes(stream, cellCount)) {
    Con::warnf("vsxTileLayer::loadStream() - Invalid Tile Count [%u/%u]!", countX, countY);
    return false;
  }
  // From here on the old grid is being replaced. A failure further down leaves the layer with the
  // cells read so far.
  if (!layer.createLayer(S32(countX), S32(countY), sizeX, sizeY))
    return false;
  layer.setWrap(wrapX, wrapY);
  layer.setPanPosition(panX, panY);
  layer.setAutoPan(autoPanX, autoPanY);

  // Creating an active tile registers a new object and may end with this layer deleted; this
  // reference turns null then, while the plain reference would dangle.
  SimObjectPtr<vsxTileLayer> alive = &layer;
  // Room for the 255 characters of a stored string and its terminator. Both buffers are used again
  // within a single cell.
  char name[256], extra[256];
  // Cells are stored column by column: a layer of 2 by 3 gives (0,0), (0,1), (0,2), (1,0), (1,1),
  // (1,2).
  for (U32 x = 0; x < countX; x++)
    for (U32 y = 0; y < countY; y++) {
      bool occupied = false;
      if (!stream.read(occupied))
        return false;
      // An empty cell consists of its flag alone.
      if (!occupied)
        continue;
      U32 type = 0;
      if (!stream.read(type))
        return false;
      // Only the part that depends on the tile's type is read in the switch; physics, texts and
      // flags follow for all types alike.
      switch (type) {
      case VSX_TILE_STATIC: {
        U32 frame = 0;
        if (!vsxReadStreamString(stream, name) || !stream.read(frame))
          return false;
        // A tile that cannot be set, whatever the reason, ends the whole load instead of leaving a
        // gap.
        if (!layer.setStaticTile(S32(x), S32(y), name, frame))
          return false;
        break;
      }
      case VSX_TILE_ANIMATED: {
        bool unique = false;
        if (!vsxReadStreamString(stream, name) || !stream.read(unique))
          return false;
        // The flag was saved as true when the cell did not share its animation node with another.
        if (!layer.setAnimatedTile(S32(x), S32(y), name, unique))
          return false;
        break;
      }
      case VSX_TILE_ACTIVE: {
        // The class name comes first, then the datablock's name, which is empty for a tile without
        // one.
        if (!vsxReadStreamString(stream, name) || !vsxReadStreamString(stream, extra))
          return false;
        const S32 id = layer.setActiveTile(S32(x), S32(y), name, extra);
        if (alive.isNull())
          return false;
        vsxActiveTile* tile = nullptr;
        // The setter returns an id, 0 on failure. Looking it up again by id and type makes sure
        // that the object still exists and is an active tile before it is used.
        if (!id || !Sim::findObject(SimObjectId(id), tile))
          return false;
        // The tile's own data sits in the middle of the cell's record without a length, so the
        // tile has to read exactly what its saveStream wrote or all that follows is misread.
        if (!tile->loadStream(stream, context.sceneGraph, *context.loadedObjects, context.copying))
          return false;
        break;
      }
      default:
        // The length of an unknown type's data is not known, so the cell cannot be skipped and the
        // load has to stop.
        Con::warnf("vsxTileLayer::loadStream() - Invalid Tile Type %u at (%u, %u)!", type, x, y);
        return false;
      }
      // Has to come before getCell, which would otherwise be called on a deleted layer.
      if (alive.isNull())
        return false;
      vsxTileObject* cell = layer.getCell(x, y);
      if (!cell)
        return false;
      vsxPhysicsStreamRecord physics;
      // Read into a separate record first, so a stream that breaks off here leaves the cell's
      // physics as the setter made it.
      if (!cell->physics.readStream(stream, physics))
        return false;
      cell->physics.applyStream(physics);

      bool scriptActioned = false, collisionActive = false, flipX = false, flipY = false;
      // Custom data comes before the script text, and only from version 3 on.
      if (withCustomData) {
        if (!vsxReadStreamString(stream, extra))
          return false;
        cell->customData = readInterned(extra);
      }
      if (!vsxReadStreamString(stream, name))
        return false;
      cell->script = readInterned(name);
      // All four flags are read before any is assigned.
      if (!stream.read(scriptActioned) || !stream.read(collisionActive) || !stream.read(flipX) || !stream.read(flipY))
        return false;
      cell->scriptActioned = scriptActioned;
      cell->collisionActive = collisionActive;
      cell->flipX = flipX;
      cell->flipY = flipY;
    }
  return true;
}

bool vsxTileLayerStreamAccess::checkSavable(const vsxTileLayer& layer)
{
  // Visits all cells before a single byte is written and stops at the first that a load could not
  // restore. It changes nothing, so a map can run it over all its layers beforehand.
  for (U32 x = 0; x < layer.getTileCountX(); x++)
    for (U32 y = 0; y < layer.getTileCountY(); y++) {
      vsxTileObject* cell = layer.getCell(x, y);
      if (!cell)
        continue;
      // Starts true because active tiles are stored by class name and need no named datablock.
      bool named = true;
      if (cell->tileNode->type == VSX_TILE_STATIC)
        named = storedName(static_cast<vsxTileMap::cStaticTileNode*>(cell->tileNode)->imageMap) != nullptr;
      else if (cell->tileNode->type == VSX_TILE_ANIMATED)
        named = storedName(static_cast<vsxTileMap::cAnimationTileNode*>(cell->tileNode)->controller.getAnimation()) !=
                nullptr;
      if (!named) {
        Con::warnf("vsxTileLayer::saveStream() - The tile at (%u, %u) shows a datablock without a name!", x, y);
        return false;
      }
      if (!fitsStoredString(cell->script) || !fitsStoredString(cell->customData)) {
        Con::warnf("vsxTileLayer::saveStream() - The script or custom data at (%u, %u) is longer than %u characters!",
                   x, y, kMaxStoredString);
        return false;
      }
    }
  return true;
}

bool vsxTileLayerStreamAccess::saveBody(vsxTileLayer& layer, Stream& stream, LayerContext& context)
{
  if (!stream.write(layer.getTileCountX()) || !stream.write(layer.getTileCountY()) ||
      !stream.write(layer.getTileSizeX()) || !stream.write(layer.getTileSizeY()) || !stream.write(layer.getWrapX()) ||
      !stream.write(layer.getWrapY()) || !stream.write(layer.getPanX()) || !stream.write(layer.getPanY()) ||
      !stream.write(layer.getAutoPanX()) || !stream.write(layer.getAutoPanY()))
    return false;
  for (U32 x = 0; x < layer.getTileCountX(); x++)
    for (U32 y = 0; y < layer.getTileCountY(); y++) {
      vsxTileObject* cell = layer.getCell(x, y);
      // This is the occupied flag loadBody starts each cell with.
      if (!stream.write(cell != nullptr))
        return false;
      if (!cell)
        continue;
      vsxTileMap::cRootTileNode* node = cell->tileNode;
      if (!stream.write(U32(node->type)))
        return false;
      // Stays false for a node type without a case, so such a cell fails the save instead of
      // leaving a record without its middle part.
      bool written = false;
      switch (node->type) {
      case VSX_TILE_STATIC: {
        vsxTileMap::cStaticTileNode* staticNode = static_cast<vsxTileMap::cStaticTileNode*>(node);
        // The name cannot be null at this point as long as checkSavable has passed, which
        // saveStream sees to.
        written = vsxWriteStreamString(stream, storedName(staticNode->imageMap)) && stream.write(staticNode->frame);
        break;
      }
      case VSX_TILE_ANIMATED: {
        vsxTileMap::cAnimationTileNode* animationNode = static_cast<vsxTileMap::cAnimationTileNode*>(node);
        // A node used by one cell is written as unique. With a use count of 2 or more the flag is
        // false, and the load asks for an animation that may be shared.
        written = vsxWriteStreamString(stream, storedName(animationNode->controller.getAnimation())) &&
                  stream.write(node->useCount < 2);
        break;
      }
      case VSX_TILE_ACTIVE: {
        vsxActiveTile* tile = static_cast<vsxTileMap::cActiveTileNode*>(node)->activeTile;
        // The type is already written by now, so a missing tile object can only fail the save.
        if (!tile)
          return false;
        const char* datablock = tile->getDatablock() ? tile->getDatablock()->getName() : "";
        // Written in the order loadBody reads: class, datablock, then the tile's own stream. The
        // key has to be new to the tile, since a tile already saved under it writes nothing.
        written = vsxWriteStreamString(stream, tile->getClassName()) &&
                  vsxWriteStreamString(stream, datablock ? datablock : "") &&
                  tile->saveStream(stream, context.serialiseKey, context.serialiseIndex);
        break;
      }
      }
      // The part common to all types, in the load's order. Custom data is always written, as only
      // version 3 is saved.
      if (!written || !cell->physics.saveStream(stream, context.serialiseKey, context.serialiseIndex) ||
          !vsxWriteStreamString(stream, cell->customData) || !vsxWriteStreamString(stream, cell->script) ||
          !stream.write(cell->scriptActioned) || !stream.write(cell->collisionActive) || !stream.write(cell->flipX) ||
          !stream.write(cell->flipY))
        return false;
    }
  return true;
}

bool vsxTileLayer::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // An object already saved in this pass is not written twice. Callers that need the bytes
  // therefore have to bring a new key.
  if (serialiseKey == mLastSaveKey)
    return true;
  // Has to precede the parent's save, so that a refused layer adds nothing to the stream.
  if (!vsxTileLayerStreamAccess::checkSavable(*this))
    return false;
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  // The scene graph and loaded objects matter only to a load and stay null.
  LayerContext context{nullptr, nullptr, false, serialiseKey, serialiseIndex};
  return vsxSaveVersionedStream(*this, stream, "vsxTileLayer", kLayerSignature, kLayerVersion, kLayerVersions,
                                context);
}

bool vsxTileLayer::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                              bool copying)
{
  // The scene-object part is read completely before any of it is applied, so a stream that fails
  // here leaves the layer unchanged.
  vsxSceneObjectStreamRecord base;
  if (!readSceneObjectStream(stream, base))
    return false;
  // Applying the base record may delete the layer; when the guard is null, no member may be
  // touched and the load returns at once.
  DeleteGuard guard(this);
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  LayerContext context{sceneGraph, &loadedObjects, copying, 0, 0};
  return vsxLoadVersionedStream(*this, stream, "vsxTileLayer", kLayerSignature, kLayerVersions, context);
}

bool vsxTileLayer::saveTileLayer(const char* path)
{
  // A layer outside a tile map has no scene to save from: the refusal says why, as loading into one does.
  if (!mTileMap) {
    Con::warnf("vsxTileLayer::saveTileLayer() - Cannot Save without a Tile Map!");
    return false;
  }
  vsxSceneGraph* graph = mTileMap->getSceneGraph();
  if (!graph) {
    Con::warnf("vsxTileLayer::saveTileLayer() - Cannot Save without SceneGraph!");
    return false;
  }
  const std::string file = vsxExpandStreamPath(path);
  // Asked before serialising, so a path that cannot be written fails early.
  if (!vsxCanWriteStreamFile(file.c_str())) {
    Con::warnf("vsxTileMap::saveTileLayer() - Could not open File '%s' for Tile-Layer Save.", file.c_str());
    return false;
  }
  // Written to memory first: the file is replaced only once the whole layer is there.
  vsxMemoryStream stream;
  // The new key is essential: with one the layer has seen, saveStream would return true with an
  // empty stream and the file would lose its contents.
  if (!saveStream(stream, graph->getNextSerialiseKey(), 1)) {
    Con::warnf("vsxTileMap::saveTileLayer() - Could not Save to Stream '%s' for Tile-Layer Save.", file.c_str());
    return false;
  }
  // Tells the two failures apart: the file could not be opened, or it was opened and the write
  // failed.
  bool opened = false;
  if (!vsxWriteStreamFile(file.c_str(), stream.getBytes(), opened)) {
    if (opened)
      Con::warnf("vsxTileMap::saveTileLayer() - Could not Save to Stream '%s' for Tile-Layer Save.", file.c_str());
    else
      Con::warnf("vsxTileMap::saveTileLayer() - Could not open File '%s' for Tile-Layer Save.", file.c_str());
    return false;
  }
  // Keeps the path as the caller gave it, not the expanded one. It is taken before the callback
  // runs, so nothing a script does can change the text.
  const StringTableEntry saved = StringTable::insert(path ? path : "");
  // The file is already complete here, so the save counts as a success even when the callback
  // returns false; only mLayerFile is then left alone.
  if (!callScript("onLayerSaved"))
    return true;
  mLayerFile = saved;
  return true;
}

bool vsxTileLayer::loadTileLayer(const char* path)
{
  if (!mTileMap) {
    Con::errorf("Cannot load tile layer! Layer not in a valid tile map.");
    return false;
  }
  const std::string file = vsxExpandStreamPath(path);
  // The file is opened before anything is cleared: a path that names no file leaves the layer as it is. The
  // stream replaces the grid only once its header has been read.
  ResManager* resources = ResManager::get();
  Stream* stream = resources ? resources->openStream(file.c_str()) : nullptr;
  if (!stream) {
    Con::warnf("vsxTileMap::loadTileLayer() - Could not Open File '%s' for Tile-Layer Load.", file.c_str());
    return false;
  }
  // A layer file holds no other scene objects, so the list of loaded objects is empty.
  vsxLoadedObjects none;
  DeleteGuard guard(this);
  const bool loaded = loadStream(*stream, getSceneGraph(), none, false);
  // Closed before any result is looked at, so no return below leaves the stream open. It belongs
  // to the resource manager, not to the layer, and can be closed even if the layer is gone.
  resources->closeStream(stream);
  if (guard.isNull())
    return false;
  if (!loaded) {
    Con::warnf("vsxTileMap::loadTileLayer() - Could not Read from Stream '%s' for Tile-Layer Load.", file.c_str());
    return false;
  }
  // Runs after all cells are in place. Resetting initialises the active tiles again, which may
  // delete the layer, hence the second guard test.
  resetLayer();
  if (guard.isNull())
    return false;
  mLayerFile = StringTable::insert(path ? path : "");
  return true;
}

// ---- tile maps -------------------------------------------------------------------------------------------------

bool vsxTileMap::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  if (serialiseKey == mLastSaveKey)
    return true;
  // All layers are checked before the map's first byte, so a bad tile in the last layer does not
  // leave a stream with the earlier ones in it. Each layer repeats the check in its own
  // saveStream.
  for (vsxTileLayer* layer : mLayers)
    if (!vsxTileLayerStreamAccess::checkSavable(*layer))
      return false;
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  if (!stream.write(kMapSignature) || !stream.write(U32(kMapVersion))) {
    Con::warnf("vsxTileMap::saveStream() - Couldn't Save Stream Header/Version!");
    return false;
  }
  // The load makes as many layers as this count says, so each layer below has to write its stream.
  // A layer that already had this key would write none.
  if (!stream.write(U32(mLayers.size())))
    return false;
  for (vsxTileLayer* layer : mLayers)
    if (!layer->saveStream(stream, serialiseKey, serialiseIndex))
      return false;
  return true;
}

bool vsxTileMap::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                            bool copying)
{
  vsxSceneObjectStreamRecord base;
  if (!readSceneObjectStream(stream, base))
    return false;
  // Header and layer count are read before the base record is applied, so a wrong or broken stream
  // leaves the map as it was.
  U32 signature = 0, version = 0, layerCount = 0;
  if (!stream.read(signature) || !stream.read(version))
    return false;
  if (signature != kMapSignature) {
    Con::warnf("vsxTileMap::loadStream() - Invalid Stream Header ID!");
    return false;
  }
  if (S32(version) != kMapVersion) {
    Con::warnf("vsxTileMap::loadStream() - Could not find handler for Version %d!", S32(version));
    return false;
  }
  // A layer stream is far longer than a byte; a count beyond the bytes left is a broken file.
  if (!stream.read(layerCount) || !vsxStreamHasBytes(stream, layerCount))
    return false;
  DeleteGuard guard(this);
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  // Layers are added to those the map already has; clearing them first is up to the caller, as
  // loadTileMap does. A failure keeps the layers made so far.
  for (U32 i = 0; i < layerCount; i++) {
    vsxTileLayer* layer = makeLayer();
    // The guard is tested first: if making the layer deleted the map, the returned pointer means
    // nothing.
    if (guard.isNull() || !layer)
      return false;
    SimObjectPtr<vsxTileLayer> alive = layer;
    // Without a scene graph from the caller the map's own is used. Both guards are needed, as a
    // layer can vanish while its map lives on, and setIsChild below uses the layer.
    if (!layer->loadStream(stream, sceneGraph ? sceneGraph : getSceneGraph(), loadedObjects, copying) ||
        guard.isNull() || alive.isNull())
      return false;
    // A layer belongs to its map: the scene part of its stream may not take it out of the map's scene.
    layer->setIsChild(true);
  }
  return true;
}

bool vsxTileMap::saveTileMap(const char* path)
{
  // A map without layers is refused, although the stream format itself could hold a count of 0.
  if (mLayers.empty()) {
    Con::warnf("vsxTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!");
    return false;
  }
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph) {
    Con::warnf("vsxTileMap::saveTileMap() - Cannot Save without SceneGraph!");
    return false;
  }
  const std::string file = vsxExpandStreamPath(path);
  if (!vsxCanWriteStreamFile(file.c_str())) {
    Con::warnf("vsxTileMap::saveTileMap() - Could not open File '%s' for TileMap Save.", file.c_str());
    return false;
  }
  vsxMemoryStream stream;
  // The single new key serves the map and all its layers, so each is written once in this pass.
  if (!saveStream(stream, graph->getNextSerialiseKey(), 1)) {
    Con::warnf("vsxTileMap::saveTileMap() - Could not Save to Stream '%s' for TileMap Save.", file.c_str());
    return false;
  }
  bool opened = false;
  if (!vsxWriteStreamFile(file.c_str(), stream.getBytes(), opened)) {
    if (opened)
      Con::warnf("vsxTileMap::saveTileMap() - Could not Save to Stream '%s' for TileMap Save.", file.c_str());
    else
      Con::warnf("vsxTileMap::saveTileMap() - Could not open File '%s' for TileMap Save.", file.c_str());
    return false;
  }
  return true;
}

bool vsxTileMap::loadTileMap(const char* path)
{
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph) {
    Con::warnf("vsxTileMap::loadTileMap() - Cannot Load without SceneGraph!");
    return false;
  }
  const std::string file = vsxExpandStreamPath(path);
  // Opened before the layers are deleted: a path that names no file leaves the map as it is.
  ResManager* resources = ResManager::get();
  Stream* stream = resources ? resources->openStream(file.c_str()) : nullptr;
  if (!stream) {
    Con::warnf("vsxTileMap::loadTileMap() - Could not Open File '%s' for TileMap Load.", file.c_str());
    return false;
  }
  // Set up before the layers are deleted, since deleting them may already take the map with it.
  DeleteGuard guard(this);
  deleteAllLayers();
  vsxLoadedObjects none;
  // The guard is evaluated first, so loadStream is not called on a map that deleteAllLayers has
  // destroyed.
  const bool loaded = !guard.isNull() && loadStream(*stream, graph, none, false);
  resources->closeStream(stream);
  if (guard.isNull())
    return false;
  // The old layers are gone by now; after a failure the map holds only those read before the
  // stream broke off.
  if (!loaded) {
    Con::warnf("vsxTileMap::loadTileMap() - Could not Read from Stream '%s' for TileMap Load.", file.c_str());
    return false;
  }
  // Resetting a layer may add or delete layers and so change mLayers during the loop. The copy has
  // a fixed length, and its entries turn null when their layer is deleted.
  std::vector<SimObjectPtr<vsxTileLayer>> layers;
  for (vsxTileLayer* layer : mLayers)
    layers.push_back(layer);
  for (SimObjectPtr<vsxTileLayer>& layer : layers)
    if (vsxTileLayer* live = layer) {
      live->resetLayer();
      // Fetched again because the reset may have deleted this very layer.
      if (vsxTileLayer* still = layer) {
        // Overrides whatever state the layer's stored scene part brought along.
        still->setEnabled(true);
        still->setVisible(true);
        still->setModStaticFields(true);
        still->setModDynamicFields(true);
      }
    }
  if (guard.isNull())
    return false;
  // Set last, so it replaces a lifetime that came with the map's stored scene part.
  setLifetime(0.0f);
  return true;
}

bool vsxTileMap::loadTileMapDataBlock(const char* name)
{
  if (!getSceneGraph()) {
    Con::warnf("vsxTileMap::loadTileMapDataBlock() - Cannot process without SceneGraph!");
    return false;
  }
  vsxSceneObjectDatablock* datablock = nullptr;
  if (!name || !Sim::findObject(name, datablock) || !vsxBaseDatablock::isValidDatablock(datablock)) {
    Con::warnf("vsxTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (%s)", name ? name : "");
    return false;
  }
  // Kept as the map's configuration without applying its fields.
  mConfigDatablock = datablock;
  // The datablock stays recorded as the configuration even if the load then fails. Without the
  // field an empty path is passed on.
  const char* file = datablock->getDataField(StringTable::insert("tilemapFile"), nullptr);
  return loadTileMap(file ? file : "");
}

// ---- script methods --------------------------------------------------------------------------------------------

ConsoleMethod(vsxTileLayer, loadTileLayer, bool, 3, 3, "(path) - Replaces the layer by a tile-layer file's.")
{
  // False can also mean that the file was opened but broke off, with the layer already partly
  // replaced.
  return object->loadTileLayer(argv[2]);
}

ConsoleMethod(vsxTileLayer, saveTileLayer, bool, 3, 3, "(path) - Writes the layer to a tile-layer file.")
{
  return object->saveTileLayer(argv[2]);
}

ConsoleMethod(vsxTileMap, loadTileMapDataBlock, bool, 3, 3, "(datablockName) - Loads the datablock's tilemapFile.")
{
  return object->loadTileMapDataBlock(argv[2]);
}

ConsoleMethod(vsxTileMap, loadTileMap, bool, 3, 3, "(path) - Replaces the map's layers by a tile-map file's.")
{
  // Unlike a layer load, this drops the present layers as soon as the file is open, before its
  // header has been checked.
  return object->loadTileMap(argv[2]);
}

ConsoleMethod(vsxTileMap, saveTileMap, bool, 3, 3, "(path) - Writes the map and its layers to a tile-map file.")
{
  return object->saveTileMap(argv[2]);
}
