// What a scene object does when its scene graph advances it: per-tick integration (forces, the collision loop,
// world limits, mount following, lifetime, spatial refresh), interpolation between ticks, the spatial refresh
// behind every placement setter, and the hooks that run when the object enters or leaves the object system.
//
// Every call that may reach script (collision handling, target callbacks inside the body, world-limit callbacks,
// "onUpdate") may delete the object. Each operation holds a self-clearing reference to the object across such
// calls and returns at once when it has cleared.
#include "VSX/object/vsxSceneObject.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "VSX/common/vsxUtility.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Collision iterations of one object in one tick at most, whatever its CollisionMaxIterations says: each one
// may find a collision at time zero and leave the remaining time as it was.
constexpr U32 kMaxCollisionIterations = 1024;
// Depth of rigid mount chains that setPosition follows in one call.
constexpr U32 kMaxMountChainDepth = 64;
U32 sMountChainDepth = 0;

bool isFiniteVector(const vsxVector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The clip box reaches past one of the world limit's walls (most ticks it does not).
inline bool crossesWorldLimit(const vsxSceneObject& object)
{
  const vsxVector &clipMin = object.getWorldClipMin(), &clipMax = object.getWorldClipMax();
  const vsxVector &limitMin = object.getWorldLimitMin(), &limitMax = object.getWorldLimitMax();
  return bool(int(clipMin.x < limitMin.x) | int(clipMax.x > limitMax.x) | int(clipMin.y < limitMin.y) |
              int(clipMax.y > limitMax.y));
}

// Passed to "onWorldLimit", in the order of the walls.
const char* const kWorldLimitSideNames[vsxSceneObject::WorldLimitSideCount] = {"left", "right", "top", "bottom"};
} // namespace

// ---- object system ---------------------------------------------------------------------------------------------

bool vsxSceneObject::onAdd()
{
  if (!Parent::onAdd())
    return false;
  DeleteGuard guard(this);

  if (!mSceneGraph && !mIsChild) {
    if (vsxSceneGraph* defaultGraph = vsxGetDefaultSceneGraph())
      defaultGraph->addToScene(this, true);
    if (guard.isNull())
      return true;
  }
  addBehaviors();
  if (guard.isNull())
    return true;
  if (!callScript("onAdd"))
    return true;
  if (vsxSceneGraph* graph = getSceneGraph())
    callScript("onAddToScene", 1, graph->getIdString());
  return true;
}

void vsxSceneObject::onRemove()
{
  markGuardsGone();
  Con::executef(this, 1, "onRemove");
  mAttachedGui = nullptr;
  mAttachedGuiWindow = nullptr;
  if (vsxSceneGraph* graph = getSceneGraph()) {
    mInOwnOnRemove = true;
    graph->removeFromScene(this);
    mInOwnOnRemove = false;
  }
  mLinkPoints.clear();
  Parent::onRemove();
}

void vsxSceneObject::safeDelete()
{
  if (mIsChild)
    return;
  if (vsxSceneGraph* graph = getSceneGraph()) {
    graph->addDeleteRequest(this);
    return;
  }
  // Outside a scene the object goes at once (an object that was never registered belongs to whoever made it).
  if (isProperlyAdded() && !isRemoved())
    deleteObject();
}

// ---- tick passes -----------------------------------------------------------------------------------------------

void vsxSceneObject::preIntegrate(F32, F32, vsxDebugStats*)
{
  if (getIsRigidMounted()) {
    mPhysics.setLinearVelocity(vsxVector(0.0f, 0.0f));
    mPhysics.setAngularVelocity(0.0f);
  }
}

void vsxSceneObject::integrateObject(F32, F32 elapsed, vsxDebugStats* stats)
{
  DeleteGuard guard(this);

  if (mFirstUpdate) {
    updateLocalPhysics(elapsed, stats);
    if (guard.isNull())
      return;
  }

  if (mAutoMountRotationActive)
    mMountRotation = mFmod(mAutoMountRotation * elapsed + mMountRotation, 360.0f);

  if (mWorldLimitMode != WorldLimitOff && crossesWorldLimit(*this)) {
    updateWorldLimit(elapsed);
    if (guard.isNull())
      return;
  }

  if (mMountedTo) {
    updateMount(elapsed, false);
    if (guard.isNull())
      return;
  } else {
    mPhysics.recordTickPosition();
    mPhysics.recordTickRotation();
  }

  mFirstUpdate = true;

  if (mLifetimeActive) {
    setLifetime(mLifetime - elapsed);
    if (!(mLifetime > 0.0f)) {
      setLifetime(0.0f);
      safeDelete();
      if (guard.isNull())
        return;
    }
  }

  if (mAttachedGui) {
    // Resizing the control reaches its children, which may run script.
    updateAttachedGui();
    if (guard.isNull())
      return;
  }

  updateSpatialConfig(true);
  if (mCameraWindow)
    mCameraWindow->updateMount(elapsed);
}

void vsxSceneObject::setUpdateCallback(bool callback)
{
  mUpdateCallback = callback;
  vsxSceneGraph* graph = getSceneGraph();
  if (callback && graph)
    graph->noteAroundTickPasses(TickPassPost);
}

void vsxSceneObject::postIntegrate(F32, F32, vsxDebugStats*)
{
  if (mUpdateCallback && mSceneGraph) {
    PROFILE_HOT_SCOPE(VSX_vsxSceneObject_onUpdate);
    callScript("onUpdate");
  }
}

void vsxSceneObject::updateLocalPhysics(F32 elapsed, vsxDebugStats* stats)
{
  DeleteGuard guard(this);
  const bool sendActive = mCollisionActiveSend && !mCollisionSuppress;

  if (sendActive) {
    // When a collision lies ahead, the velocity this tick would gain is dropped, so that an object resting on
    // another under gravity keeps a zero velocity.
    const vsxVector netForce = mPhysics.getNetForce();
    const F32 netAngularForce = mPhysics.getNetAngularForce();
    const vsxVector linearVelocity = mPhysics.getLinearVelocity();
    const F32 angularVelocity = mPhysics.getAngularVelocity();
    updateVelocity(elapsed);
    // Its candidates are kept for the first collision query below: nothing but this object changes until then.
    if (hasCollisionAhead(elapsed, true)) {
      mPhysics.setNetForce(netForce);
      mPhysics.setNetAngularForce(netAngularForce);
      mPhysics.setLinearVelocity(linearVelocity);
      mPhysics.setAngularVelocity(angularVelocity);
    }
  } else {
    updateVelocity(elapsed);
  }

  mPhysics.updateGrossVelocity(elapsed);
  F32 remaining = elapsed;

  if (sendActive) {
    U32 limit = mPhysics.getCollisionMaxIterations();
    if (limit < 1)
      limit = 1;
    if (limit > kMaxCollisionIterations)
      limit = kMaxCollisionIterations;
    if (mPhysics.getCollisionResponseMode() == VSX_RESPONSE_RIGID && limit < 3)
      limit = 3;
    U32 iterations = 0;
    do {
      updateSpatialConfig(false);
      const F32 step = mPhysics.getPositionTargetStep(remaining);
      vsxCollisionStatus status;
      const bool found = checkCollisionSend(step, status, stats);
      if (guard.isNull())
        return;
      mAheadPartnersKept = false;
      // An object that left its scene in a callback finishes its step without further collisions.
      if (!found || !status.handled || mPhysics.getImmovable() || !mSceneGraph) {
        mPhysics.updateSpatials(step, false);
        if (guard.isNull())
          return;
        remaining = 0.0f;
        break;
      }
      if (!status.overlap) {
        mPhysics.updateSpatials(status.collisionTime, true);
        if (guard.isNull())
          return;
        remaining -= status.collisionTime;
      } else if (limit == 1) {
        limit = 2;
      }
      iterations++;
      if (iterations >= limit)
        break;
    } while (remaining > 0.0f);
  }

  mPhysics.updateSpatials(remaining, false);
  if (guard.isNull())
    return;
  updateSpatialConfig(false);
}

void vsxSceneObject::updateVelocity(F32 elapsed)
{
  if (getIsRigidMounted())
    return;
  vsxSceneGraph* graph = getSceneGraph();
  const bool sceneForceActive = graph && graph->getConstantForceActive();
  if ((mPhysics.getConstantForceActive() || sceneForceActive) && !mPhysics.getImmovable() &&
      !mPhysics.getPhysicsSuppress()) {
    const F32 mass = mPhysics.getMass();
    vsxVector force(0.0f, 0.0f);
    if (sceneForceActive)
      force = graph->getConstantForceGravitic() ? graph->getConstantForce() * mass : graph->getConstantForce();
    force += mPhysics.getConstantForceGravitic() ? mPhysics.getConstantForce() * mass : mPhysics.getConstantForce();
    mPhysics.applyForce(force);
  }
  mPhysics.updateNetVelocity(elapsed);
}

// ---- world limits ----------------------------------------------------------------------------------------------

void vsxSceneObject::updateWorldLimit(F32 elapsed)
{
  if (mWorldLimitMode == WorldLimitOff)
    return;
  const bool crossed[WorldLimitSideCount] = {
      mWorldClipMin.x < mWorldLimitMin.x,
      mWorldClipMax.x > mWorldLimitMax.x,
      mWorldClipMin.y < mWorldLimitMin.y,
      mWorldClipMax.y > mWorldLimitMax.y,
  };
  if (!(crossed[0] | crossed[1] | crossed[2] | crossed[3]))
    return;
  PROFILE_HOT_SCOPE(VSX_vsxSceneObject_updateWorldLimit);
  DeleteGuard guard(this);

  bool resolved = false;
  for (U32 side = 0; side < WorldLimitSideCount; side++) {
    if (!crossed[side])
      continue;
    // A callback may have switched the limit off meanwhile.
    if (mWorldLimitMode == WorldLimitOff)
      break;
    vsxCollisionStatus& status = getWorldLimitWalls().contact[side];
    if (!vsxPhysics::calculateCollision(elapsed, status))
      continue;
    if (!resolveWorldLimit(status, kWorldLimitSideNames[side]))
      return;
    resolved = true;
  }
  if (resolved)
    updateSpatialConfig(false);
}

bool vsxSceneObject::resolveWorldLimit(vsxCollisionStatus& status, const char* side)
{
  if (!status.overlap && mWorldLimitMode != WorldLimitRigid)
    return true;
  DeleteGuard guard(this);

  if (mWorldLimitCallback) {
    if (!callScript("onWorldLimit", 2, getWorldLimitModeName(mWorldLimitMode), side))
      return false;
  }

  if (status.contactCount == 2) {
    status.sourceContacts[0] = (status.sourceContacts[0] + status.sourceContacts[1]) * 0.5f;
    status.destinationContacts[0] = (status.destinationContacts[0] + status.destinationContacts[1]) * 0.5f;
    status.contactCount = 1;
  }

  // The mode as it is now: the callback may have changed it.
  switch (mWorldLimitMode) {
  case WorldLimitRigid:
  case WorldLimitBounce:
  case WorldLimitClamp: {
    const S32 response = mWorldLimitMode == WorldLimitRigid    ? VSX_RESPONSE_RIGID
                         : mWorldLimitMode == WorldLimitBounce ? VSX_RESPONSE_BOUNCE
                                                               : VSX_RESPONSE_CLAMP;
    const S32 previous = mPhysics.getCollisionResponseMode();
    mPhysics.setCollisionResponseMode(response);
    vsxPhysics::resolveOverlap(status);
    if (guard.isNull())
      return false;
    vsxPhysics::resolveForwardCollision(status);
    if (guard.isNull())
      return false;
    mPhysics.setCollisionResponseMode(previous);
    break;
  }
  case WorldLimitSticky:
    vsxPhysics::resolveOverlap(status);
    if (guard.isNull())
      return false;
    mPhysics.setAtRest();
    break;
  case WorldLimitKill:
    safeDelete();
    return !guard.isNull();
  default:
    break;
  }
  return true;
}

// ---- mounts and link points ------------------------------------------------------------------------------------

vsxSceneObject::LinkPoint* vsxSceneObject::findLinkPoint(S32 id)
{
  for (LinkPoint& point : mLinkPoints)
    if (point.id == id)
      return &point;
  return nullptr;
}

void vsxSceneObject::calculateMountNodes(const vsxVector& position)
{
  if (mLinkPoints.empty())
    return;
  PROFILE_HOT_SCOPE(VSX_vsxSceneObject_calculateMountNodes);
  mLinkPointRotation.setAngle(getRotation() + mMountRotation);
  for (LinkPoint& point : mLinkPoints)
    point.worldPosition = linkPointWorldPosition(point.localOffset, position);
}

void vsxSceneObject::placeLinkPoint(LinkPoint& point, const vsxVector& position)
{
  mLinkPointRotation.setAngle(getRotation() + mMountRotation);
  point.worldPosition = linkPointWorldPosition(point.localOffset, position);
}

vsxVector vsxSceneObject::linkPointWorldPosition(const vsxVector& offset, const vsxVector& position) const
{
  const vsxVector& half = getHalfSize();
  const F32 x = mFlipX ? -offset.x : offset.x;
  const F32 y = mFlipY ? -offset.y : offset.y;
  return vsxTransformPoint(mLinkPointRotation, vsxVector(x * half.x, y * half.y), position);
}

void vsxSceneObject::updateMount(F32 elapsed, bool sendToMount)
{
  vsxSceneObject* parent = mMountedTo;
  if (!parent)
    return;
  PROFILE_HOT_SCOPE(VSX_vsxSceneObject_updateMount);
  DeleteGuard guard(this);
  DeleteGuard parentGuard(parent);

  const LinkPoint* point = parent->findLinkPoint(mMountNodeId);
  if (!point)
    return;
  mMountOffset = point->localOffset;
  const vsxVector target = point->worldPosition;
  const vsxVector position = getPosition();
  const vsxVector delta = target - position;

  if (delta.lenSquared() < 0.0001f && !vsxIsPointEqual(position, target)) {
    mPhysics.moveTickPosition(target);
  } else if (!mIsZero(mMountForce)) {
    // Pulled toward the link point: each tick closes the fraction force × elapsed of the distance, never more.
    const F32 distance = delta.len();
    vsxVector step = delta;
    if (!mIsZero(distance))
      step = delta * (distance * mMountForce * elapsed / distance);
    mPhysics.moveTickPosition(step.len() < distance ? position + step : target);
  } else if (!sendToMount) {
    mPhysics.moveTickPosition(target);
  } else {
    setPosition(target);
  }
  if (guard.isNull() || parentGuard.isNull())
    return;

  if (mMountTrackRotation) {
    const F32 rotation = parent->getRotation() + parent->mMountRotation + mMountPreRotation;
    // The body keeps the angle's remainder by 360 itself; the object's own setRotation is not called for a sum
    // past 360, as it would drop the turn this tick interpolates.
    mPhysics.moveTickRotation(rotation);
    if (guard.isNull() || parentGuard.isNull())
      return;
  } else {
    mPhysics.recordTickRotation();
  }

  if (mMountInheritAttributes) {
    if (getEnabled() != parent->getEnabled())
      setEnabled(parent->getEnabled());
    mVisible = parent->mVisible;
    setFlip(parent->mFlipX, parent->mFlipY);
    mPaused = parent->mPaused;
  }
  updateSpatialConfig(false);
}

void vsxSceneObject::setPosition(const vsxVector& position)
{
  if (!isFiniteVector(position)) {
    Con::warnf("vsxSceneObject::setPosition() - Invalid position (%g,%g)!", position.x, position.y);
    return;
  }
  DeleteGuard guard(this);
  mPhysics.setPosition(position);
  if (guard.isNull())
    return;
  mPhysics.resetTickPosition();
  calculateMountNodes(getPosition());

  if (mMountedChildren.empty() || sMountChainDepth >= kMaxMountChainDepth)
    return;
  // Rigidly mounted children follow at once, and theirs after them.
  std::vector<SimObjectPtr<vsxSceneObject>> children;
  children.reserve(mMountedChildren.size());
  for (const MountedChild& entry : mMountedChildren)
    children.emplace_back(entry.child);
  sMountChainDepth++;
  for (SimObjectPtr<vsxSceneObject>& child : children)
    if (!child.isNull() && child->getIsRigidMounted())
      child->updateMount(0.0f, true);
  sMountChainDepth--;
}

// ---- spatial refresh -------------------------------------------------------------------------------------------

namespace {
// 1·x + 0·y is x itself when x is finite and not zero and y is finite, whatever the signs of the zeros: a
// corner made only of such coordinates comes out of an unturned matrix as it went in.
inline bool isPlainCoordinate(F32 v) { return v != 0.0f && std::isfinite(v); }

bool isPlainQuad(const vsxVector* quad)
{
  for (U32 i = 0; i < 4; i++)
    if (!isPlainCoordinate(quad[i].x) || !isPlainCoordinate(quad[i].y))
      return false;
  return true;
}
} // namespace

void vsxSceneObject::updateSpatialConfig(bool updateMountNodes)
{
  if (updateMountNodes)
    calculateMountNodes(getPosition());

  vsxSceneGraph* graph = getSceneGraph();
  if (!mPhysics.getSpatialChanged() || !getEnabled() || !graph)
    return;

  const vsxVector& half = getHalfSize();
  const vsxVector& size = getSize();
  LocalQuadSource source;
  std::memcpy(&source.bits[0], &half.x, sizeof(F32));
  std::memcpy(&source.bits[1], &half.y, sizeof(F32));
  std::memcpy(&source.bits[2], &size.x, sizeof(F32));
  std::memcpy(&source.bits[3], &size.y, sizeof(F32));
  source.bits[4] = U32(mFlipX) | U32(mFlipY) << 1;
  if (std::memcmp(&source, &mLocalQuadSource, sizeof(source)) != 0) {
    mLocalQuadSource = source;
    updateLocalQuad();
  }

  updateWorldClip(getPosition(), mPhysics.getRotationMatrix());

  mCollisionAreaRectangle = mWorldClipRectangle;
  const S32 detection = mPhysics.getCollisionDetectionMode();
  if (detection == VSX_DETECTION_FULL || detection == VSX_DETECTION_CIRCLE) {
    const F32 diameter = mPhysics.getCollisionCircleRadius() * 2.0f;
    if (mCollisionAreaRectangle.extent.x < diameter) {
      mCollisionAreaRectangle.point.x -= (diameter - mCollisionAreaRectangle.extent.x) * 0.5f;
      mCollisionAreaRectangle.extent.x = diameter;
    }
    if (mCollisionAreaRectangle.extent.y < diameter) {
      mCollisionAreaRectangle.point.y -= (diameter - mCollisionAreaRectangle.extent.y) * 0.5f;
      mCollisionAreaRectangle.extent.y = diameter;
    }
  }

  graph->getContainer().checkSceneObjectBins(this);
  mPhysics.setSpatialChanged(false);
}

void vsxSceneObject::updateLocalQuad()
{
  const vsxVector& half = getHalfSize();
  const vsxVector& size = getSize();
  mLocalQuad[0].set(-half.x, -half.y);
  mLocalQuad[1].set(-half.x + size.x, -half.y);
  mLocalQuad[2].set(-half.x + size.x, -half.y + size.y);
  mLocalQuad[3].set(-half.x, -half.y + size.y);
  if (mFlipX) {
    std::swap(mLocalQuad[0], mLocalQuad[1]);
    std::swap(mLocalQuad[2], mLocalQuad[3]);
  }
  if (mFlipY) {
    std::swap(mLocalQuad[0], mLocalQuad[3]);
    std::swap(mLocalQuad[1], mLocalQuad[2]);
  }
  mLocalClipRectangle = RectF(mLocalQuad[0], mLocalQuad[2] - mLocalQuad[0]);
  mLocalQuadPlain = isPlainQuad(mLocalQuad);
  mLocalQuadMin = mLocalQuad[0];
  mLocalQuadMax = mLocalQuad[0];
  for (U32 i = 1; i < 4; i++) {
    mLocalQuadMin.x = std::min(mLocalQuadMin.x, mLocalQuad[i].x);
    mLocalQuadMin.y = std::min(mLocalQuadMin.y, mLocalQuad[i].y);
    mLocalQuadMax.x = std::max(mLocalQuadMax.x, mLocalQuad[i].x);
    mLocalQuadMax.y = std::max(mLocalQuadMax.y, mLocalQuad[i].y);
  }
}

void vsxSceneObject::updateWorldClip(const vsxVector& position, const vsxRotationMatrix& rotation)
{
  const bool unturned = rotation.m00 == 1.0f && rotation.m11 == 1.0f && rotation.m01 == 0.0f && rotation.m10 == 0.0f;
  if (unturned && mLocalQuadPlain) {
    for (U32 i = 0; i < 4; i++)
      mWorldQuad[i] = mLocalQuad[i] + position;
    // A rounded sum never decreases as one of its terms grows, so the corners' smallest and largest sums are
    // those of the quad's smallest and largest coordinates.
    const vsxVector minimum = mLocalQuadMin + position;
    const vsxVector maximum = mLocalQuadMax + position;
    mWorldClipMin = minimum;
    mWorldClipMax = maximum;
    mWorldClipRectangle = RectF(minimum, maximum - minimum);
    return;
  }
  for (U32 i = 0; i < 4; i++)
    mWorldQuad[i] = mLocalQuad[i].mulMatrix(rotation) + position;
  vsxVector minimum = mWorldQuad[0];
  vsxVector maximum = mWorldQuad[0];
  for (U32 i = 1; i < 4; i++) {
    minimum.x = std::min(minimum.x, mWorldQuad[i].x);
    minimum.y = std::min(minimum.y, mWorldQuad[i].y);
    maximum.x = std::max(maximum.x, mWorldQuad[i].x);
    maximum.y = std::max(maximum.y, mWorldQuad[i].y);
  }
  mWorldClipMin = minimum;
  mWorldClipMax = maximum;
  mWorldClipRectangle = RectF(minimum, maximum - minimum);
}

void vsxSceneObject::interpolateTick(F32 delta)
{
  mPhysics.interpolatePosition(delta);
  mPhysics.interpolateRotation(delta);
  updateWorldClip(mPhysics.getRenderPosition(), mPhysics.getRenderRotationMatrix());
  if (mAttachedGui) {
    DeleteGuard guard(this);
    updateAttachedGui();
    if (guard.isNull())
      return;
  }
  if (mCameraWindow)
    mCameraWindow->interpolateMount(delta);
}

namespace {
// A window coordinate as a whole pixel. A far-away object under a strong zoom can convert to any float: such
// values are held inside a range every later sum of two coordinates still fits in.
S32 toPixel(F32 value)
{
  constexpr F32 limit = F32(1 << 29);
  if (!(value > -limit))
    return std::isnan(value) ? 0 : -(1 << 29);
  if (!(value < limit))
    return 1 << 29;
  return S32(value);
}
} // namespace

void vsxSceneObject::updateAttachedGui()
{
  GuiControl* control = dynamic_cast<GuiControl*>(static_cast<SimObject*>(mAttachedGui));
  vsxSceneWindow* window = dynamic_cast<vsxSceneWindow*>(static_cast<SimObject*>(mAttachedGuiWindow));
  if (!control || !window)
    return;
  if (window->getSceneGraph() != getSceneGraph()) {
    Con::warnf("vsxSceneObject::updateAttachedGui() - vsxSceneWindow is not attached to my vsxSceneGraph!");
    detachGui();
    return;
  }
  if (mAttachedGuiSizeControl) {
    // The control covers the object's bounding box.
    const vsxVector minimum = window->worldToWindowPoint(mWorldClipMin);
    const vsxVector maximum = window->worldToWindowPoint(mWorldClipMax);
    const Point2I position(toPixel(minimum.x), toPixel(minimum.y));
    control->resize(position, Point2I(toPixel(maximum.x) - position.x, toPixel(maximum.y) - position.y));
  } else {
    // The control keeps its size and is centred over the object.
    const vsxVector centre = window->worldToWindowPoint((mWorldClipMin + mWorldClipMax) * 0.5f);
    const Point2I extent = control->getExtent();
    control->resize(Point2I(toPixel(centre.x) - extent.x / 2, toPixel(centre.y) - extent.y / 2), extent);
  }
}

// ---- mouse events ------------------------------------------------------------------------------------------------

void vsxSceneObject::onMouseEvent(const char* callbackName, U8 modifier, const vsxVector& worldPoint, U8 clickCount)
{
  char modifierText[32];
  char pointText[128];
  char clicksText[32];
  Platform::formatString(modifierText, sizeof(modifierText), "%d", S32(modifier));
  Platform::formatString(pointText, sizeof(pointText), "%f %f", worldPoint.x, worldPoint.y);
  Platform::formatString(clicksText, sizeof(clicksText), "%d", S32(clickCount));
  callScript(callbackName, 3, modifierText, pointText, clicksText);
}
