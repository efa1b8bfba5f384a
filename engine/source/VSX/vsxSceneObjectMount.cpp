// Mount bookkeeping of scene objects: letting go of a mount, and what a child does when its parent leaves the
// scene. (Mounting itself, with link points shared by count, is not built yet; objects are never mounted.)
#include "VSX/vsxSceneObject.h"

void vsxSceneObject::postInit() {}

void vsxSceneObject::dismount()
{
  vsxSceneObject* parent = mMountedTo;
  if (!parent)
    return;
  // The parent's link point loses one user and goes with its last; the parent's count of this child drops.
  for (U32 i = 0; i < parent->mLinkPoints.size(); i++) {
    LinkPoint& point = parent->mLinkPoints[i];
    if (point.id != mMountNodeId)
      continue;
    if (point.count > 1)
      point.count--;
    else
      parent->mLinkPoints.erase(i);
    break;
  }
  for (U32 i = 0; i < parent->mMountedChildren.size(); i++) {
    MountedChild& entry = parent->mMountedChildren[i];
    if (entry.child != this)
      continue;
    if (entry.count > 1)
      entry.count--;
    else
      parent->mMountedChildren.erase(i);
    break;
  }
  mMountedTo = nullptr;
}

void vsxSceneObject::onMountParentDeleted(vsxSceneObject* parent)
{
  if (mMountedTo != parent)
    return;
  SimObjectPtr<vsxSceneObject> guard(this);
  if (mMountOwned)
    safeDelete();
  if (!guard.isNull())
    dismount();
}
