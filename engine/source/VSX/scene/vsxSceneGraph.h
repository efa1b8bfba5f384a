// One 2D scene: the scene objects that live, move, collide and draw together. The graph keeps its objects in a
// circular list in update order (parents before the children mounted to them), runs their three tick passes every
// 32 ms with a fixed step of 0.032 s, advances its scene time, deletes objects on request at the start of a tick,
// and draws the objects of a view rectangle layer by layer for a scene window.
//
// Script callbacks raised during a pass may delete any object, or the graph itself. A pass keeps its place in the
// list through a cursor that unlinking moves on, and checks a self-clearing reference to the graph after every
// object, so no pass ever steps onto a deleted object.
#pragma once

#include "VSX/common/vsxDebugStats.h"
#include "VSX/common/vsxDeleteGuard.h"
#include "VSX/scene/vsxSceneContainer.h"
#include "VSX/common/vsxVector.h"
#include "console/simBase.h"
#include "core/tVector.h"
#include "math/mRect.h"
#include "platform/tickable.h"

class vsxSceneObject;
class vsxBaseDatablock;
class vsxSceneWindow;
class vsxLoadedObjects;
class Stream;

class vsxSceneGraph : public SimSet, public virtual ITickable
{
  typedef SimSet Parent;
  friend class vsxSceneObject;

public:
  enum
  {
    MaxLayers = 32,
  };

  /// How the objects of one layer are ordered for drawing.
  enum LayerSortMode : S32
  {
    SortNormal = 0, ///< increasing layer-order stamp
    SortYAxis = 1,  ///< increasing world y of the sort point
    SortXAxis = 2,
    SortNegativeYAxis = 3,
    SortNegativeXAxis = 4,
  };

  /// The fixed step of one tick, in seconds.
  static constexpr F32 TICK_SECONDS = 0.032f;

  /// Notices when the graph is unregistered or destroyed while it lasts (see vsxDeleteGuard.h). A self-clearing
  /// reference would do too, but letting go of one searches the graph's notification list, which holds an entry
  /// per object of the scene.
  typedef vsxDeleteGuard<vsxSceneGraph> DeleteGuard;

  vsxSceneGraph();
  ~vsxSceneGraph() override;

  DECLARE_CONOBJECT(vsxSceneGraph);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;
  void addObject(SimObject* object) override;
  void removeObject(SimObject* object) override;

  // ---- membership ------------------------------------------------------------------------------------------
  /// Adds a scene object: links it at the end of the list, stamps its layer order, integrates it once with zero
  /// time and, with callback, calls its "onAddToScene".
  void addToScene(vsxSceneObject* object, bool callback = true);
  void removeFromScene(vsxSceneObject* object);
  /// Removes every object, last first; with deleteObjects each is deleted afterwards. The global tile map stays
  /// in the scene, emptied of its layers, unless keepGlobalTileMap is false (the graph itself going).
  void clearScene(bool deleteObjects, bool keepGlobalTileMap = true);
  void initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting);
  void resizeContainerBins(F32 binSize, U32 binCount);

  U32 getSceneObjectCount() const { return mObjectCount; }
  /// The first object of the list, or null; the next one after an object, or null after the last.
  vsxSceneObject* getFirstObject() const;
  vsxSceneObject* getNextObject(vsxSceneObject* object) const;

  // ---- ticks -----------------------------------------------------------------------------------------------
  void processTick() override;
  void interpolateTick(F32 delta) override;
  void advanceTime(F32 timeDelta) override;

  F32 getSceneTime() const { return mSceneTime; }
  void setSceneTime(F32 seconds) { mSceneTime = seconds; }
  bool getScenePause() const { return mPaused; }
  void setScenePause(bool paused) { mPaused = paused; }
  U32 getTickCounter() const { return mTickCounter; }
  void setConstantForce(const vsxVector& force, bool gravitic);
  const vsxVector& getConstantForce() const { return mConstantForce; }
  bool getConstantForceActive() const { return mConstantForceActive; }
  bool getConstantForceGravitic() const { return mConstantForceGravitic; }

  // ---- safe deletion ---------------------------------------------------------------------------------------
  void addDeleteRequest(vsxSceneObject* object);
  /// Deletes the queued objects that are ready (all of them when forced).
  void onSafeDelete(bool force);
  U32 getDeleteRequestCount() const { return mDeleteRequests.size(); }

  // ---- drawing ---------------------------------------------------------------------------------------------
  void renderView(const RectF& viewRect, U32 layerMask, U32 groupMask, vsxDebugStats* stats);
  S32 getLayerSortMode(U32 layer) const { return layer < MaxLayers ? mLayerSortMode[layer] : SortNormal; }
  bool getUseLayerSorting() const { return mUseLayerSorting; }
  bool getLastInFrontSorting() const { return mLastInFrontSorting; }
  U32 getDebugMask() const { return mDebugMask; }
  void setDebugMask(U32 mask) { mDebugMask = mask; }

  // ---- draw order and picking (vsxSceneGraphPicking.cpp) ---------------------------------------------------
  /// Draw-order commands; any other value is invalid.
  enum DrawOrderCommand : S32
  {
    DrawOrderFront = 0,
    DrawOrderBack = 1,
    DrawOrderForward = 2,
    DrawOrderBackward = 3,
    DrawOrderInvalid = 4,
  };
  /// The command of a name ("FRONT", "BACK", "FORWARD", "BACKWARD", any case); DrawOrderInvalid otherwise.
  static DrawOrderCommand getDrawOrderCommand(const char* name);
  /// Moves the object within its layer by exchanging layer-order stamps; false when nothing changed.
  bool setLayerDrawOrder(vsxSceneObject* object, DrawOrderCommand command);
  /// As setLayerDrawOrder, passing into the neighbouring layers at the ends of a layer.
  bool setSceneDrawOrder(vsxSceneObject* object, DrawOrderCommand command);
  /// The picks fill the pick results, front to back (the line pick: nearest first); they stay until the next
  /// pick or clearPickResults.
  U32 pickPoint(const vsxVector& point, U32 groupMask, U32 layerMask, bool showInvisible,
                vsxSceneObject* excluded = nullptr);
  bool pickLine(const vsxVector& start, const vsxVector& end, U32 groupMask, U32 layerMask, bool showInvisible,
                vsxSceneObject* excluded = nullptr);
  U32 pickRect(const vsxVector& cornerA, const vsxVector& cornerB, U32 groupMask, U32 layerMask, bool showInvisible,
               vsxSceneObject* excluded = nullptr);
  U32 pickRadius(const vsxVector& centre, F32 radius, U32 groupMask, U32 layerMask, bool showInvisible,
                 vsxSceneObject* excluded = nullptr);
  const Vector<vsxSceneObject*>& getPickResults() const { return mPickResults; }
  void clearPickResults();

  // ---- the rest of the scene -------------------------------------------------------------------------------
  vsxSceneContainer& getContainer() { return mContainer; }
  vsxDebugStats& getCurrentStats() { return mCurrentStats; }
  const vsxDebugStats& getPreviousStats() const { return mPreviousStats; }
  U32 getPeakBinRelocations() const { return mPeakBinRelocations; }
  U32 getPeakBinCollisions() const { return mPeakBinCollisions; }
  /// The scene windows showing this graph (they attach and detach themselves).
  void attachSceneWindow(SimObject* window);
  void detachSceneWindow(SimObject* window);
  SimSet& getSceneWindows() { return mSceneWindows; }
  /// The scene window drawing the graph right now (null outside its draw).
  vsxSceneWindow* getRenderingWindow() const { return mRenderingWindow; }
  void setRenderingWindow(vsxSceneWindow* window) { mRenderingWindow = window; }
  SimSet& getMouseLockedObjects() { return mMouseLockedObjects; }
  /// The graph's global tile map; null when there is none (or it was deleted).
  SimObject* getGlobalTileMap() const { return mGlobalTileMap; }
  bool getIsLoadingScene() const { return mLoadingScene; }
  void setIsLoadingScene(bool loading) { mLoadingScene = loading; }
  /// The key of a new writing pass (one counter for the whole process, see vsxNextSerialiseKey).
  U32 getNextSerialiseKey();
  /// The next layer-order stamp (draw-order commands and scene files move it).
  U32 getLayerOrderSerial() const { return mLayerOrderSerial; }
  void setLayerOrderSerial(U32 serial) { mLayerOrderSerial = serial; }

  /// The graph a script is building (the last one added).
  static vsxSceneGraph* getSceneGraphUnderConstruction();
  static void clearSceneGraphUnderConstruction();

  // ---- scene files (vsxSceneFile.cpp) ----------------------------------------------------------------------
  /// Reads a scene file into the graph (emptied first); a scene that fails to load is left empty.
  bool loadScene(const char* path);
  /// Writes the graph and its top-level objects to a scene file.
  bool saveScene(const char* path);
  /// The graph's stream "2DSG": its settings, then every object that is not a child object.
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying);
  bool saveStream(Stream& stream, U32 serialiseKey, U32 firstSerialIndex);
  /// The text form: each object carries its place in the list as "mountID" (and a mounted one its parent's as
  /// "mountToID") while the graph is written; the global tile map is left out.
  void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
  /// Mounts the objects of a scene built from the text form, then drops the mount fields.
  void performPostInit();
  /// An object of the scene may now have work in these passes around integration (vsxSceneObject::TickPass).
  void noteAroundTickPasses(U32 passes) { mAroundTickPasses |= passes; }

private:
  typedef void (vsxSceneObject::*PassFunction)(F32, F32, vsxDebugStats*);

  struct DeleteRequest
  {
    SimObjectId id;
    vsxSceneObject* object;
    bool ready;
  };

  /// Whether a tick pass processes the object.
  static bool shouldProcess(const vsxSceneObject* object);
  /// Runs one pass over the list; false when the graph went away during it.
  /// A pass around integration (passBit not 0) runs only while some object may have work in it; the walk
  /// finds out whether any still has.
  bool runPass(PassFunction pass, F32 elapsed, U32 passBit);
  /// Makes a scene object a member of the graph's set unless it is one.
  void addSetMember(vsxSceneObject* object);
  void linkObject(vsxSceneObject* object);
  /// Takes every object out of the graph without callbacks.
  void detachAllObjects();
  void unlinkObject(vsxSceneObject* object);
  /// Finds a request's object again by its id; null when it is gone.
  static vsxSceneObject* findRequestObject(SimObjectId id);
  static void renderViewCallback(vsxSceneObject* object, void* userData);
  /// Fills the render layer lists with the objects in view, each sorted by its layer's mode when layer sorting
  /// is on; returns the number found.
  U32 gatherView(const RectF& viewRect, U32 layerMask, U32 groupMask);
  /// Frames a view is still gathered in the order of the bins after a layer had equal sort keys.
  static constexpr U32 kOrderedViewFrames = 64;
  U32 mOrderedViewFrames = 0;
  static void pickCandidateCallback(vsxSceneObject* object, void* userData);
  static void pickLineCallback(vsxSceneObject* object, void* userData);
  /// Files the container's candidates of a box by layer, then keeps those the test accepts, front to back.
  template <class Test> U32 pickCandidates(const RectF& box, U32 groupMask, U32 layerMask, bool showInvisible,
                                           vsxSceneObject* excluded, Test test);

  static bool setFieldConfig(void* object, const char* data);

  bool mInitialised;
  U32 mObjectCount;
  F32 mSceneTime;
  bool mPaused;
  vsxVector mConstantForce;
  bool mConstantForceActive;
  bool mConstantForceGravitic;
  U32 mDebugMask;
  vsxSceneContainer mContainer;
  U32 mPeakBinRelocations;
  U32 mPeakBinCollisions;
  vsxSceneObject* mSentinel;
  U32 mTickCounter;
  SimObjectPtr<SimObject> mGlobalTileMap;
  /// Next layer-order stamp; counted unsigned so that it wraps instead of overflowing.
  U32 mLayerOrderSerial;
  bool mUseLayerSorting;
  bool mLastInFrontSorting;
  U32 mSaveKeyCounter;
  bool mLoadingScene;
  SimSet mSceneWindows;
  vsxSceneWindow* mRenderingWindow = nullptr;
  SimSet mMouseLockedObjects;
  vsxDebugStats mCurrentStats;
  vsxDebugStats mPreviousStats;
  SimObjectPtr<vsxBaseDatablock> mConfigDatablock;
  Vector<DeleteRequest> mDeleteRequests;
  Vector<DeleteRequest> mDeleteWorkingList;
  Vector<vsxSceneObject*> mRenderLayers[MaxLayers];
  Vector<vsxSceneObject*> mPickResults;
  Vector<vsxSceneObject*> mPickLayers[MaxLayers];
  S32 mLayerSortMode[MaxLayers];
  /// The cursors of the passes now walking the list; unlinking an object moves any that point at it.
  Vector<vsxSceneObject**> mPassCursors;
  /// The passes around integration that some object may have work in.
  U32 mAroundTickPasses = 0;

public:
  U32 mLastSaveKey;
  U32 mStreamSignature;
};
