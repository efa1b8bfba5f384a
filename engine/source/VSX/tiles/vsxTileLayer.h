// A tile layer: a scene object showing a rectangular grid of tiles. Each cell is empty or shows one tile (an
// image-map frame, an animation or an active tile, through a shared node of the layer's tile map) and carries its
// own collision body, script, custom data and flips. The layer scrolls its content inside its own rectangle by a
// pan offset, set directly or advanced every tick by an auto-pan rate, and may wrap in either direction so that
// the grid repeats endlessly.
//
// Drawing is in vsxTileLayerRender.cpp, collision and picking in vsxTileLayerCollision.cpp, the layer's stream
// and files in vsxTileFile.cpp, the script methods in vsxTileLayerMethods.cpp.
#pragma once

#include "VSX/tiles/vsxTileMap.h"

/// One occupied cell.
struct vsxTileObject
{
  U32 collisionStamp = 0;
  vsxTileMap::cRootTileNode* tileNode = nullptr;
  vsxPhysics physics;
  bool collisionActive = false;
  bool flipX = false;
  bool flipY = false;
  bool scriptActioned = false;
  StringTableEntry script = nullptr;
  StringTableEntry customData = nullptr;
};

class vsxTileLayer : public vsxSceneObject
{
  typedef vsxSceneObject Parent;
  friend class vsxTileMap;
  friend struct vsxTileLayerStreamAccess;

public:
  /// The largest grid a layer makes: the cells are one pointer each, so this caps the grid at 128 MB.
  static constexpr U32 MAX_TILE_CELLS = 16u * 1024u * 1024u;

  vsxTileLayer();
  explicit vsxTileLayer(vsxTileMap* tileMap);
  ~vsxTileLayer() override;

  DECLARE_CONOBJECT(vsxTileLayer);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;
  void copyTo(SimObject* object) override;
  /// A layer is never flipped as a whole.
  void setFlip(bool, bool) override {}
  void setFlipX(bool) override {}
  void setFlipY(bool) override {}
  /// The bodies of the collision-active cells under the area, each placed at its cell once per scene tick.
  Vector<vsxPhysics*>& getCollisionAreaPhysics(const RectF& area, Vector<vsxPhysics*>& scratch) override;
  /// Without an area: the cells under the whole layer.
  Vector<vsxPhysics*>& getCollisionAreaPhysics(Vector<vsxPhysics*>& scratch) override
  {
    return getCollisionAreaPhysics(getWorldClipRectangle(), scratch);
  }
  /// A polygon over the whole layer (-1..+1 across it) cut into one polygon per cell under it: each such cell
  /// takes the part inside it as its own polygon and becomes collision-active. The layer's own body keeps its
  /// polygon.
  void setCollisionPolyCustom(U32 pointCount, const vsxVector* points) override;
  /// A layer only receives collisions.
  bool checkCollisionSend(F32, vsxCollisionStatus&, vsxDebugStats*) override { return false; }
  void interpolateTick(F32 delta) override;
  void integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  /// Draws the visible cells (vsxTileLayerRender.cpp).
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  /// The layer's stream "2DTL" after the scene-object stream; the cells are read and placed one by one, so a
  /// stream that breaks off keeps the cells read before it.
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                  bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  // ---- the grid --------------------------------------------------------------------------------------------
  /// Releases every cell and makes an empty grid. Counts must be 1 or more (at most MAX_TILE_CELLS cells) and
  /// sizes finite and above 0; anything else is refused with a warning and keeps the layer as it is.
  bool createLayer(S32 tileCountX, S32 tileCountY, F32 tileSizeX, F32 tileSizeY);
  /// Keeps the cells of the overlapping region at their places and releases the others.
  void resizeLayer(S32 tileCountX, S32 tileCountY);
  /// Releases every cell; the grid keeps its size.
  void clearLayer();
  void clearTile(S32 x, S32 y);
  bool setStaticTile(S32 x, S32 y, const char* imageMapName, U32 frame);
  bool setAnimatedTile(S32 x, S32 y, const char* animationName, bool forceUnique);
  /// The new tile's id, 0 on failure.
  S32 setActiveTile(S32 x, S32 y, const char* activeTileClass, const char* activeTileDatablockName);
  /// False for no grid or an invalid position; otherwise the cell (null when empty).
  bool getTileObject(S32 x, S32 y, vsxTileObject*& cell) const;
  vsxTileObject* getCell(U32 x, U32 y) const
  {
    return (mCells && x < mTileCountX && y < mTileCountY) ? mCells[x + y * mTileCountX] : nullptr;
  }
  bool hasGrid() const { return mCells != nullptr; }

  // ---- per cell --------------------------------------------------------------------------------------------
  bool setTileScript(S32 x, S32 y, const char* script);
  bool setTileCustomData(S32 x, S32 y, const char* data);
  bool setTileCollisionActive(S32 x, S32 y, bool receiveCollision);
  bool setTileCollisionPolyPrimitive(S32 x, S32 y, U32 edgeCount);
  bool setTileCollisionPolyCustom(S32 x, S32 y, U32 pointCount, const vsxVector* points);
  bool setTileCollisionScale(S32 x, S32 y, F32 widthScale, F32 heightScale);
  bool setTileFlip(S32 x, S32 y, bool flipHorz, bool flipVert);
  bool getTileFlip(S32 x, S32 y, bool& flipX, bool& flipY) const;
  /// The text, or null for an invalid or empty position or an empty text.
  const char* getTileScript(S32 x, S32 y) const;
  const char* getTileCustomData(S32 x, S32 y) const;
  bool getTileScriptActioned(S32 x, S32 y) const;
  /// "static <image map> <frame>", "animated <animation>", "active <class>"; "" for no tile.
  const char* getTileType(S32 x, S32 y) const;
  /// The collision summary of a cell for scripts; "" for no tile.
  const char* getTileCollision(S32 x, S32 y) const;
  /// The cell under a world point (in the grid's own frame, shifted by the fraction of the pan); false when
  /// there is none.
  bool pickTile(const vsxVector& worldPoint, S32& x, S32& y) const;

  // ---- pan, wrap, size, overlays ---------------------------------------------------------------------------
  void setWrap(bool wrapX, bool wrapY)
  {
    mWrapX = wrapX;
    mWrapY = wrapY;
  }
  /// Sets the pan and forgets the pan history (no interpolation from the old pan).
  void setPanPosition(F32 panX, F32 panY);
  void setAutoPan(F32 autoPanX, F32 autoPanY)
  {
    mAutoPanX = autoPanX;
    mAutoPanY = autoPanY;
  }
  /// A rate of speed towards an angle (0 up, 90 right).
  void setAutoPanPolar(F32 angle, F32 speed);
  /// Stores the size and resizes the body of every occupied cell.
  void setTileSize(F32 tileSizeX, F32 tileSizeY);
  void setGridActive(bool active) { mGridActive = active; }
  void setScriptIconActive(bool active) { mScriptIconActive = active; }
  void setCustomIconActive(bool active) { mCustomIconActive = active; }
  void setCursorIconActive(bool status, F32 blinkTime);
  void setCursorPosition(S32 x, S32 y);
  /// Takes the icons image map; false (warned) when it is no image map of at least two frames.
  bool setTileIcons(const char* name);
  /// Runs the cells' scripts again, restarts tile animations and re-initialises active tiles.
  void resetLayer();

  bool getWrapX() const { return mWrapX; }
  bool getWrapY() const { return mWrapY; }
  F32 getPanX() const { return mPanX; }
  F32 getPanY() const { return mPanY; }
  F32 getAutoPanX() const { return mAutoPanX; }
  F32 getAutoPanY() const { return mAutoPanY; }
  const vsxVector& getRenderPan() const { return mRenderPan; }
  U32 getTileCountX() const { return mTileCountX; }
  U32 getTileCountY() const { return mTileCountY; }
  F32 getTileSizeX() const { return mTileSizeX; }
  F32 getTileSizeY() const { return mTileSizeY; }
  bool getCursorVisible() const { return mCursorVisible; }
  vsxTileMap* getTileMap() const { return mTileMap; }
  void setTileMap(vsxTileMap* tileMap);

  /// A tile-layer file: the layer's stream alone.
  bool loadTileLayer(const char* path);
  bool saveTileLayer(const char* path);
  StringTableEntry getLayerFile() const { return mLayerFile; }

protected:
  static bool setFieldLayerFile(void* object, const char* data);
  /// Replaces the layer by a file's content through a tile map (the LayerFile field's load).
  void loadLayerFileInto(vsxTileMap* tileMap, const char* path);

  /// An occupied cell for a per-cell setter, or null after the setter's warning.
  vsxTileObject* getCellForSetter(S32 x, S32 y, const char* method) const;
  /// A new record for a node (one use of it taken) with a fresh body, stored in the grid.
  vsxTileObject* makeCell(U32 x, U32 y, vsxTileMap::cRootTileNode* node);
  /// Gives a cell's node use back, frees it and empties its grid entry.
  void releaseCell(U32 index);
  /// Releases every cell and frees the grid.
  void releaseGrid();
  bool validPosition(S32 x, S32 y) const { return mCells && U32(x) < mTileCountX && U32(y) < mTileCountY; }

  /// What a placement keeps of the cell it replaces.
  struct KeptAttributes
  {
    bool flipX = false, flipY = false, collisionActive = false;
    StringTableEntry script = nullptr, customData = nullptr;
    Vector<vsxVector> polygon;
  };
  // Drawing (vsxTileLayerRender.cpp).
  void renderAxisAligned(const RectF& viewPort, const RectF& viewIntersection);
  void renderRotated(const RectF& viewPort, const RectF& viewIntersection);
  void renderStretched();
  /// The cells one view may show (both renderers walk them the same way).
  struct CellWalk;
  /// Blending and texturing on, the debug list emptied; what the walk's overlays need.
  void beginCells(CellWalk& walk);
  /// The layer's own drawing state for its cells: its blending and colour, texturing, the texture environment.
  void restoreCellState();
  /// Walks the rows and columns, wrapped or skipped, drawing each cell.
  void renderCells(const CellWalk& walk, const RectF& viewPort, const RectF& viewIntersection);
  /// One cell of the walk: its tile and overlays where it is visible, and the cursor.
  void renderCell(const CellWalk& walk, U32 c, U32 r, U32 wc, U32 wr, const RectF& viewPort,
                  const RectF& viewIntersection);
  /// Grid lines and the collision-bounds overlay, then texturing off.
  void endCells(const CellWalk& walk);
  /// Draws a cell's tile (static, animated or active) over its four corners.
  void renderTile(vsxTileObject* cell, const vsxVector* corners, const RectF& viewPort,
                  const RectF& viewIntersection);
  /// The overlays, the script step and the debug placement of one drawn cell.
  void renderCellExtras(vsxTileObject* cell, U32 wx, U32 wy, const vsxVector* corners, F32 rotation, bool debug);
  void renderIcon(U32 frame, const vsxVector* corners);

  /// Steps 1-3 of a placement: position check, attributes kept, cell cleared. False for an invalid position.
  bool beginPlacement(S32 x, S32 y, const char* method, KeptAttributes& kept);
  /// The last steps: a cell for the node, then the kept attributes applied again.
  void finishPlacement(S32 x, S32 y, vsxTileMap::cRootTileNode* node, const KeptAttributes& kept);


  StringTableEntry mLayerFile;
  U32 mTileCountX;
  U32 mTileCountY;
  F32 mTileSizeX;
  F32 mTileSizeY;
  vsxTileObject** mCells;
  vsxTileMap* mTileMap;
  bool mWrapX;
  bool mWrapY;
  F32 mPanX;
  F32 mPanY;
  F32 mAutoPanX;
  F32 mAutoPanY;
  vsxVector mPreviousPan;
  vsxVector mCurrentPan;
  vsxVector mRenderPan;
  bool mGridActive;
  bool mScriptIconActive;
  bool mCustomIconActive;
  bool mCursorIconActive;
  F32 mBlinkTime;
  F32 mCursorBlinkCountdown;
  bool mCursorVisible;
  S32 mCursorX;
  S32 mCursorY;
  /// The icons image map (a vsxImageMapDatablock), holding one texture lock while set.
  SimObjectPtr<SimObject> mTileIconImageMap;
  Vector<vsxPhysics*> mDebugCollisionList;
  U32 mLayerSignature;
};
