// The scene graph's membership, tick passes, safe deletion and layered drawing.
#include "VSX/scene/vsxSceneGraph.h"

#include "VSX/object/vsxBaseDatablock.h"
#include "VSX/sprites/vsxQuadBatch.h"
#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectSet.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "console/consoleTypes.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_CONOBJECT(vsxSceneGraph);

namespace {
const EnumTable::Enums kLayerSortModes[] = {
    {vsxSceneGraph::SortNormal, "Normal"},
    {vsxSceneGraph::SortYAxis, "Y Axis"},
    {vsxSceneGraph::SortXAxis, "X Axis"},
    {vsxSceneGraph::SortNegativeYAxis, "-Y Axis"},
    {vsxSceneGraph::SortNegativeXAxis, "-X Axis"},
};
const EnumTable gLayerSortModeTable(5, kLayerSortModes);

// The field names "layerSortMode0" to "layerSortMode31"; the class registry keeps the pointers.
char gLayerSortFieldNames[vsxSceneGraph::MaxLayers][20];

SimObjectPtr<vsxSceneGraph> sSceneGraphUnderConstruction;

constexpr U32 fourCC(char a, char b, char c, char d)
{
  return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}

// Comparisons of sort keys that order a NaN after every number, so that the sort always sees a consistent order.
inline bool keyLess(F32 a, F32 b)
{
  if (std::isnan(a))
    return false;
  if (std::isnan(b))
    return true;
  return a < b;
}

F32 sortPointX(const vsxSceneObject* o) { return o->getPosition().x + o->getSortPoint().x * o->getHalfSize().x; }
F32 sortPointY(const vsxSceneObject* o) { return o->getPosition().y + o->getSortPoint().y * o->getHalfSize().y; }

// A layer's objects are sorted as (key, object) pairs, the key read once per object. The comparisons see the
// same keys in the same places as a sort of the objects by those keys would, so the sort moves the entries
// just as it would have moved the objects. Keys already in strictly rising order are left as they are: with
// no two keys equal, the sort's result is that one order whatever order it is given.
// Returns false when two keys are equal, where the order of the result depends on the order given.
template <class Key> struct SortEntry
{
  Key key;
  vsxSceneObject* object;
};

template <class Key, class KeyOf, class Less>
bool sortByKey(Vector<vsxSceneObject*>& list, std::vector<SortEntry<Key>>& entries, KeyOf keyOf, Less less)
{
  entries.resize(list.size());
  bool rising = true;
  for (U32 i = 0; i < list.size(); i++) {
    entries[i] = {keyOf(list[i]), list[i]};
    if (i > 0 && rising && !less(entries[i - 1].key, entries[i].key))
      rising = false;
  }
  if (rising)
    return true;
  std::sort(entries.begin(), entries.end(),
            [less](const SortEntry<Key>& a, const SortEntry<Key>& b) { return less(a.key, b.key); });
  bool distinct = true;
  for (U32 i = 0; i < list.size(); i++) {
    list[i] = entries[i].object;
    if (i > 0 && !less(entries[i - 1].key, entries[i].key))
      distinct = false;
  }
  return distinct;
}

bool sortLayer(Vector<vsxSceneObject*>& list, S32 mode)
{
  // Used only while sorting, never across a render call, so nested scene drawing may share it.
  static std::vector<SortEntry<F32>> axisEntries;
  static std::vector<SortEntry<S32>> orderEntries;
  switch (mode) {
  case vsxSceneGraph::SortYAxis: return sortByKey(list, axisEntries, sortPointY, keyLess);
  case vsxSceneGraph::SortXAxis: return sortByKey(list, axisEntries, sortPointX, keyLess);
  case vsxSceneGraph::SortNegativeYAxis:
    return sortByKey(list, axisEntries, [](const vsxSceneObject* o) { return -sortPointY(o); }, keyLess);
  case vsxSceneGraph::SortNegativeXAxis:
    return sortByKey(list, axisEntries, [](const vsxSceneObject* o) { return -sortPointX(o); }, keyLess);
  default:
    return sortByKey(list, orderEntries, [](const vsxSceneObject* o) { return o->getLayerOrder(); },
                     [](S32 a, S32 b) { return a < b; });
  }
}
} // namespace

vsxSceneGraph* vsxSceneGraph::getSceneGraphUnderConstruction() { return sSceneGraphUnderConstruction; }

void vsxSceneGraph::clearSceneGraphUnderConstruction() { sSceneGraphUnderConstruction = nullptr; }

// ---- construction and fields -----------------------------------------------------------------------------------

vsxSceneGraph::vsxSceneGraph()
    : mInitialised(false), mObjectCount(0), mSceneTime(0.0f), mPaused(false), mConstantForce(0.0f, 0.0f),
      mConstantForceActive(false), mConstantForceGravitic(false), mDebugMask(0), mPeakBinRelocations(0),
      mPeakBinCollisions(0), mSentinel(nullptr), mTickCounter(1), mLayerOrderSerial(0), mUseLayerSorting(true),
      mLastInFrontSorting(true), mSaveKeyCounter(2), mLoadingScene(false), mLastSaveKey(1),
      mStreamSignature(fourCC('2', 'D', 'S', 'G'))
{
  setProcessTicks(true);
  for (U32 i = 0; i < MaxLayers; i++)
    mLayerSortMode[i] = SortNormal;
}

vsxSceneGraph::~vsxSceneGraph()
{
  DeleteGuard::markGone(this);
  // A graph deleted without being unregistered still lets go of its objects.
  detachAllObjects();
  delete mSentinel;
  mSentinel = nullptr;
}

void vsxSceneGraph::detachAllObjects()
{
  // No callbacks here: nothing can put an object back while the graph goes.
  if (!mSentinel)
    return;
  while (mSentinel->mNext != mSentinel) {
    vsxSceneObject* object = mSentinel->mNext;
    object->mMountedChildren.clear();
    object->leaveSceneGraph();
    if (object->mGraphSetMember)
      removeObject(object);
  }
}

bool vsxSceneGraph::setFieldConfig(void* object, const char* data)
{
  // Held through a self-clearing reference: the datablock may be deleted while the graph lives.
  vsxBaseDatablock* datablock;
  const char* argv[1] = {data};
  if (vsxParseDatablockPtr(1, argv, datablock))
    static_cast<vsxSceneGraph*>(object)->mConfigDatablock = datablock;
  return false;
}

void vsxSceneGraph::initPersistFields()
{
  Parent::initPersistFields();
  addProtectedField("config", TypeVsxBaseDatablockPtr, Offset(mConfigDatablock, vsxSceneGraph), &setFieldConfig,
                    &defaultProtectedGetFn);
  addField("UseLayerSorting", TypeBool, Offset(mUseLayerSorting, vsxSceneGraph));
  for (U32 layer = 0; layer < MaxLayers; layer++) {
    Platform::formatString(gLayerSortFieldNames[layer], sizeof(gLayerSortFieldNames[layer]), "layerSortMode%d",
                           S32(layer));
    addField(gLayerSortFieldNames[layer], TypeEnum, Offset(mLayerSortMode, vsxSceneGraph) + layer * sizeof(S32), 1,
             &gLayerSortModeTable);
  }
  addField("DebugRendering", TypeS32, Offset(mDebugMask, vsxSceneGraph));
}

bool vsxSceneGraph::onAdd()
{
  if (!Parent::onAdd())
    return false;

  vsxSceneGraphDatablock* config = dynamic_cast<vsxSceneGraphDatablock*>(mConfigDatablock.getObject());
  if (vsxBaseDatablock::isValidDatablock(config))
    initialise(config->mContainerBinSize, U32(config->mContainerBinCount), config->mUseLayerSorting,
               config->mLastInFrontSorting);

  if (!mInitialised)
    initialise(20.0f, 256, true, true);

  if (!mSentinel)
    mSentinel = new vsxSceneObject;

  // The global tile map, when its class exists.
  // Its "onAdd" may delete it, or this graph (whose registration then counts as done: the caller checks).
  if (SimObject* tileMap = dynamic_cast<SimObject*>(ConsoleObject::create("vsxTileMap"))) {
    DeleteGuard self(this);
    SimObjectPtr<SimObject> made(tileMap);
    if (tileMap->registerObject()) {
      if (self.isNull())
        return true;
      if (made)
        if (vsxSceneObject* sceneTileMap = dynamic_cast<vsxSceneObject*>(tileMap))
          addToScene(sceneTileMap, true);
      if (self.isNull())
        return true;
      mGlobalTileMap = made.getObject();
    } else {
      delete tileMap;
      if (self.isNull())
        return true;
    }
  }

  sSceneGraphUnderConstruction = this;
  Con::executef(this, 1, "onAdd");
  return true;
}

void vsxSceneGraph::onRemove()
{
  DeleteGuard::markGone(this);
  DeleteGuard guard(this);
  Con::executef(this, 1, "onRemove");
  if (guard.isNull())
    return;
  Parent::onRemove();
  clearScene(true, false);
  onSafeDelete(true);
  // The scene windows showing this graph let go of it (they leave the set when deleted).
  while (mSceneWindows.size() > 0) {
    SimObject* window = mSceneWindows.last();
    if (vsxSceneWindow* sceneWindow = dynamic_cast<vsxSceneWindow*>(window))
      sceneWindow->resetSceneGraph();
    if (mSceneWindows.size() > 0 && mSceneWindows.last() == window)
      mSceneWindows.removeObject(window);
  }
  while (mMouseLockedObjects.size() > 0)
    mMouseLockedObjects.removeObject(mMouseLockedObjects.last());
  // Objects that callbacks put back meanwhile are let go of too, before the list head goes.
  detachAllObjects();
  delete mSentinel;
  mSentinel = nullptr;
}

void vsxSceneGraph::addObject(SimObject* object)
{
  if (refuseCycle(object, "vsxSceneGraph::addObject"))
    return;
  if (vsxSceneObjectGroup* group = dynamic_cast<vsxSceneObjectGroup*>(object)) {
    vsxSceneObjectGroup::addToScene(this, group);
    return;
  }
  vsxSceneObject* sceneObject = dynamic_cast<vsxSceneObject*>(object);
  if (!sceneObject) {
    Parent::addObject(object);
    return;
  }
  if (sceneObject->getSceneGraph() == this) {
    addSetMember(sceneObject);
    return;
  }
  if (vsxSceneGraph* other = sceneObject->getSceneGraph())
    other->removeFromScene(sceneObject);
  addToScene(sceneObject, true);
}

void vsxSceneGraph::removeObject(SimObject* object)
{
  // Scenes hold many objects and empty themselves last first, so the search starts at the end.
  lock();
  for (U32 i = mObjectList.size(); i-- > 0;) {
    if (mObjectList[i] != object)
      continue;
    mObjectList.erase(i);
    clearNotify(object);
    if (vsxSceneObject* sceneObject = dynamic_cast<vsxSceneObject*>(object))
      sceneObject->mGraphSetMember = false;
    break;
  }
  unlock();
}

void vsxSceneGraph::addSetMember(vsxSceneObject* object)
{
  // The object's own flag says whether it is a member, so adding costs no search through the scene.
  if (object->mGraphSetMember)
    return;
  lock();
  // Big scenes grow their list by doubling rather than by the usual steps of 16.
  if (mObjectList.size() == mObjectList.capacity() && mObjectList.size() >= 64)
    mObjectList.reserve(mObjectList.size() * 2);
  mObjectList.push_back(object);
  deleteNotify(object);
  unlock();
  object->mGraphSetMember = true;
}

// ---- the object list -------------------------------------------------------------------------------------------

vsxSceneObject* vsxSceneGraph::getFirstObject() const
{
  if (!mSentinel || mSentinel->mNext == mSentinel)
    return nullptr;
  return mSentinel->mNext;
}

vsxSceneObject* vsxSceneGraph::getNextObject(vsxSceneObject* object) const
{
  if (!mSentinel || !object || object->mNext == mSentinel)
    return nullptr;
  return object->mNext;
}

void vsxSceneGraph::linkObject(vsxSceneObject* object)
{
  object->mPrevious = mSentinel->mPrevious;
  object->mNext = mSentinel;
  mSentinel->mPrevious->mNext = object;
  mSentinel->mPrevious = object;
  mObjectCount++;
}

void vsxSceneGraph::unlinkObject(vsxSceneObject* object)
{
  // A pass standing on this object goes on with the one after it.
  for (U32 i = 0; i < mPassCursors.size(); i++)
    if (*mPassCursors[i] == object)
      *mPassCursors[i] = object->mNext;
  object->mPrevious->mNext = object->mNext;
  object->mNext->mPrevious = object->mPrevious;
  object->mNext = object;
  object->mPrevious = object;
  mObjectCount--;
}

// ---- membership ------------------------------------------------------------------------------------------------

void vsxSceneGraph::addToScene(vsxSceneObject* object, bool callback)
{
  // A graph that is going takes nothing in, nor does any graph take an object that is going.
  if (!object || !mSentinel || isRemoved() || object->isRemoved())
    return;
  SimObjectPtr<vsxSceneObject> guard(object);
  DeleteGuard self(this);

  if (vsxSceneGraph* current = object->getSceneGraph()) {
    if (!object->getIsChild() && Con::getBoolVariable("$pref::VSX::warnSceneOccupancy", true))
      Con::warnf("vsxSceneGraph::addToScene() - Object '%s' is already in a SceneGraph!.", object->getIdString());
    current->removeFromScene(object);
    if (guard.isNull() || self.isNull())
      return;
  }
  if (object->getLayer() > 31) {
    Con::warnf("vsxSceneGraph::addToScene() - Object '%s' has invalid layer!", object->getIdString());
    return;
  }

  object->mSceneGraph = this;
  noteAroundTickPasses(object->getAroundTickPasses());
  // Whatever the object went through before, it is filed in this graph's container now.
  object->mPhysics.setSpatialChanged(true);
  object->updateSpatialConfig(true);

  if (object->mNext == object)
    linkObject(object);

  if (!mLoadingScene) {
    if (mLastInFrontSorting) {
      object->mLayerOrder = S32(mLayerOrderSerial);
      mLayerOrderSerial++;
    } else {
      mLayerOrderSerial--;
      object->mLayerOrder = S32(mLayerOrderSerial);
    }
  }

  object->preIntegrate(mSceneTime, 0.0f, &mCurrentStats);
  if (guard.isNull() || self.isNull())
    return;
  object->integrateObject(mSceneTime, 0.0f, &mCurrentStats);
  if (guard.isNull() || self.isNull())
    return;
  object->postIntegrate(mSceneTime, 0.0f, &mCurrentStats);
  if (guard.isNull() || self.isNull())
    return;

  // An object whose group is in this graph is a member through that group.
  vsxSceneObjectGroup* owner = vsxSceneObjectGroup::getOwningGroup(object);
  if (!owner || owner->getSceneGraph() != this)
    addSetMember(object);

  if (callback && object->isProperlyAdded())
    object->callScript("onAddToScene", 1, getIdString());
}

void vsxSceneGraph::removeFromScene(vsxSceneObject* object)
{
  if (!object)
    return;
  if (object->getSceneGraph() != this) {
    Con::warnf("vsxSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", object->getIdString());
    return;
  }
  SimObjectPtr<vsxSceneObject> guard(object);
  DeleteGuard self(this);

  // Children mounted to the object are told their parent is going (owned ones are queued for deletion).
  Vector<vsxSceneObject::MountedChild> children = object->mMountedChildren;
  object->mMountedChildren.clear();
  std::vector<SimObjectPtr<vsxSceneObject>> childGuards;
  childGuards.reserve(children.size());
  for (const vsxSceneObject::MountedChild& entry : children)
    childGuards.emplace_back(entry.child);
  for (U32 i = 0; i < children.size(); i++) {
    if (children[i].count != 0 && !childGuards[i].isNull())
      childGuards[i]->onMountParentDeleted(object);
    if (guard.isNull() || self.isNull())
      return;
  }

  object->leaveSceneGraph();

  if (object->mGraphSetMember)
    removeObject(object);
  else if (vsxSceneObjectGroup* owner = vsxSceneObjectGroup::getOwningGroup(object))
    if (owner->getSceneGraph() == this)
      owner->removeObject(object);

  object->callRemovedFromScene(getIdString());
}

void vsxSceneObject::leaveSceneGraph()
{
  // The scene window whose camera follows the object lets go of it.
  if (mCameraWindow)
    mCameraWindow->dismountMe(this);
  mCameraWindow = nullptr;
  vsxSceneGraph* graph = getSceneGraph();
  if (mNext != this) {
    if (mMountedTo)
      dismount();
    if (graph)
      graph->unlinkObject(this);
  }
  if (graph)
    graph->mContainer.removeSceneObject(this);
  mSceneGraph = nullptr;
}

void vsxSceneGraph::clearScene(bool deleteObjects, bool keepGlobalTileMap)
{
  if (!mSentinel)
    return;
  DeleteGuard self(this);
  // The global tile map belongs to the graph and outlives the clearing (a level restart builds its layers anew on
  // it); its layers go with everything else.
  SimObjectPtr<vsxSceneObject> keptMap;
  if (keepGlobalTileMap)
    if (vsxSceneObject* map = dynamic_cast<vsxSceneObject*>(mGlobalTileMap.getObject()))
      if (map->getSceneGraph() == this)
        keptMap = map;
  // The objects there are now, last first. Each is looked at once, so a script that puts objects back into the
  // scene from its callbacks cannot keep this going.
  std::vector<SimObjectPtr<vsxSceneObject>> objects;
  objects.reserve(mObjectCount);
  for (vsxSceneObject* walk = mSentinel->mPrevious; walk != mSentinel; walk = walk->mPrevious)
    objects.emplace_back(walk);
  for (U32 i = 0; i < objects.size(); i++) {
    vsxSceneObject* object = objects[i];
    if (!object || object->getSceneGraph() != this || object == keptMap)
      continue;
    removeFromScene(object);
    if (self.isNull())
      return;
    if (deleteObjects && !objects[i].isNull() && !objects[i]->getSceneGraph())
      objects[i]->safeDelete();
    if (self.isNull())
      return;
  }
  if (!keptMap.isNull())
    keptMap->emptyForClearedScene(deleteObjects);
}

void vsxSceneGraph::initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting)
{
  if (mInitialised) {
    DeleteGuard self(this);
    clearScene(true);
    if (self.isNull())
      return;
  }
  // The container starts empty; what the clearing kept (the global tile map) is filed anew.
  resizeContainerBins(binSize, binCount);
  mUseLayerSorting = useLayerSorting;
  mLastInFrontSorting = lastInFrontSorting;
  mInitialised = true;
}

void vsxSceneGraph::resizeContainerBins(F32 binSize, U32 binCount)
{
  // The container forgets what it held when it is set up again; every object is filed anew, in list order.
  mContainer.initialise(&mCurrentStats, binSize, binCount);
  if (!mSentinel)
    return;
  for (vsxSceneObject* walk = mSentinel->mNext; walk != mSentinel; walk = walk->mNext)
    mContainer.addSceneObject(walk);
}

// ---- ticks -----------------------------------------------------------------------------------------------------

bool vsxSceneGraph::shouldProcess(const vsxSceneObject* object)
{
  if (!object->mFirstUpdate)
    return true;
  if (object->mSafeDeletePending)
    return !object->mSafeDeleteReady;
  const vsxSceneObject* mount = object->mMountedTo;
  const bool ownedByMount = mount && object->mMountOwned;
  const bool enabled = object->getEnabled() || (ownedByMount && mount->getEnabled());
  const bool running = !object->mPaused || (ownedByMount && !mount->mPaused);
  return enabled && running;
}

bool vsxSceneGraph::runPass(PassFunction pass, F32 elapsed, U32 passBit)
{
  if (passBit) {
    // Skipped when no object has work in it; otherwise the walk sees whether any still has (objects that
    // gain work meanwhile say so themselves).
    if (!(mAroundTickPasses & passBit))
      return true;
    mAroundTickPasses &= ~passBit;
  }
  DeleteGuard self(this);
  vsxSceneObject* next = nullptr;
  mPassCursors.push_back(&next);
  bool alive = true;
  vsxSceneObject* object = mSentinel->mNext;
  while (object != mSentinel) {
    next = object->mNext;
    mAroundTickPasses |= object->getAroundTickPasses() & passBit;
    if (shouldProcess(object))
      (object->*pass)(mSceneTime, elapsed, &mCurrentStats);
    if (self.isNull()) {
      // The graph is gone, and with it the cursor list this pass was registered in.
      alive = false;
      break;
    }
    object = next;
  }
  if (alive)
    mPassCursors.pop_back();
  return alive;
}

void vsxSceneGraph::processTick()
{
  if (!mSentinel)
    return;
  DeleteGuard self(this);
  onSafeDelete(false);
  if (self.isNull() || mPaused)
    return;

  PROFILE_SCOPE(VSX_vsxSceneGraph_processTick);
  mSceneTime += TICK_SECONDS;

  if (mObjectCount != 0) {
    mTickCounter++;
    {
      PROFILE_SCOPE(VSX_vsxSceneGraph_preIntegrate);
      if (!runPass(&vsxSceneObject::preIntegrate, TICK_SECONDS, vsxSceneObject::TickPassPre))
        return;
    }
    {
      PROFILE_SCOPE(VSX_vsxSceneGraph_integrateObject);
      if (!runPass(&vsxSceneObject::integrateObject, TICK_SECONDS, 0))
        return;
    }
    {
      PROFILE_SCOPE(VSX_vsxSceneGraph_postIntegrate);
      if (!runPass(&vsxSceneObject::postIntegrate, TICK_SECONDS, vsxSceneObject::TickPassPost))
        return;
    }
  }

  mCurrentStats.collisionHitPercent =
      mCurrentStats.potentialCollisions == 0
          ? 100.0f
          : 100.0f / F32(mCurrentStats.potentialCollisions) * F32(mCurrentStats.actualCollisions);
  mPeakBinRelocations = std::max(mPeakBinRelocations, mCurrentStats.binRelocations);
  mPeakBinCollisions = std::max(mPeakBinCollisions, mCurrentStats.binCollisions);

  {
    PROFILE_SCOPE(VSX_vsxSceneGraph_onUpdateSceneTick);
    Con::executef(this, 1, "onUpdateSceneTick");
  }
  if (self.isNull())
    return;

  mPreviousStats = mCurrentStats;
  mCurrentStats.reset();
}

void vsxSceneGraph::interpolateTick(F32 delta)
{
  if (mPaused || !mSentinel)
    return;
  PROFILE_SCOPE(VSX_vsxSceneGraph_interpolateTick);
  DeleteGuard self(this);
  vsxSceneObject* next = nullptr;
  mPassCursors.push_back(&next);
  vsxSceneObject* object = mSentinel->mNext;
  while (object != mSentinel) {
    next = object->mNext;
    if (object->getEnabled() && !object->mPaused && !object->mSafeDeletePending)
      object->interpolateTick(delta);
    if (self.isNull())
      return;
    object = next;
  }
  mPassCursors.pop_back();
}

void vsxSceneGraph::advanceTime(F32) {}

void vsxSceneGraph::setConstantForce(const vsxVector& force, bool gravitic)
{
  if (!std::isfinite(force.x) || !std::isfinite(force.y)) {
    Con::warnf("vsxSceneGraph::setConstantForce() - Invalid force (%g,%g)!", force.x, force.y);
    return;
  }
  mConstantForce = force;
  mConstantForceGravitic = gravitic;
  mConstantForceActive = !mIsZero(force.len());
}

// ---- safe deletion ---------------------------------------------------------------------------------------------

void vsxSceneGraph::addDeleteRequest(vsxSceneObject* object)
{
  if (!object || object->mSafeDeletePending)
    return;
  mDeleteRequests.push_back(DeleteRequest{object->getId(), nullptr, false});
  object->mSafeDeletePending = true;
}

vsxSceneObject* vsxSceneGraph::findRequestObject(SimObjectId id)
{
  vsxSceneObject* object;
  return Sim::findObject(id, object) ? object : nullptr;
}

void vsxSceneGraph::onSafeDelete(bool force)
{
  if (mDeleteRequests.empty())
    return;

  U32 readyCount = 0;
  for (U32 i = 0; i < mDeleteRequests.size();) {
    vsxSceneObject* object = findRequestObject(mDeleteRequests[i].id);
    if (!object) {
      mDeleteRequests.erase_fast(i);
      continue;
    }
    mDeleteRequests[i].object = object;
    mDeleteRequests[i].ready = force || object->mSafeDeleteReady;
    if (mDeleteRequests[i].ready)
      readyCount++;
    i++;
  }
  if (mDeleteRequests.empty() || readyCount == 0)
    return;

  // The callbacks below may queue new requests, delete objects or delete the graph; everything is found again by
  // its id right before it is used.
  DeleteGuard self(this);
  mDeleteWorkingList = mDeleteRequests;
  if (readyCount == mDeleteRequests.size())
    mDeleteRequests.clear();
  else {
    for (U32 i = 0; i < mDeleteRequests.size();) {
      if (mDeleteRequests[i].ready)
        mDeleteRequests.erase(i);
      else
        i++;
    }
  }
  Vector<DeleteRequest> work = mDeleteWorkingList;
  mDeleteWorkingList.clear();
  for (const DeleteRequest& request : work) {
    if (!request.ready)
      continue;
    if (!findRequestObject(request.id))
      continue;
    char idText[16];
    Platform::formatString(idText, sizeof(idText), "%d", S32(request.id));
    Con::executef(this, 2, "onSafeDelete", idText);
    if (self.isNull())
      return;
    if (vsxSceneObject* object = findRequestObject(request.id))
      object->deleteObject();
    if (self.isNull())
      return;
  }
}

// ---- drawing ---------------------------------------------------------------------------------------------------

void vsxSceneGraph::renderViewCallback(vsxSceneObject* object, void* userData)
{
  vsxSceneGraph* graph = static_cast<vsxSceneGraph*>(userData);
  graph->mRenderLayers[object->getLayer() & (MaxLayers - 1)].push_back(object);
}

U32 vsxSceneGraph::gatherView(const RectF& viewRect, U32 layerMask, U32 groupMask)
{
  // The objects in view go to the lists of their layers, each list sorted when layer sorting is on. When every
  // list of more than one object is sorted and no two of its keys are equal, the lists do not depend on the
  // order the query reported the objects in, so the container may report them in any order (a view over much
  // of the scene then costs a pass over the objects rather than over their bins). A list with equal keys keeps
  // the order of the bins' walk: then the view is gathered again that way, and for a while after, as such a
  // scene will likely have equal keys again.
  const bool anyOrder = mUseLayerSorting && mOrderedViewFrames == 0;
  if (mOrderedViewFrames > 0)
    mOrderedViewFrames--;
  const U32 searchesBefore = mCurrentStats.binSearches;
  for (U32 attempt = 0;; attempt++) {
    const bool takeAnyOrder = anyOrder && attempt == 0;
    for (U32 layer = 0; layer < MaxLayers; layer++)
      mRenderLayers[layer].clear();
    const U32 found =
        takeAnyOrder
            ? mContainer.findObjectsAnyOrder(viewRect, layerMask, groupMask, false, false, &renderViewCallback, this)
            : mContainer.findObjects(viewRect, layerMask, groupMask, false, false, &renderViewCallback, this,
                                     nullptr, false);
    if (!mUseLayerSorting || found == 0)
      return found;
    bool orderFree = true;
    for (S32 layer = MaxLayers - 1; layer >= 0; layer--) {
      Vector<vsxSceneObject*>& list = mRenderLayers[layer];
      if (list.size() > 1) {
        PROFILE_SCOPE(VSX_vsxSceneGraph_layerSorting);
        orderFree = sortLayer(list, mLayerSortMode[layer]) && orderFree;
      }
    }
    if (orderFree || !takeAnyOrder)
      return found;
    // The first query is not counted: the view is searched once.
    mCurrentStats.binSearches = searchesBefore;
    mOrderedViewFrames = kOrderedViewFrames;
  }
}

void vsxSceneGraph::renderView(const RectF& visibleArea, U32 layerMask, U32 groupMask, vsxDebugStats* stats)
{
  PROFILE_SCOPE(VSX_vsxSceneGraph_renderView);
  // The view is the drawing window's: its "onUpdateScene" callback may delete that window (or this graph), so the
  // view is copied first and the drawing ends once the window is gone.
  const RectF viewRect = visibleArea;
  DeleteGuard self(this);
  SimObjectPtr<vsxSceneWindow> window(mRenderingWindow);
  {
    PROFILE_SCOPE(VSX_vsxSceneGraph_onUpdateSceneScript);
    Con::executef(this, 1, "onUpdateScene");
  }
  if (self.isNull())
    return;
  if (mRenderingWindow && !window) {
    mRenderingWindow = nullptr;
    return;
  }
  if (!stats)
    return;

  stats->potentialRenders = 0;
  stats->actualRenders = 0;
  stats->sortedObjects = 0;
  const U32 found = gatherView(viewRect, layerMask, groupMask);
  if (found > 0) {
    for (S32 layer = MaxLayers - 1; layer >= 0; layer--) {
      Vector<vsxSceneObject*>& list = mRenderLayers[layer];
      if (list.empty())
        continue;
      if (mUseLayerSorting && list.size() > 1)
        stats->sortedObjects += list.size();
      for (U32 i = 0; i < list.size(); i++) {
        vsxSceneObject* object = list[i];
        stats->potentialRenders++;
        if (!object->mFirstUpdate)
          continue;
        RectF clip = object->getWorldClipRectangle();
        if (!object->getIsAlwaysInScope() && !clip.intersect(viewRect))
          continue;
        PROFILE_HOT_SCOPE(VSX_vsxSceneGraph_renderObjects);
        if (!object->getRendersIntoQuadBatch() && vsxQuadBatch::anyPending())
          vsxQuadBatch::flushAll(true);
        object->renderObject(viewRect, clip);
        stats->actualRenders++;
      }
      vsxQuadBatch::flushAll(true);
    }
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  stats->renderHitPercent =
      stats->potentialRenders == 0 ? 100.0f : 100.0f / F32(stats->potentialRenders) * F32(stats->actualRenders);
}

// ---- scene windows ---------------------------------------------------------------------------------------------

void vsxSceneGraph::attachSceneWindow(SimObject* window)
{
  if (window && !mSceneWindows.isMember(window))
    mSceneWindows.addObject(window);
}

void vsxSceneGraph::detachSceneWindow(SimObject* window)
{
  if (window && mSceneWindows.isMember(window))
    mSceneWindows.removeObject(window);
}
