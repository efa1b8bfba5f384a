// The base of everything that lives in a 2D scene: a place (position, size, rotation, flip), a draw layer and a
// graph group, collision settings, an embedded rigid body, world limits, a lifetime, a periodic script timer,
// blending options, mount links to other scene objects and a configuration datablock.
//
// The object does nothing by itself: a vsxSceneGraph keeps the objects of a scene in a list, runs preIntegrate,
// integrateObject and postIntegrate on each every 32 ms tick, interpolates them between ticks, draws them through
// renderObject and deletes them on request at the start of a tick.
//
// Script callbacks may delete the object (or its scene graph) at any point where one is raised. Code that goes on
// after a call that may reach script takes a SimObjectPtr to the object first and stops when it has cleared; the
// update cycle does this throughout, and derived classes that override integrateObject and friends do the same
// after calling the parent's version.
#pragma once

#include "VSX/physics/vsxCollisionStatus.h"
#include "VSX/common/vsxDeleteGuard.h"
#include "VSX/physics/vsxPhysics.h"
#include "VSX/scene/vsxSceneContainer.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/common/vsxVector.h"
#include "component/behaviors/behaviorComponent.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "core/tVector.h"
#include "math/mColor.h"
#include "math/mRect.h"

class vsxSceneObjectDatablock;
class vsxSceneWindow;
class vsxPath;
class GuiControl;
struct vsxDebugStats;
class Stream;
class vsxLoadedObjects;
struct vsxSceneObjectStreamRecord;

/// Names of the world-limit modes and of the GL blend factors a scene object accepts.
extern const EnumTable gWorldLimitModeTable;
extern const EnumTable gSrcBlendFactorTable;
extern const EnumTable gDstBlendFactorTable;
/// The body's detection and response modes as field enumerations.
extern const EnumTable gCollisionDetectionModeTable;
extern const EnumTable gCollisionResponseModeTable;

class vsxSceneObject : public BehaviorComponent
{
  typedef BehaviorComponent Parent;
  friend class vsxSceneGraph;
  friend class vsxSceneContainerT<vsxSceneObject>;

public:
  enum WorldLimitMode : S32
  {
    WorldLimitOff = 0,
    WorldLimitNull = 1,
    WorldLimitRigid = 2,
    WorldLimitBounce = 3,
    WorldLimitClamp = 4,
    WorldLimitSticky = 5,
    WorldLimitKill = 6,
    WorldLimitInvalid = 7,
  };

  /// The walls just outside the world-limit rectangle, in this order.
  enum WorldLimitSide : U32
  {
    WorldLimitLeft = 0,
    WorldLimitRight = 1,
    WorldLimitTop = 2,
    WorldLimitBottom = 3,
    WorldLimitSideCount = 4,
  };

  /// The largest width and height of a world-limit rectangle.
  static constexpr F32 MAX_WORLD_LIMIT_EXTENT = 10000.0f;
  /// The most points a collision polygon may have.
  static constexpr U32 MAX_COLLISION_POLY_POINTS = 64;

  /// A mount node other objects attach to: its id, how many mounts use it, its offset in the object's local
  /// -1..+1 space and its position in the world.
  struct LinkPoint
  {
    S32 id;
    U32 count;
    vsxVector localOffset;
    vsxVector worldPosition;
  };

  /// An object mounted to this one, with the number of its mounts.
  struct MountedChild
  {
    vsxSceneObject* child;
    U32 count;
  };

  /// Notices when the object is unregistered or destroyed while it lasts (see vsxDeleteGuard.h).
  typedef vsxDeleteGuard<vsxSceneObject> DeleteGuard;

  vsxSceneObject();
  ~vsxSceneObject() override;

  DECLARE_CONOBJECT(vsxSceneObject);
  static void initPersistFields();

  // ---- object system ---------------------------------------------------------------------------------------
  bool onAdd() override;
  /// Behaviors are made once the object has joined its scene (in onAdd).
  bool isBehaviorLoadDeferred() override { return true; }
  void onRemove() override;
  /// Gives another scene object this object's settings directly (cloneWithBehaviors); derived classes add theirs.
  void copyTo(SimObject* object) override;
  /// The text form: fields equal to the configuration's are left out, and so are the scene graph, the mount
  /// settings while unmounted and mass and inertia while they are automatic.
  bool writeField(StringTableEntry fieldName, const char* value) override;
  /// A mounted object writes its rotation relative to its mount and the "mountToID" its scene gave its parent.
  void writeFields(Stream& stream, U32 tabStop) override;

  // ---- copies ----------------------------------------------------------------------------------------------
  /// A new, registered object of this class in this object's scene that has read this object's stream.
  bool clone(vsxSceneObject*& clone, bool copyDynamicFields);
  /// A new, registered object given this object's fields, settings and behaviors; null on failure.
  vsxSceneObject* cloneWithBehaviors();
  /// Writes the object's stream to a file, or reads it back from one.
  bool saveCopy(const char* path);
  bool loadCopy(const char* path);

  // ---- virtual operations of scene objects, in this order --------------------------------------------------
  /// Remounts the object after a scene was built from script.
  virtual void postInit();
  /// Native hook for each collision the object takes part in; triggers override it.
  virtual void onCollision(vsxCollisionStatus* status);
  /// Rotation 0, then position the centre of the box the corners span and size its extent.
  virtual void setArea(const vsxVector& corner1, const vsxVector& corner2);
  /// The body's position; link points and rigidly mounted children follow at once.
  virtual void setPosition(const vsxVector& position);
  virtual void setRotation(F32 degrees);
  virtual void setFlip(bool flipX, bool flipY);
  virtual void setFlipX(bool flipX);
  virtual void setFlipY(bool flipY);
  virtual void setSize(const vsxVector& size);
  /// A convex polygon of object-space points (-1..+1 each); refused with a warning otherwise.
  virtual void setCollisionPolyCustom(U32 pointCount, const vsxVector* points);
  /// Deletes the object at the start of its scene graph's next tick (at once when in no scene).
  virtual void safeDelete();
  virtual bool copy(vsxSceneObject* source, bool copyDynamicFields);
  virtual bool getIsPointInObject(const vsxVector& worldPoint);
  /// Called when the object this one is mounted to leaves the scene.
  virtual void onMountParentDeleted(vsxSceneObject* parent);
  /// Recomputes link points and, when the body changed, the local and world quads, the clip and collision boxes
  /// and the container entry.
  virtual void updateSpatialConfig(bool updateMountNodes);
  /// Calls the mouse callback of that name with the event's modifier bits, the world point and the click count.
  virtual void onMouseEvent(const char* callbackName, U8 modifier, const vsxVector& worldPoint, U8 clickCount);
  /// The bodies other objects test against (the object's own, unless a class has more).
  virtual Vector<vsxPhysics*>& getCollisionAreaPhysics(Vector<vsxPhysics*>& scratch);
  /// The bodies an object sweeping through a world area (left, top, width, height) tests against; classes made of
  /// many bodies (tile layers) hand out only those under the area. By default the list above.
  virtual Vector<vsxPhysics*>& getCollisionAreaPhysics(const RectF& area, Vector<vsxPhysics*>& scratch)
  {
    (void)area;
    return getCollisionAreaPhysics(scratch);
  }
  /// Finds this tick's collisions and hands them on; true when one was handled physically.
  virtual bool checkCollisionSend(F32 elapsed, vsxCollisionStatus& status, vsxDebugStats* stats);
  virtual void processCollisionStatus(vsxCollisionStatus& status, vsxDebugStats* stats);
  virtual void processAllCollisionStatus(Vector<vsxCollisionStatus>& list, vsxDebugStats* stats);
  virtual bool detectCustomCollision(F32 elapsed, vsxCollisionStatus& status);
  virtual void resolveCustomCollision(vsxCollisionStatus& status);
  /// The script callback "onCollision".
  virtual void onScriptCollision(vsxCollisionStatus& status);
  virtual bool castCollision(F32 elapsed, vsxCollisionStatus& status);
  /// Whether castCollision would find a collision; which one is the earliest is not worked out.
  /// keepPartners keeps its candidates for the next collision query (see mAheadPartnersKept).
  bool hasCollisionAhead(F32 elapsed, bool keepPartners = false);
  virtual bool castCollisionList(F32 elapsed);
  virtual void interpolateTick(F32 delta);
  /// First tick pass: a rigidly mounted object drops the velocity its body gathered. The graph runs the first
  /// and third passes only while some object has work in them (getAroundTickPasses): a derived class that
  /// overrides either sets mClassTickPasses in its constructor.
  virtual void preIntegrate(F32 sceneTime, F32 elapsed, vsxDebugStats* stats);
  virtual void integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats);
  /// Third tick pass: "onUpdate" when the update callback is on.
  virtual void postIntegrate(F32 sceneTime, F32 elapsed, vsxDebugStats* stats);
  virtual void updateLocalPhysics(F32 elapsed, vsxDebugStats* stats);
  virtual void renderObject(const RectF& viewPort, const RectF& viewIntersection);
  /// True for classes whose renderObject only queues quads in the sprite batch (see vsxQuadBatch.h); the scene
  /// graph draws what is queued before it lets any other object draw.
  virtual bool getRendersIntoQuadBatch() const { return false; }
  /// Reads the object's stream (the scene-object stream "2DSO", then a derived class's own part). sceneGraph is
  /// the graph the object is loaded into, loadedObjects the objects the same read created before (a mounted
  /// object finds its parent there), copying true for copies and clones (the layer-order stamp is kept).
  virtual bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                          bool copying);
  /// Writes the object's stream with its serial index; nothing (and true) when serialiseKey is the key of the
  /// pass that last wrote it.
  virtual bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex);
  /// Called on the object a scene graph keeps when it clears its scene (its global tile map): the object lets go
  /// of the scene objects it holds, deleting them with deleteObjects. Nothing by default.
  virtual void emptyForClearedScene(bool deleteObjects) { (void)deleteObjects; }

  // ---- core setters ----------------------------------------------------------------------------------------
  void setVisible(bool visible) { mVisible = visible; }
  void setPaused(bool paused) { mPaused = paused; }
  void setEnabled(bool enabled) override;
  void setMountRotation(F32 degrees);
  void setAutoMountRotation(F32 degreesPerSecond);
  void setSortPoint(const vsxVector& point) { mSortPoint = point; }
  /// Refused with a warning outside 0..31.
  void setLayer(U32 layer);
  void setGraphGroup(U32 group);
  void setLifetime(F32 seconds);
  /// Refused with a warning for an unknown mode, or a rectangle larger than 10000 with a mode other than OFF.
  void setWorldLimit(S32 mode, const vsxVector& minimum, const vsxVector& maximum, bool callback);
  void setWorldLimitMin(const vsxVector& minimum);
  void setWorldLimitMax(const vsxVector& maximum);
  void setWorldLimitMode(S32 mode) { mWorldLimitMode = mode; }
  void setWorldLimitCallback(bool callback) { mWorldLimitCallback = callback; }
  void setCollisionActive(bool send, bool receive);
  void setCollisionActiveSend(bool send);
  void setCollisionActiveReceive(bool receive);
  void setCollisionPhysics(bool send, bool receive);
  void setCollisionPhysicsSend(bool send) { mCollisionPhysicsSend = send; }
  void setCollisionPhysicsReceive(bool receive) { mCollisionPhysicsReceive = receive; }
  void setCollisionMasks(U32 groups, U32 layers);
  void setCollisionGroups(U32 groups) { mCollisionGroupMask = groups; }
  void setCollisionLayers(U32 layers) { mCollisionLayerMask = layers; }
  void setCollisionAgainst(const vsxSceneObject* other, bool clearMasks);
  void setCollisionCallback(bool callback) { mCollisionCallback = callback; }
  void setCollisionSuppress(bool suppress) { mCollisionSuppress = suppress; }
  void setCollisionPolyScale(const vsxVector& scale);
  void setCollisionCircleScale(F32 scale);
  void setCollisionPolyPrimitive(U32 edges);
  void setFriction(F32 friction);
  void setRestitution(F32 restitution);
  void setDensity(F32 density);
  void setDamping(F32 damping);
  void setConstantForce(const vsxVector& force, bool gravitic);
  void setBlending(bool enabled, S32 sourceFactor, S32 destinationFactor);
  void setBlendColor(const ColorF& color) { mBlendColor = color; }
  void setUseMouseEvents(bool use) { mUseMouseEvents = use; }
  void setMouseLocked(bool locked) { mMouseLocked = locked; }
  void setDebugOn(U32 mask) { mDebugMask |= mask; }
  void setDebugOff(U32 mask) { mDebugMask &= ~mask; }
  void setUpdateCallback(bool callback);
  /// Runs the script timer every period milliseconds (at least 1 ms).
  void setTimerOn(F32 periodMs);
  void setTimerOff();
  /// GL blending for the object's drawing.
  void setBlendOptions();
  /// Applies a configuration datablock by name (empty or "NONE": none).
  void setConfigDatablock(const char* name);
  /// Called by the timer event.
  void onTimerEvent(S32 periodMs);
  /// Makes a GUI control (a child of window afterwards) follow the object in a scene window; false, with a
  /// warning, when the control is the window or holds it.
  bool attachGui(SimObject* control, SimObject* window, bool sizeControl);
  void detachGui();
  SimObject* getAttachedGui() const { return mAttachedGui; }
  SimObject* getAttachedGuiWindow() const { return mAttachedGuiWindow; }
  bool getAttachedGuiSizeControl() const { return mAttachedGuiSizeControl; }

  // ---- state -----------------------------------------------------------------------------------------------
  vsxPhysics& getParentPhysics() { return mPhysics; }
  const vsxPhysics& getParentPhysics() const { return mPhysics; }
  const vsxVector& getPosition() const { return mPhysics.getPosition(); }
  const vsxVector& getSize() const { return mPhysics.getSize(); }
  const vsxVector& getHalfSize() const { return mPhysics.getHalfSize(); }
  F32 getRotation() const { return mPhysics.getRotation(); }
  const vsxVector& getRenderPosition() const { return mPhysics.getRenderPosition(); }
  F32 getRenderRotation() const { return mPhysics.getRenderRotation(); }

  vsxSceneGraph* getSceneGraph() const { return static_cast<vsxSceneGraph*>(mSceneGraph); }
  bool getEnabled() const { return mEnabledCopy; }
  bool getVisible() const { return mVisible; }
  bool getPaused() const { return mPaused; }
  bool getFlipX() const { return mFlipX; }
  bool getFlipY() const { return mFlipY; }
  const vsxVector& getSortPoint() const { return mSortPoint; }
  U32 getLayer() const { return mLayer; }
  U32 getGraphGroup() const { return mGraphGroup; }
  U32 getLayerMask() const { return mLayerMask; }
  U32 getGraphGroupMask() const { return mGroupMask; }
  S32 getLayerOrder() const { return mLayerOrder; }
  void setLayerOrder(S32 order) { mLayerOrder = order; }
  F32 getMountRotation() const { return mMountRotation; }
  F32 getAutoMountRotation() const { return mAutoMountRotation; }
  F32 getLifetime() const { return mLifetime; }
  bool getLifetimeActive() const { return mLifetimeActive; }
  S32 getWorldLimitMode() const { return mWorldLimitMode; }
  const vsxVector& getWorldLimitMin() const { return mWorldLimitMin; }
  const vsxVector& getWorldLimitMax() const { return mWorldLimitMax; }
  bool getWorldLimitCallback() const { return mWorldLimitCallback; }
  /// A world-limit wall body (left, right, top, bottom).
  const vsxPhysics& getWorldLimitWall(U32 side);
  bool getCollisionActiveSend() const { return mCollisionActiveSend; }
  bool getCollisionActiveReceive() const { return mCollisionActiveReceive; }
  bool getCollisionPhysicsSend() const { return mCollisionPhysicsSend; }
  bool getCollisionPhysicsReceive() const { return mCollisionPhysicsReceive; }
  U32 getCollisionLayers() const { return mCollisionLayerMask; }
  U32 getCollisionGroups() const { return mCollisionGroupMask; }
  bool getCollisionCallback() const { return mCollisionCallback; }
  bool getCollisionSuppress() const { return mCollisionSuppress; }
  bool getIsDetectionOnly() const { return mDetectionOnly; }
  bool getBlendingEnabled() const { return mBlendingEnabled; }
  S32 getSrcBlendFactor() const { return mSrcBlendFactor; }
  S32 getDstBlendFactor() const { return mDstBlendFactor; }
  const ColorF& getBlendColor() const { return mBlendColor; }
  bool getUseMouseEvents() const { return mUseMouseEvents; }
  bool getMouseLocked() const { return mMouseLocked; }
  U32 getDebugMask() const { return mDebugMask; }
  bool getUpdateCallback() const { return mUpdateCallback; }
  /// The tick passes around integration this object has work in (TickPassPre, TickPassPost): a mounted object
  /// in the first, one with the update callback in the third, and those of its class.
  U32 getAroundTickPasses() const
  {
    return (mMountedTo ? U32(TickPassPre) : 0u) | (mUpdateCallback ? U32(TickPassPost) : 0u) | mClassTickPasses;
  }
  enum TickPass
  {
    TickPassPre = 1,
    TickPassPost = 2,
  };
  bool getIsChild() const { return mIsChild; }
  bool getIsPickable() const { return mPickable; }
  bool getIsAlwaysInScope() const { return mAlwaysInScope; }
  bool getIsSafeDeletePending() const { return mSafeDeletePending; }
  bool getSafeDeleteReady() const { return mSafeDeleteReady; }
  bool getFirstUpdateDone() const { return mFirstUpdate; }
  U32 getTimerEventId() const { return mTimerEventId; }
  vsxSceneObjectDatablock* getConfigDatablock() const;
  SimObject* getSceneObjectGroup() const { return mSceneObjectGroup; }
  void setSceneObjectGroup(SimObject* group) { mSceneObjectGroup = group; }

  /// The object's quad in world space and its bounding box (minimum corner and extent), as of the last spatial
  /// refresh or interpolation.
  const vsxVector* getWorldQuad() const { return mWorldQuad; }
  const RectF& getWorldClipRectangle() const { return mWorldClipRectangle; }
  const vsxVector& getWorldClipMin() const { return mWorldClipMin; }
  const vsxVector& getWorldClipMax() const { return mWorldClipMax; }
  /// The box the container files the object by: the world clip box, widened for circle collision.
  const RectF& getCollisionAreaRect() const { return mCollisionAreaRectangle; }
  const vsxVector* getLocalQuad() const { return mLocalQuad; }

  /// World point into the object's local -1..+1 space, and back (flip not applied).
  vsxVector getLocalPoint(const vsxVector& worldPoint) const;
  vsxVector getWorldPoint(const vsxVector& localPoint) const;

  // ---- flags set by derived classes ------------------------------------------------------------------------
  void setIsChild(bool child) { mIsChild = child; }
  void setIsPickable(bool pickable) { mPickable = pickable; }
  void setAlwaysInScope(bool always) { mAlwaysInScope = always; }
  void setSafeDeleteReady(bool ready) { mSafeDeleteReady = ready; }
  void setIsDetectionOnly(bool detectionOnly) { mDetectionOnly = detectionOnly; }
  /// Classes that must never send or receive collisions clear these; the active flags then stay off.
  void setCollisionSendAllowed(bool allowed) { mCollisionSendAllowed = allowed; }
  void setCollisionReceiveAllowed(bool allowed) { mCollisionReceiveAllowed = allowed; }

  // ---- mounting ----------------------------------------------------------------------------------------------
  bool getIsMounted() const { return mMountedTo != nullptr; }
  vsxSceneObject* getMountedParent() const { return mMountedTo; }
  /// Mounted with mount force zero: the object sits exactly on its link point.
  bool getIsRigidMounted() const { return mMountedTo && mIsZero(mMountForce); }
  bool getMountOwned() const { return mMountOwned; }
  F32 getMountForce() const { return mMountForce; }
  const Vector<LinkPoint>& getLinkPoints() const { return mLinkPoints; }
  const Vector<MountedChild>& getMountedChildren() const { return mMountedChildren; }
  /// The link point of an id, or null.
  LinkPoint* findLinkPoint(S32 id);
  /// Link-point world positions for the object at position.
  void calculateMountNodes(const vsxVector& position);
  /// Gives one link point its world position (as calculateMountNodes gives every one).
  void placeLinkPoint(LinkPoint& point, const vsxVector& position);
  /// Where a link point's offset lies in the world with the object at position, by the link-point rotation.
  vsxVector linkPointWorldPosition(const vsxVector& offset, const vsxVector& position) const;
  /// Follows the mount parent (see integrateObject); with sendToMount the full setPosition runs.
  void updateMount(F32 elapsed, bool sendToMount);
  /// Releases the mount; false when the object is in no scene (with a warning) or not mounted.
  bool dismount();
  /// The id of the link point at offset (its references raised by one), or of a new link point with the smallest
  /// free id.
  S32 addMountNode(const vsxVector& offset);
  /// Lowers a link point's references; at zero it goes, and the objects mounted to it are dismounted.
  void removeMountNode(S32 id);
  /// Removes every link point, dismounting the objects mounted to them.
  void removeAllLinkPoints();
  /// Moves a link point to another offset; false when there is no such id.
  bool setMountNode(S32 id, const vsxVector& offset);
  /// Mounts the object to a link point of parent; the node id, or -1 when refused (with a warning). With
  /// moveInList false the object keeps its place in the scene's list (a loader whose objects follow their parents
  /// already).
  S32 mount(vsxSceneObject* parent, S32 nodeId, F32 force, bool trackRotation, bool sendToMount, bool owned,
            bool inheritAttributes, bool moveInList = true);
  /// Mounts the object at an offset of parent, finding or adding the link point there.
  S32 mount(vsxSceneObject* parent, const vsxVector& offset, F32 force, bool trackRotation, bool sendToMount,
            bool owned, bool inheritAttributes, bool moveInList = true);
  S32 getMountNodeId() const { return mMountNodeId; }
  const vsxVector& getMountOffset() const { return mMountOffset; }
  bool getMountTrackRotation() const { return mMountTrackRotation; }
  bool getMountInheritAttributes() const { return mMountInheritAttributes; }
  F32 getMountPreRotation() const { return mMountPreRotation; }
  void setMountForce(F32 force) { mMountForce = force; }
  void setMountTrackRotation(bool track) { mMountTrackRotation = track; }
  void setMountOwned(bool owned) { mMountOwned = owned; }
  void setMountInheritAttributes(bool inherit) { mMountInheritAttributes = inherit; }
  /// The path the object follows (a vsxPath), or null.
  SimObject* getAttachedPath() const { return mAttachedPath; }
  void setAttachedPath(SimObject* path) { mAttachedPath = path; }

  // ---- per tick ------------------------------------------------------------------------------------------------
  /// Makes the local quad and what is kept with it from the size and the flips.
  void updateLocalQuad();
  /// The object's world quad and clip box for the object at position (with the body's rotation, or the rendered
  /// rotation while interpolating).
  void updateWorldClip(const vsxVector& position, const vsxRotationMatrix& rotation);
  void updateWorldLimit(F32 elapsed);
  void updateVelocity(F32 elapsed);
  void updateAttachedGui();

  /// The scene window whose camera is mounted on the object (set and cleared by that window; the camera follows
  /// one of the object's link points).
  vsxSceneWindow* getCameraWindow() const { return mCameraWindow; }
  void setCameraWindow(vsxSceneWindow* window) { mCameraWindow = window; }

  /// Called by the container during a line query.
  void setLinePick(F32 fraction, const vsxVector& normal)
  {
    mLinePickFraction = fraction;
    mLinePickNormal = normal;
  }
  F32 getLinePickFraction() const { return mLinePickFraction; }
  const vsxVector& getLinePickNormal() const { return mLinePickNormal; }

  vsxContainerLink& getContainerLink() { return mContainerLink; }

  /// The collisions castCollisionList found, earliest first, until the list is cleared.
  const Vector<vsxCollisionStatus>& getCollisionStatusList() const { return mCollisionStatusList; }
  void clearCollisionStatusList() { mCollisionStatusList.clear(); }

  /// Stream bookkeeping (the object's number in the last stream, the key of the last pass that wrote it).
  U32 getSerialiseId() const { return mSerialiseId; }
  void setSerialiseId(U32 id) { mSerialiseId = id; }
  U32 getLastSaveKey() const { return mLastSaveKey; }
  void setLastSaveKey(U32 key) { mLastSaveKey = key; }

  /// Calls a script method of the object when the object is registered and its namespace has it; false when
  /// the object is gone afterwards (the script deleted it).
  bool callScript(const char* method, S32 argc = 0, const char* a1 = nullptr, const char* a2 = nullptr,
                  const char* a3 = nullptr, const char* a4 = nullptr, const char* a5 = nullptr,
                  const char* a6 = nullptr, const char* a7 = nullptr);
  /// Calls "onRemoveFromScene": also while the object's own onRemove runs (it is still whole then and scripts
  /// clean up there), never from its destructor.
  void callRemovedFromScene(const char* graphId);

  /// Name of a world-limit mode, "" for a value without one; the value of a name, WorldLimitInvalid for a name
  /// without one.
  static const char* getWorldLimitModeName(S32 mode);
  static S32 getWorldLimitModeValue(const char* name);
  /// Blend factor names and values; -1 for an unknown name, "" for an unknown value.
  static S32 getSrcBlendFactorValue(const char* name);
  static S32 getDstBlendFactorValue(const char* name);
  static const char* getSrcBlendFactorName(S32 value);
  static const char* getDstBlendFactorName(S32 value);
  /// Whether a value is one of the source (destination) factors named above.
  static bool isSrcBlendFactor(S32 value);
  static bool isDstBlendFactor(S32 value);

protected:
  /// The two halves of loadStream for the base stream: everything is read before anything changes.
  bool readSceneObjectStream(Stream& stream, vsxSceneObjectStreamRecord& record);
  bool applySceneObjectStream(const vsxSceneObjectStreamRecord& record, vsxSceneGraph* sceneGraph,
                              vsxLoadedObjects& loadedObjects, bool copying);
  /// Takes the object off its parent without touching the parent's link point (which is going).
  void releaseMount();
  /// Moves the object to just after another in the scene's list.
  void moveAfterInSceneList(vsxSceneObject* previous);

  /// The four static wall bodies just outside the world-limit rectangle, and the collision record between the
  /// object's body and each. Most objects never use a world limit, so the walls are made when first needed (they
  /// are as large as the rest of the object).
  struct WorldLimitWalls
  {
    vsxPhysics body[WorldLimitSideCount];
    vsxCollisionStatus contact[WorldLimitSideCount];
  };

  void placeWorldLimitWalls();
  /// The walls, made and placed on first use.
  WorldLimitWalls& getWorldLimitWalls();
  /// Tells every open DeleteGuard of this object that the object is going.
  void markGuardsGone();
  /// Resolves one crossed world-limit side; false when the object is gone afterwards.
  bool resolveWorldLimit(vsxCollisionStatus& status, const char* side);
  /// The bookkeeping of removeFromScene on the object's side.
  void leaveSceneGraph();

  // Field set functions: each runs the operation behind its field and returns false, so the console never
  // stores the text itself.
  static bool setFieldSceneGraph(void* object, const char* data);
  static bool setFieldConfig(void* object, const char* data);
  static bool setFieldUseMouseEvents(void* object, const char* data);
  static bool setFieldPaused(void* object, const char* data);
  static bool setFieldVisible(void* object, const char* data);
  static bool setFieldLifetime(void* object, const char* data);
  static bool setFieldPosition(void* object, const char* data);
  static bool setFieldSize(void* object, const char* data);
  static bool setFieldRotation(void* object, const char* data);
  static bool setFieldAutoRotation(void* object, const char* data);
  static bool setFieldFlipX(void* object, const char* data);
  static bool setFieldFlipY(void* object, const char* data);
  static bool setFieldSortPoint(void* object, const char* data);
  static bool setFieldLayer(void* object, const char* data);
  static bool setFieldGraphGroup(void* object, const char* data);
  static bool setFieldMountRotation(void* object, const char* data);
  static bool setFieldAutoMountRotation(void* object, const char* data);
  static bool setFieldWorldLimitMode(void* object, const char* data);
  static bool setFieldWorldLimitMin(void* object, const char* data);
  static bool setFieldWorldLimitMax(void* object, const char* data);
  static bool setFieldWorldLimitCallback(void* object, const char* data);
  static bool setFieldCollisionActiveSend(void* object, const char* data);
  static bool setFieldCollisionActiveReceive(void* object, const char* data);
  static bool setFieldCollisionPhysicsSend(void* object, const char* data);
  static bool setFieldCollisionPhysicsReceive(void* object, const char* data);
  static bool setFieldCollisionGroups(void* object, const char* data);
  static bool setFieldCollisionLayers(void* object, const char* data);
  static bool setFieldCollisionCallback(void* object, const char* data);
  static bool setFieldCollisionPolyScale(void* object, const char* data);
  static bool setFieldCollisionCircleScale(void* object, const char* data);
  static bool setFieldCollisionMaxIterations(void* object, const char* data);
  static bool setFieldCollisionDetectionMode(void* object, const char* data);
  static bool setFieldCollisionResponseMode(void* object, const char* data);
  static bool setFieldCollisionCircleSuperscribed(void* object, const char* data);
  static bool setFieldCollisionPolyList(void* object, const char* data);
  static bool setFieldBlendingEnabled(void* object, const char* data);
  static bool setFieldSrcBlendFactor(void* object, const char* data);
  static bool setFieldDstBlendFactor(void* object, const char* data);
  static bool setFieldBlendColor(void* object, const char* data);
  static bool setFieldConstantForce(void* object, const char* data);
  static bool setFieldConstantForceGravitic(void* object, const char* data);
  static bool setFieldForceScale(void* object, const char* data);
  static bool setFieldImmovable(void* object, const char* data);
  static bool setFieldForwardOnly(void* object, const char* data);
  static bool setFieldAutoMassInertia(void* object, const char* data);
  static bool setFieldMass(void* object, const char* data);
  static bool setFieldInertia(void* object, const char* data);
  static bool setFieldDensity(void* object, const char* data);
  static bool setFieldFriction(void* object, const char* data);
  static bool setFieldRestitution(void* object, const char* data);
  static bool setFieldDamping(void* object, const char* data);
  static bool setFieldLinearVelocity(void* object, const char* data);
  static bool setFieldAngularVelocity(void* object, const char* data);
  static bool setFieldMinLinearVelocity(void* object, const char* data);
  static bool setFieldMaxLinearVelocity(void* object, const char* data);
  static bool setFieldMinAngularVelocity(void* object, const char* data);
  static bool setFieldMaxAngularVelocity(void* object, const char* data);
  static bool setFieldLinkPoints(void* object, const char* data);
  static bool setFieldMountOffset(void* object, const char* data);
  static bool setFieldMountForce(void* object, const char* data);
  static bool setFieldMountTrackRotation(void* object, const char* data);
  static bool setFieldMountOwned(void* object, const char* data);
  static bool setFieldMountInheritAttributes(void* object, const char* data);
  static const char* getFieldLinkPoints(void* object, const char* data);

  // ---- state ---------------------------------------------------------------------------------------------
  // What every tick pass reads of every object comes first, together: the list links and the pass filter.
  vsxSceneObject* mNext;
  vsxSceneObject* mPrevious;
  vsxSceneObject* mMountedTo;
  bool mFirstUpdate;
  bool mSafeDeletePending;
  bool mSafeDeleteReady;
  bool mPaused;
  bool mMountOwned;
  bool mUpdateCallback;
  /// A member of its scene graph's object set.
  bool mGraphSetMember;
  /// The passes around integration that a derived class always has work in (set by its constructor).
  U8 mClassTickPasses = 0;
  /// The component's enabled flag, kept here beside the other flags the passes read (setEnabled keeps both).
  bool mEnabledCopy;

  // What the spatial refresh, the world-limit test and the container read every tick, next to the body.
  vsxSceneWindow* mCameraWindow;
  bool mVisible;
  bool mFlipX;
  bool mFlipY;
  U32 mLayer;
  U32 mGraphGroup;
  F32 mLifetime;
  bool mLifetimeActive;
  S32 mWorldLimitMode;
  bool mAutoMountRotationActive;
  bool mCollisionActiveSend;
  bool mCollisionSuppress;
  /// The GUI control that follows the object, and its scene window (self-clearing references).
  SimObjectPtr<SimObject> mAttachedGui;
  U32 mLayerMask;
  U32 mGroupMask;
  vsxVector mLocalQuad[4];
  /// Every coordinate of mLocalQuad is finite and not zero (see updateWorldClip), and the quad's smallest and
  /// largest coordinates; kept with the quad.
  bool mLocalQuadPlain = false;
  vsxVector mLocalQuadMin;
  vsxVector mLocalQuadMax;
  /// What the local quad was made from, bit for bit: half size, size and the flips (bit 0 x, bit 1 y). A moving
  /// object keeps its quad from tick to tick; it is made again only when one of them differs.
  struct LocalQuadSource
  {
    U32 bits[5] = {0, 0, 0, 0, ~0u};
  };
  LocalQuadSource mLocalQuadSource;
  vsxVector mWorldQuad[4];
  RectF mLocalClipRectangle;
  RectF mWorldClipRectangle;
  vsxVector mWorldClipMin;
  vsxVector mWorldClipMax;
  RectF mCollisionAreaRectangle;
  /// The world-limit rectangle (its test runs every tick), then what drawing and gathering a view read besides
  /// the flags, quads and boxes: the debug modes, the blending, the order within the layer.
  vsxVector mWorldLimitMin;
  vsxVector mWorldLimitMax;
  bool mAlwaysInScope;
  bool mPickable;
  bool mBlendingEnabled;
  U32 mDebugMask;
  S32 mSrcBlendFactor;
  S32 mDstBlendFactor;
  S32 mLayerOrder;
  ColorF mBlendColor;
  /// The scene graph the object is in (a vsxSceneGraph). A plain pointer: the graph clears it in every object
  /// it lets go of, including all of them when it goes itself.
  SimObject* mSceneGraph;
  vsxContainerLink mContainerLink;
  Vector<LinkPoint> mLinkPoints;
  vsxPhysics mPhysics;

  // The rest.
  SimObjectPtr<vsxSceneObjectDatablock> mConfigDatablock;
  Vector<vsxCollisionStatus> mCollisionStatusList;
  /// The collisions a step's tests collect are few; a status list holding more storage than this is freed once
  /// the tests that filled it are done with it.
  static constexpr U32 kKeptCollisionStatuses = 16;
  /// Empties mCollisionStatusList after the tests that used it, freeing its storage when it grew past the few.
  void releaseCollisionScratch();
  /// The look-ahead kept its candidates (vsxAheadCandidates) for this object: the first collision query of the
  /// same tick is answered from them when it can be (see updateLocalPhysics, which keeps them only in between).
  bool mAheadPartnersKept = false;
  bool mIsChild;
  bool mInOwnOnRemove = false; ///< onRemove is running: the removal callbacks still reach the script
  bool mCollisionSendAllowed;
  bool mCollisionReceiveAllowed;
  U32 mSerialiseId;
  F32 mLinePickFraction;
  vsxVector mLinePickNormal;
  U32 mTimerEventId;
  vsxVector mMountOffset;
  S32 mMountNodeId;
  F32 mMountForce;
  bool mMountTrackRotation;
  F32 mMountPreRotation;
  bool mMountInheritAttributes;
  SimObjectPtr<SimObject> mAttachedPath;
  bool mDetectionOnly;
  F32 mMountRotation;
  vsxVector mSortPoint;
  bool mWorldLimitCallback;
  F32 mAutoMountRotation;
  bool mCollisionActiveReceive;
  bool mCollisionPhysicsSend;
  bool mCollisionPhysicsReceive;
  U32 mCollisionLayerMask;
  U32 mCollisionGroupMask;
  bool mCollisionCallback;
  bool mUseMouseEvents;
  bool mMouseLocked;
  SimObjectPtr<SimObject> mAttachedGuiWindow;
  bool mAttachedGuiSizeControl;
  vsxRotationMatrix mLinkPointRotation;
  /// The scene-object group holding the object, if any.
  SimObjectPtr<SimObject> mSceneObjectGroup;
  WorldLimitWalls* mWorldLimitWalls;
  Vector<vsxPhysics*> mCollisionAreaPhysics;
  Vector<MountedChild> mMountedChildren;
  U32 mLastSaveKey;
  U32 mStreamSignature;
};

/// The event behind a scene object's script timer.
class vsxSceneObjectTimerEvent : public SimEvent
{
public:
  explicit vsxSceneObjectTimerEvent(S32 periodMs) : mPeriodMs(periodMs) {}
  void process(SimObject* object) override;

private:
  S32 mPeriodMs;
};
