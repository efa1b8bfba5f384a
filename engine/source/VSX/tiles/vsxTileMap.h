// A tile map: the owner of a list of tile layers and of the pool of tile nodes their cells point at. A node says
// what a cell shows (an image-map frame, an animation or an active tile); cells that show the same frame, or the
// same animation, share one counted node, so a large map holds each distinct tile once and all copies of an
// animated tile run in step. The map advances the shared animations and the active tiles once per tick and is
// never drawn itself.
//
// Every scene graph makes one tile map of its own when it is added (its global tile map); scripts may make more.
#pragma once

#include "VSX/tiles/vsxActiveTile.h"
#include "VSX/sprites/vsxAnimationController.h"
#include "VSX/object/vsxSceneObject.h"
#include "core/tVector.h"

class vsxTileLayer;

/// What a cell's node holds.
enum vsxTileType : U32
{
  VSX_TILE_STATIC = 0,
  VSX_TILE_ANIMATED = 1,
  VSX_TILE_ACTIVE = 2,
};

class vsxTileMap : public vsxSceneObject
{
  typedef vsxSceneObject Parent;
  friend class vsxTileLayer;

public:
  /// The shared part of every node: its kind and the number of cells that point at it.
  struct cRootTileNode
  {
    explicit cRootTileNode(vsxTileType nodeType) : type(nodeType), useCount(0), reserved(0) {}
    virtual ~cRootTileNode() {}
    vsxTileType type;
    U32 useCount;
    U32 reserved;
  };

  /// One frame of an image map.
  struct cStaticTileNode : cRootTileNode
  {
    cStaticTileNode() : cRootTileNode(VSX_TILE_STATIC), frame(0) {}
    ~cStaticTileNode() override;
    /// The image map (a vsxImageMapDatablock); the node holds one texture lock on it while set.
    SimObjectPtr<SimObject> imageMap;
    U32 frame;
  };

  /// An animation played by the node's own controller, shared by every cell that uses the node (so all of
  /// them show the same frame). The map advances the controller once per tick.
  struct cAnimationTileNode : cRootTileNode
  {
    cAnimationTileNode() : cRootTileNode(VSX_TILE_ANIMATED), unique(false) {}
    vsxAnimationController controller;
    /// Made for one cell alone (placed with forceUnique): later placements of the animation never share it.
    bool unique;
  };

  /// An active tile: an object of its own that updates and draws itself.
  struct cActiveTileNode : cRootTileNode
  {
    cActiveTileNode() : cRootTileNode(VSX_TILE_ACTIVE) {}
    SimObjectPtr<vsxActiveTile> activeTile;
  };

  vsxTileMap();
  ~vsxTileMap() override;

  DECLARE_CONOBJECT(vsxTileMap);

  void onRemove() override;
  void onDeleteNotify(SimObject* object) override;
  void integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  /// The map's stream "2DTM": the scene-object stream, then its layers' streams.
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                  bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;
  /// The scene was cleared around this map (its graph's global tile map): every layer goes, deleted with
  /// deleteObjects, else let go of with its cells kept, as the other objects of the scene are.
  void emptyForClearedScene(bool deleteObjects) override;

  // ---- node pool -------------------------------------------------------------------------------------------
  /// A new static node without an image map (use count 0), in the pool.
  cStaticTileNode* createStaticTileNode();
  /// A new animated node whose controller starts playing the named animation; null (after the controller's
  /// warning) when the animation cannot be played, so no node plays nothing.
  cAnimationTileNode* createAnimationTileNode(const char* animationName);
  /// A new active node holding a new, registered and initialised tile of the class; null (with a warning) when
  /// the class is not an active-tile class or the tile does not register. The datablock name is not used.
  cActiveTileNode* createActiveTileNode(const char* activeTileClass, const char* activeTileDatablockName);
  /// The first static node showing that frame of that image map, or null.
  cStaticTileNode* findStaticTileNode(SimObject* imageMap, U32 frame) const;
  /// The first shared (not unique) animated node whose controller plays that animation datablock, or null.
  cAnimationTileNode* findAnimationTileNode(SimObject* animation) const;
  /// Gives one cell's use of a node back; the last use releases the node and what it holds.
  void removeTileNodeRef(cRootTileNode* node);

  U32 getTileNodeCount() const { return mTileNodes.size(); }
  const Vector<cRootTileNode*>& getTileNodes() const { return mTileNodes; }
  const Vector<vsxActiveTile*>& getActiveTiles() const { return mActiveTiles; }

  // ---- layers ----------------------------------------------------------------------------------------------
  /// A new layer of this map with its grid made, in the map's scene and scene layer; its id, or 0 (warned).
  S32 createTileLayer(S32 tileCountX, S32 tileCountY, F32 tileSizeX, F32 tileSizeY);
  /// Makes the layer one of this map's (taking it from another map first). False when it is in the list already.
  bool addTileLayer(vsxTileLayer* layer);
  /// Lets go of one of this map's layers: no longer a child, its cells released, out of the list.
  void removeTileLayer(vsxTileLayer* layer);
  void deleteAllLayers();
  bool deleteTileLayer(U32 index);
  bool deleteTileLayerId(SimObjectId id);
  U32 getTileLayerCount() const { return mLayers.size(); }
  /// The layer at an index, or null.
  vsxTileLayer* getTileLayer(U32 index) const { return index < U32(mLayers.size()) ? mLayers[index] : nullptr; }
  /// Every layer takes the map's position, size and rotation.
  void setAllLayersToParent();


  // ---- files (vsxTileFile.cpp) ------------------------------------------------------------------------------
  bool loadTileMap(const char* path);
  bool saveTileMap(const char* path);
  /// Loads the file named by the "tilemapFile" field of a scene-object datablock.
  bool loadTileMapDataBlock(const char* name);

  /// Runs the "onTileScript" calls that drawing found due (see vsxTileLayer::renderObject).
  void runQueuedTileScripts();
  /// Queues an "onTileScript" call for after the frame.
  void queueTileScript(vsxTileLayer* layer, S32 x, S32 y, StringTableEntry script);

private:
  /// Creates, registers and adds a layer to the map's scene (the part createTileLayer and the stream share);
  /// null when it did not register.
  vsxTileLayer* makeLayer();
  /// Destroys a node and what it holds, taking it out of the lists.
  void destroyNode(cRootTileNode* node);
  /// Clears the cells of every layer still pointing at this map and the nodes left over.
  void releaseEverything();

  struct QueuedTileScript
  {
    SimObjectId layerId;
    S32 x, y;
    StringTableEntry script;
  };

  Vector<vsxTileLayer*> mLayers;
  Vector<cRootTileNode*> mTileNodes;
  Vector<cAnimationTileNode*> mAnimationNodes;
  Vector<vsxActiveTile*> mActiveTiles;
  /// Every layer whose cells use this map's nodes: the listed layers and layers removed from the list that
  /// still place tiles through the map.
  Vector<vsxTileLayer*> mUsers;
  Vector<QueuedTileScript> mQueuedScripts;
  bool mScriptEventPosted;
};
