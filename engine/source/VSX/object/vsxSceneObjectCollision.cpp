// The scene object's side of collision detection: which partners and bodies are tested, which collision is
// handled and by whom, the casts that look ahead without moving, and the script callback "onCollision".
//
// Script callbacks run from here may delete either object (or more). Every step after a callback checks a
// self-clearing reference or an object id before it touches an object again, and returns at once when this object
// has gone.
#include "VSX/object/vsxSceneObject.h"

#include "console/console.h"
#include "platform/profiler.h"
#include "VSX/common/vsxDebugStats.h"
#include "VSX/object/vsxCollisionCandidates.h"
#include "VSX/object/vsxEarliestCollision.h"
#include "VSX/scene/vsxSceneGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

/// Appends each candidate the container reports to a list of objects.
void addPotentialCollision(vsxSceneObject* object, void* userData)
{
  static_cast<Vector<vsxSceneObject*>*>(userData)->push_back(object);
}

/// The object with that id is still the one at that address (ids are never reused).
bool stillThere(vsxSceneObject* object, U32 id)
{
  return object && id && Sim::findObjectById(id) == object;
}

bool earlierCollision(const vsxCollisionStatus& a, const vsxCollisionStatus& b)
{
  return a.collisionTime < b.collisionTime;
}

} // namespace

void vsxSceneObject::onCollision(vsxCollisionStatus*) {}

Vector<vsxPhysics*>& vsxSceneObject::getCollisionAreaPhysics(Vector<vsxPhysics*>&) { return mCollisionAreaPhysics; }

bool vsxSceneObject::detectCustomCollision(F32, vsxCollisionStatus&) { return false; }

void vsxSceneObject::resolveCustomCollision(vsxCollisionStatus& status) { status.handled = true; }

// ---- gathering -------------------------------------------------------------------------------------------------

namespace {

/// Fills a list of the object's potential partners from its scene's container; the number of partners. The box
/// the query swept goes to swept. With earlier (candidates an earlier query found over earlierBox, nothing but
/// the object changed since), the container may answer from those.
U32 findPartners(vsxSceneObject* object, F32 elapsed, Vector<vsxSceneObject*>& partners, RectF& swept,
                 const Vector<vsxSceneObject*>* earlier = nullptr, const RectF* earlierBox = nullptr)
{
  partners.clear();
  vsxSceneGraph* graph = object->getSceneGraph();
  if (!graph)
    return 0;
  if (earlier)
    return graph->getContainer().refinePotentialCollisions(object, elapsed, *earlierBox, *earlier,
                                                           addPotentialCollision, &partners, swept);
  return graph->getContainer().findPotentialCollisions(object, elapsed, addPotentialCollision, &partners, swept);
}

U32 findPartners(vsxSceneObject* object, F32 elapsed, Vector<vsxSceneObject*>& partners)
{
  RectF swept(0.0f, 0.0f, 0.0f, 0.0f);
  return findPartners(object, elapsed, partners, swept);
}

/// Which collisions a caller keeps.
enum class Keep
{
  All,           ///< every one
  FirstEarliest, ///< the earliest, the first found among equal times
  LastEarliest,  ///< the earliest, the last found among equal times
  Any,           ///< the first found, when only whether there is one matters
};

/// The area the source sweeps in this step: its box where it is and where its velocity takes it.
RectF sweptArea(F32 elapsed, const vsxCollisionStatus& status)
{
  RectF area = status.sourceObject ? status.sourceObject->getCollisionAreaRect() : RectF();
  if (status.sourcePhysics) {
    const vsxVector move = status.sourcePhysics->getLinearVelocity() * elapsed;
    if (move.x < 0.0f)
      area.point.x += move.x;
    if (move.y < 0.0f)
      area.point.y += move.y;
    area.extent.x += std::fabs(move.x);
    area.extent.y += std::fabs(move.y);
  }
  return area;
}

/// Tests every body of every partner that receives collisions, collecting a copy of each collision found. The
/// status carries the source; the destination fields are filled per partner and body. When only the earliest is
/// kept, a collision that cannot be it is neither worked out in full nor collected: the earliest is the same.
/// When any one will do, the first is collected (without the contact points that its overlap makes certain; no
/// caller reads them) and the rest of the pairs get only the input checks, whose warnings the full tests would
/// have given; tests have no other effect, save a custom source's hook, which then sees every pair as before. The first earliest of a source without a hook is found by
/// vsxFindEarliestCollision, which works out contact points for as few pairs as it can.
void testPartners(F32 elapsed, vsxCollisionStatus& status, bool skipPendingDeletion, Keep keep,
                  const Vector<vsxSceneObject*>& partners, Vector<vsxCollisionStatus>& found)
{
  const RectF area = sweptArea(elapsed, status);
  // A custom source's hook sees every pair once, in order, as the full tests show them.
  const bool customSource =
      !status.sourcePhysics || status.sourcePhysics->getCollisionDetectionMode() == VSX_DETECTION_CUSTOM;
  if (keep == Keep::FirstEarliest && !skipPendingDeletion && !customSource) {
    found.increment();
    if (!vsxFindEarliestCollision(elapsed, status, partners, area, found.last()))
      found.decrement();
    return;
  }
  Vector<vsxPhysics*> scratch;
  F32 earliest = INFINITY;
  const bool anyWillDo = keep == Keep::Any && !customSource;
  bool decided = false;
  const bool atEarliestToo = keep != Keep::FirstEarliest;
  for (U32 i = 0; i < partners.size(); i++) {
    vsxSceneObject* partner = partners[i];
    status.destinationObject = partner;
    status.destinationId = partner->getId();
    if (skipPendingDeletion && partner->getIsSafeDeletePending())
      continue;
    if (!vsxCollisionReceives(partner))
      continue;
    Vector<vsxPhysics*>& bodies = partner->getCollisionAreaPhysics(area, scratch);
    for (U32 b = 0; b < bodies.size(); b++) {
      status.destinationPhysics = bodies[b];
      if (decided) {
        vsxPhysics::checkCollisionInputs(elapsed, status);
      } else if (anyWillDo) {
        if (vsxPhysics::hasCollision(elapsed, status)) {
          found.push_back(status);
          decided = true;
        }
      } else if (keep == Keep::All || keep == Keep::Any) {
        if (vsxPhysics::calculateCollision(elapsed, status))
          found.push_back(status);
      } else if (vsxPhysics::calculateCollision(elapsed, status, earliest, atEarliestToo)) {
        found.push_back(status);
        // As the caller's choice goes: a NaN time never replaces the earliest.
        if (atEarliestToo ? status.collisionTime <= earliest : status.collisionTime < earliest)
          earliest = status.collisionTime;
      }
    }
  }
}

/// The destination can take a physical response: physics receive on, not rigidly mounted, its body moves.
bool destinationSolves(const vsxCollisionStatus& status)
{
  const vsxSceneObject* destination = status.destinationObject;
  const vsxPhysics* body = status.destinationPhysics;
  return destination->getCollisionPhysicsReceive() && !body->getPhysicsSuppress() &&
         !destination->getIsRigidMounted() && !body->getImmovable();
}

/// The look-ahead's tests over elapsed, skipping partners pending deletion: the collisions kept go to found.
/// True when there is any.
bool testAhead(vsxSceneObject* object, vsxPhysics& physics, F32 elapsed, Keep keep,
               Vector<vsxSceneObject*>& partners, Vector<vsxCollisionStatus>& found, RectF& swept)
{
  if (findPartners(object, elapsed, partners, swept) == 0)
    return false;
  found.clear();
  vsxCollisionStatus status;
  status.sourceObject = object;
  status.sourceId = object->getId();
  status.sourcePhysics = &physics;
  testPartners(elapsed, status, true, keep, partners, found);
  return !found.empty();
}

} // namespace

bool vsxSceneObject::checkCollisionSend(F32 elapsed, vsxCollisionStatus& status, vsxDebugStats* stats)
{
  status.handled = false;
  status.solved = false;
  // With a physical response only the earliest collision is handled; otherwise every one is.
  const bool physicsSend = mCollisionPhysicsSend && !mPhysics.getPhysicsSuppress();
  const bool earliestOnly = physicsSend && !mDetectionOnly;
  {
    PROFILE_HOT_SCOPE(VSX_vsxSceneObject_checkCollisionSend);
    RectF swept(0.0f, 0.0f, 0.0f, 0.0f);
    RectF aheadBox(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector<vsxSceneObject*>* ahead =
        mAheadPartnersKept ? vsxAheadCandidates::find(this, getId(), aheadBox) : nullptr;
    mAheadPartnersKept = false;
    vsxCandidateList partners;
    if (findPartners(this, elapsed, partners.get(), swept, ahead, &aheadBox) == 0)
      return false;

    mCollisionStatusList.clear();
    status.sourceObject = this;
    status.sourceId = getId();
    status.sourcePhysics = &mPhysics;
    if (stats)
      stats->potentialCollisions += partners.get().size();
    testPartners(elapsed, status, false, earliestOnly ? Keep::FirstEarliest : Keep::All, partners.get(),
                 mCollisionStatusList);
  }

  if (earliestOnly) {
    if (mCollisionStatusList.empty())
      return false;
    // The earliest collision; among equal times the first found.
    U32 earliest = 0;
    for (U32 i = 1; i < mCollisionStatusList.size(); i++)
      if (mCollisionStatusList[i].collisionTime < mCollisionStatusList[earliest].collisionTime)
        earliest = i;
    status = mCollisionStatusList[earliest];
    releaseCollisionScratch();

    status.sourceSolve = !getIsRigidMounted() && !mPhysics.getImmovable();
    status.destinationSolve = destinationSolves(status);
    // Callbacks may delete this object: nothing of it is touched afterwards.
    processCollisionStatus(status, stats);
    return true;
  }

  if (!mCollisionStatusList.empty()) {
    // The list is handed over whole; it is this object's, so it goes out with a callback that deletes us.
    Vector<vsxCollisionStatus> found;
    found.swap(mCollisionStatusList);
    processAllCollisionStatus(found, stats);
  }
  return false;
}

// ---- processing ------------------------------------------------------------------------------------------------

void vsxSceneObject::processCollisionStatus(vsxCollisionStatus& status, vsxDebugStats* stats)
{
  PROFILE_HOT_SCOPE(VSX_vsxSceneObject_processCollisionStatus);
  vsxSceneObject* source = status.sourceObject;
  vsxSceneObject* destination = status.destinationObject;
  if (!source || !destination)
    return;
  SimObjectPtr<vsxSceneObject> sourceGuard(source);
  SimObjectPtr<vsxSceneObject> destinationGuard(destination);

  if (stats)
    stats->contacts += status.contactCount;
  vsxPhysics* sourceBody = status.sourcePhysics;
  if (sourceBody->getContactHistoryEnabled() && status.solved &&
      !Con::getBoolVariable("$pref::VSX::contactHistorySolvedOnly", true))
    sourceBody->addContactHistory(status);

  if ((status.sourceSolve || status.destinationSolve) && !source->mDetectionOnly && !destination->mDetectionOnly) {
    if (stats)
      stats->actualCollisions++;
    // A KILL response only queues deletion and a CUSTOM one runs native code: both objects are still here after.
    vsxPhysics::resolveCollision(status);
  }

  if (sourceGuard.isNull() || destinationGuard.isNull())
    return;
  const bool destinationCallback = destination->mCollisionCallback &&
                                   Con::getBoolVariable("$pref::VSX::dualCollisionCallbacks", true);
  vsxCollisionStatus mirrored;
  if (destinationCallback)
    vsxPhysics::mirrorCollisionStatus(status, mirrored);

  if (source->mCollisionCallback)
    source->onScriptCollision(status);

  if (destinationCallback && !destinationGuard.isNull()) {
    if (sourceGuard.isNull()) {
      // The source went in its own callback: its id still names it, its body is gone.
      mirrored.destinationObject = nullptr;
      mirrored.destinationPhysics = nullptr;
    }
    destination->onScriptCollision(mirrored);
  }

  // The native hooks see only the objects that are still there.
  if (sourceGuard.isNull()) {
    status.sourceObject = nullptr;
    status.sourcePhysics = nullptr;
  }
  if (destinationGuard.isNull()) {
    status.destinationObject = nullptr;
    status.destinationPhysics = nullptr;
  }
  if (vsxSceneObject* stillSource = sourceGuard)
    stillSource->onCollision(&status);
  if (vsxSceneObject* stillDestination = destinationGuard) {
    if (sourceGuard.isNull()) {
      status.sourceObject = nullptr;
      status.sourcePhysics = nullptr;
    }
    stillDestination->onCollision(&status);
  }
}

void vsxSceneObject::processAllCollisionStatus(Vector<vsxCollisionStatus>& list, vsxDebugStats* stats)
{
  PROFILE_HOT_SCOPE(VSX_vsxSceneObject_processAllCollisionStatus);
  if (list.size() > 1)
    std::stable_sort(list.begin(), list.end(), earlierCollision);

  for (U32 i = 0; i < list.size(); i++) {
    vsxCollisionStatus& status = list[i];
    // An earlier callback may have deleted either object: such a collision is dropped.
    if (!stillThere(status.sourceObject, status.sourceId) ||
        !stillThere(status.destinationObject, status.destinationId))
      continue;
    status.sourceSolve = false;
    status.destinationSolve = destinationSolves(status);
    processCollisionStatus(status, stats);
  }
}

// ---- script callback -------------------------------------------------------------------------------------------

void vsxSceneObject::onScriptCollision(vsxCollisionStatus& status)
{
  PROFILE_HOT_SCOPE(VSX_vsxSceneObject_onScriptCollision);
  // Each argument has room for any float in "%f": no value can overflow it, a longer text is cut.
  char partner[32], sourceName[256], destinationName[256], time[64], normal[128], count[16], contacts[256];
  const U32 partnerId = status.destinationObject ? status.destinationObject->getId() : status.destinationId;
  std::snprintf(partner, sizeof(partner), "%d", S32(partnerId));
  std::snprintf(sourceName, sizeof(sourceName), "%s", status.sourcePhysics ? status.sourcePhysics->getName() : "");
  std::snprintf(destinationName, sizeof(destinationName), "%s",
                status.destinationPhysics ? status.destinationPhysics->getName() : "");
  std::snprintf(time, sizeof(time), "%f", status.collisionTime);
  std::snprintf(normal, sizeof(normal), "%f %f", status.normal.x, status.normal.y);
  std::snprintf(count, sizeof(count), "%d", S32(status.contactCount));
  if (status.contactCount == 1)
    std::snprintf(contacts, sizeof(contacts), "%f %f", status.sourceContacts[0].x, status.sourceContacts[0].y);
  else if (status.contactCount >= 2)
    std::snprintf(contacts, sizeof(contacts), "%f %f %f %f", status.sourceContacts[0].x, status.sourceContacts[0].y,
                  status.sourceContacts[1].x, status.sourceContacts[1].y);
  else
    contacts[0] = 0;
  callScript("onCollision", 7, partner, sourceName, destinationName, time, normal, count, contacts);
}

// ---- looking ahead ---------------------------------------------------------------------------------------------

void vsxSceneObject::releaseCollisionScratch()
{
  // Tests among many partners may have collected a collision with each (a custom hook's are all kept until the
  // earliest is picked): storage no longer needed is freed rather than kept on every object of a crowd. The few
  // a step usually holds keep their storage.
  mCollisionStatusList.clear();
  if (mCollisionStatusList.capacity() > kKeptCollisionStatuses)
    mCollisionStatusList.compact();
}

bool vsxSceneObject::castCollision(F32 elapsed, vsxCollisionStatus& out)
{
  if (!mSceneGraph)
    return false;
  out.solved = false;
  RectF swept(0.0f, 0.0f, 0.0f, 0.0f);
  vsxCandidateList partners;
  const bool found =
      testAhead(this, mPhysics, elapsed, Keep::LastEarliest, partners.get(), mCollisionStatusList, swept);
  if (found) {
    // The earliest collision; among equal times the last found.
    U32 earliest = 0;
    for (U32 i = 1; i < mCollisionStatusList.size(); i++)
      if (mCollisionStatusList[i].collisionTime <= mCollisionStatusList[earliest].collisionTime)
        earliest = i;
    out = mCollisionStatusList[earliest];
  }
  releaseCollisionScratch();
  return found;
}

bool vsxSceneObject::hasCollisionAhead(F32 elapsed, bool keepPartners)
{
  mAheadPartnersKept = false;
  if (!mSceneGraph)
    return false;
  RectF swept(0.0f, 0.0f, 0.0f, 0.0f);
  vsxCandidateList partners;
  const bool found = testAhead(this, mPhysics, elapsed, Keep::Any, partners.get(), mCollisionStatusList, swept);
  releaseCollisionScratch();
  if (keepPartners) {
    // An empty list is kept too: the query found nothing in that box.
    vsxAheadCandidates::keep(this, getId(), partners.get(), swept);
    mAheadPartnersKept = true;
  }
  return found;
}

bool vsxSceneObject::castCollisionList(F32 elapsed)
{
  mCollisionStatusList.clear();
  vsxCandidateList partners;
  if (findPartners(this, elapsed, partners.get()) == 0)
    return false;

  vsxCollisionStatus status;
  status.sourceObject = this;
  status.sourceId = getId();
  status.sourcePhysics = &mPhysics;
  testPartners(elapsed, status, false, Keep::All, partners.get(), mCollisionStatusList);
  if (mCollisionStatusList.size() > 1)
    std::sort(mCollisionStatusList.begin(), mCollisionStatusList.end(), earlierCollision);
  return !mCollisionStatusList.empty();
}
