// Trigger areas: the inside sets, the per-tick comparison that raises "onEnter", "onStay" and "onLeave", the
// trigger's stream "2DTR" and its script methods.
#include "VSX/shapes/vsxTrigger.h"

#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/console.h"
#include "core/hashFunction.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"

#include <cstdio>

// Turns the collisions of a tick into script events by comparing who is inside now with who was
// inside at the tick before. Two id sets take turns: preIntegrate empties the current one,
// onCollision fills it, and postIntegrate has it compared with the other, raises the callbacks and
// swaps the two. That order must hold within a tick, or objects would seem to enter or leave
// wrongly. Script may delete the trigger from inside a callback, so code that calls out holds a
// guard and touches no member once the guard is null. Fields, copies and the stream carry only the
// three callback flags, not who is inside.
IMPLEMENT_CONOBJECT(vsxTrigger);

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'T', 'R');
constexpr S32 kCurrentVersion = 3;

/// The trigger's own part of its stream.
struct TriggerRecord
{
  // The same defaults as in the constructor; a load that succeeds overwrites all three.
  bool enterCallback = true;
  bool stayCallback = false;
  bool leaveCallback = true;
};

// The values are stored without names, so the order here has to mirror save3. Reading stops at the
// first failure.
bool load3(vsxTrigger&, Stream& stream, TriggerRecord& r)
{
  return stream.read(r.enterCallback) && stream.read(r.stayCallback) && stream.read(r.leaveCallback);
}

bool save3(vsxTrigger&, Stream& stream, TriggerRecord& r)
{
  return stream.write(r.enterCallback) && stream.write(r.stayCallback) && stream.write(r.leaveCallback);
}

// A change to the stored layout needs a new row with its own number; this row has to stay for
// streams written as version 3 to load.
const vsxStreamVersion<vsxTrigger, TriggerRecord> kVersions[] = {
    {3, false, &load3, &save3},
};

} // namespace

// ---- inside sets -----------------------------------------------------------------------------------------------

void vsxTrigger::IdSet::rehash(U32 bucketCount)
{
  // An id's bucket depends on the bucket count, so every id has to be placed anew when the count
  // changes. The count must not be zero, as it is used as a divisor.
  std::vector<std::vector<U32>> old;
  old.swap(mBuckets);
  mBuckets.resize(bucketCount);
  for (const std::vector<U32>& chain : old)
    for (size_t i = chain.size(); i-- > 0;)
      mBuckets[chain[i] % bucketCount].push_back(chain[i]);
}

void vsxTrigger::IdSet::insert(U32 id)
{
  if (contains(id))
    return;
  // The table gets its first buckets on the first insert and grows once it holds as many ids as
  // buckets, which keeps the chains short. Growing comes before the bucket is picked, because the
  // modulus changes with it.
  if (mBuckets.empty())
    rehash(getNextBinSize(0));
  else if (mCount >= mBuckets.size())
    rehash(getNextBinSize(U32(mBuckets.size())));
  // Chains are kept oldest first; the walk reads them from the back, newest first.
  mBuckets[id % mBuckets.size()].push_back(id);
  mCount++;
}

bool vsxTrigger::IdSet::contains(U32 id) const
{
  if (mBuckets.empty())
    return false;
  for (U32 entry : mBuckets[id % mBuckets.size()])
    if (entry == id)
      return true;
  return false;
}

void vsxTrigger::IdSet::clear()
{
  // Swapping with a temporary also releases the buckets, which a plain clear() need not do. The
  // next insert then starts again from the smallest table.
  std::vector<std::vector<U32>>().swap(mBuckets);
  mCount = 0;
}

// ---- the trigger -----------------------------------------------------------------------------------------------

vsxTrigger::vsxTrigger()
    : mEnterCallback(true), mStayCallback(false), mLeaveCallback(true), mCurrent(0), mTriggerSaveKey(1)
{
  // Triggers clear their lists in the first pass and report in the third.
  mClassTickPasses = TickPassPre | TickPassPost;
  // The configuration every object falls back on gives triggers their defaults, so that the text form of a
  // scene leaves them out.
  if (vsxSceneObjectDatablock* config = vsxSceneObjectDatablock::getDefault()) {
    // These values have to agree with the constructor's initialisers: a differing default would
    // make the text form leave out a value that a new trigger does not have.
    config->setDataField(StringTable::insert("EnterCallback"), nullptr, "1");
    config->setDataField(StringTable::insert("StayCallback"), nullptr, "0");
    config->setDataField(StringTable::insert("LeaveCallback"), nullptr, "1");
  }
}

bool vsxTrigger::setFieldEnterCallback(void* object, const char* data)
{
  // The flag is stored here, and returning false tells the console not to write the field itself.
  static_cast<vsxTrigger*>(object)->mEnterCallback = Platform::parseBool(data);
  return false;
}

bool vsxTrigger::setFieldStayCallback(void* object, const char* data)
{
  static_cast<vsxTrigger*>(object)->mStayCallback = Platform::parseBool(data);
  return false;
}

bool vsxTrigger::setFieldLeaveCallback(void* object, const char* data)
{
  static_cast<vsxTrigger*>(object)->mLeaveCallback = Platform::parseBool(data);
  return false;
}

void vsxTrigger::initPersistFields()
{
  // The trigger's own fields come before those of the scene object.
  const AbstractClassRep::GetDataNotify get = &defaultProtectedGetFn;
  addProtectedField("EnterCallback", TypeBool, Offset(mEnterCallback, vsxTrigger), &setFieldEnterCallback, get);
  addProtectedField("StayCallback", TypeBool, Offset(mStayCallback, vsxTrigger), &setFieldStayCallback, get);
  addProtectedField("LeaveCallback", TypeBool, Offset(mLeaveCallback, vsxTrigger), &setFieldLeaveCallback, get);
  Parent::initPersistFields();
}

bool vsxTrigger::onAdd()
{
  DeleteGuard guard(this);
  if (!Parent::onAdd())
    return false;
  // The parent's onAdd can end with the trigger deleted; the add itself succeeded, so the result
  // is still true, but no member may be touched.
  if (guard.isNull())
    return true;
  // Set after the parent's part, so these replace whatever collision settings the object was given
  // before it was added.
  setCollisionActive(true, true);
  setIsDetectionOnly(true);
  return true;
}

void vsxTrigger::copyTo(SimObject* object)
{
  DeleteGuard guard(this);
  Parent::copyTo(object);
  vsxTrigger* target = dynamic_cast<vsxTrigger*>(object);
  if (guard.isNull() || !target || target == this)
    return;
  target->mEnterCallback = mEnterCallback;
  target->mStayCallback = mStayCallback;
  target->mLeaveCallback = mLeaveCallback;
}

void vsxTrigger::onCollision(vsxCollisionStatus* status)
{
  PROFILE_SCOPE(VSX_vsxTrigger_onCollision);
  // With every callback off the trigger keeps nobody: an object still inside when one is turned back on is
  // then reported as entering.
  if (!status || !(mEnterCallback || mStayCallback || mLeaveCallback))
    return;
  // The trigger can be on either side of the collision, so the side that is not the trigger is
  // taken. Several contacts with one object in a tick count once, as the set ignores an id it
  // already holds.
  vsxSceneObject* other = status->destinationObject == this ? status->sourceObject : status->destinationObject;
  if (other && other != this)
    mInside[mCurrent].insert(other->getId());
}

void vsxTrigger::preIntegrate(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  Parent::preIntegrate(sceneTime, elapsed, stats);
  if (mEnterCallback || mStayCallback || mLeaveCallback) {
    // Only the current set is emptied. The other holds the ids of the last tick and is needed for
    // the comparison.
    mInside[mCurrent].clear();
    mEnterList.clear();
    mStayList.clear();
    mLeaveList.clear();
  } else {
    // Both sets go, so nothing from before the callbacks were turned off is compared later.
    mInside[0].clear();
    mInside[1].clear();
    mCurrent = 0;
  }
}

void vsxTrigger::postIntegrate(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  // False means a callback deleted the trigger, so not even the parent's step may run.
  if (!checkCollisions())
    return;
  Parent::postIntegrate(sceneTime, elapsed, stats);
}

bool vsxTrigger::checkCollisions()
{
  PROFILE_SCOPE(VSX_vsxTrigger_checkCollisions);
  const IdSet& current = mInside[mCurrent];
  const IdSet& previous = mInside[1 - mCurrent];

  // With 5 and 7 inside before and 7 and 9 now, 5 goes to the leave list, 7 to the stay list and 9
  // to the enter list. An id is listed only if its callback is on.
  if (!current.empty()) {
    previous.forEach([&](U32 id) {
      const bool stays = current.contains(id);
      if (!stays && mLeaveCallback)
        mLeaveList.push_back(id);
      else if (stays && mStayCallback)
        mStayList.push_back(id);
    });
    if (mEnterCallback)
      current.forEach([&](U32 id) {
        if (!previous.contains(id))
          mEnterList.push_back(id);
      });
  } else if (mLeaveCallback) {
    // Nobody is inside now, so everyone from the last tick has left and there is nothing to enter
    // or stay.
    previous.forEach([&](U32 id) { mLeaveList.push_back(id); });
  }

  // The lists are copied: a callback may change the flags, or the trigger may go with its lists.
  if (mEnterCallback && !mEnterList.empty()) {
    PROFILE_SCOPE(VSX_vsxTrigger_onEnterCallback);
    const Vector<U32> ids = mEnterList;
    if (!raiseCallbacks("onEnter", ids))
      return false;
  }
  if (mStayCallback && !mStayList.empty()) {
    PROFILE_SCOPE(VSX_vsxTrigger_onStayCallback);
    const Vector<U32> ids = mStayList;
    if (!raiseCallbacks("onStay", ids))
      return false;
  }
  if (mLeaveCallback && !mLeaveList.empty()) {
    PROFILE_SCOPE(VSX_vsxTrigger_onLeaveCallback);
    const Vector<U32> ids = mLeaveList;
    if (!raiseCallbacks("onLeave", ids))
      return false;
  }
  // The set just filled becomes the previous one, and the older one is emptied and refilled next
  // tick. The swap comes last because the comparison above reads both sets through mCurrent.
  mCurrent = 1 - mCurrent;
  return true;
}

bool vsxTrigger::raiseCallbacks(const char* callback, const Vector<U32>& ids)
{
  // Returns false only when the trigger itself was deleted; the caller must then return without
  // using any member.
  DeleteGuard guard(this);
  char text[16];
  for (U32 id : ids) {
    // An object an earlier callback deleted is not reported.
    vsxSceneObject* object = nullptr;
    // This also covers an object deleted while inside: its id is missing from the current set and
    // lands in the leave list, but no onLeave is raised for it.
    if (!Sim::findObject(SimObjectId(id), object) || !object || object->isRemoved())
      continue;
    // The largest U32 has ten digits, so the buffer has room to spare.
    std::snprintf(text, sizeof(text), "%u", id);
    callScript(callback, 1, text);
    if (guard.isNull())
      return false;
  }
  return true;
}

// ---- stream ----------------------------------------------------------------------------------------------------

bool vsxTrigger::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // A trigger reached again under the same key has already been written, so it succeeds without
  // writing a second copy.
  if (serialiseKey == mTriggerSaveKey)
    return true;
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  mTriggerSaveKey = serialiseKey;
  TriggerRecord record{mEnterCallback, mStayCallback, mLeaveCallback};
  return vsxSaveVersionedStream(*this, stream, "vsxTrigger", kSignature, kCurrentVersion, kVersions, record);
}

bool vsxTrigger::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                            bool copying)
{
  // Both parts are read into records first, in the order saveStream writes them, so a stream that
  // breaks off in the trigger's part leaves the flags as they were.
  vsxSceneObjectStreamRecord base;
  TriggerRecord mine;
  if (!readSceneObjectStream(stream, base) ||
      !vsxLoadVersionedStream(*this, stream, "vsxTrigger", kSignature, kVersions, mine))
    return false;
  DeleteGuard guard(this);
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  mEnterCallback = mine.enterCallback;
  mStayCallback = mine.stayCallback;
  mLeaveCallback = mine.leaveCallback;
  return true;
}

// ---- script methods --------------------------------------------------------------------------------------------

ConsoleMethod(vsxTrigger, setEnterCallback, void, 2, 3, "([setting]) Set whether trigger checks onEnter events")
{
  // Called without an argument this turns the callback on; the argc test comes first so that
  // argv[2] is read only when it was passed.
  object->setEnterCallback(argc < 3 || Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxTrigger, setStayCallback, void, 2, 3, "([setting]) Set whether trigger checks onStay events")
{
  object->setStayCallback(argc < 3 || Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxTrigger, setLeaveCallback, void, 2, 3, "([setting]) Set whether trigger checks onLeave events")
{
  object->setLeaveCallback(argc < 3 || Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxTrigger, getEnterCallback, bool, 2, 2, "() - Whether the trigger raises onEnter.")
{
  return object->getEnterCallback();
}

ConsoleMethod(vsxTrigger, getStayCallback, bool, 2, 2, "() - Whether the trigger raises onStay.")
{
  return object->getStayCallback();
}

ConsoleMethod(vsxTrigger, getLeaveCallback, bool, 2, 2, "() - Whether the trigger raises onLeave.")
{
  return object->getLeaveCallback();
}
