// Drawing of scene objects: the base object draws only its debug overlays (derived classes draw themselves and
// call it for those), and GUI controls attached to objects.
//
// Debug modes are bits of the object's mask, or'ed with its scene's: 1 the world quad and clip box, 2 the link
// points, 3 the mount lines, 4 the world limit, 5 the collision bounds, 6 the contact history, 7 the sort point
// (0 is the scene's banner, drawn by the scene window). Colours go to glColor3f in the 0-255 range, which the GL
// clamps: (0, 128, 128) shows as full cyan like (0, 255, 255).
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "platform/GLFunctionTable.h"

#include <algorithm>

namespace {
bool modeOn(U32 mask, U32 mode) { return (mask & (1u << mode)) != 0; }

void line(const vsxVector& a, const vsxVector& b)
{
  glVertex2f(a.x, a.y);
  glVertex2f(b.x, b.y);
}
} // namespace

void vsxSceneObject::renderObject(const RectF&, const RectF&)
{
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph)
    return;
  const U32 mask = mDebugMask | graph->getDebugMask();
  if (mask == 0 || mask == 1)
    return;

  glDisable(GL_BLEND);
  const vsxVector& position = getPosition();
  const F32 s = std::min(0.2f * getSize().x, 0.2f * getSize().y);

  if (modeOn(mask, 1)) {
    glColor3f(0, 255, 255);
    glBegin(GL_LINE_LOOP);
    for (const vsxVector& corner : mWorldQuad)
      glVertex2f(corner.x, corner.y);
    glEnd();
    const RectF& clip = mWorldClipRectangle;
    glColor3f(0, 128, 128);
    glBegin(GL_LINE_LOOP);
    glVertex2f(clip.point.x, clip.point.y);
    glVertex2f(clip.point.x + clip.extent.x, clip.point.y);
    glVertex2f(clip.point.x + clip.extent.x, clip.point.y + clip.extent.y);
    glVertex2f(clip.point.x, clip.point.y + clip.extent.y);
    glEnd();
  }

  if (modeOn(mask, 7)) {
    const vsxVector& half = getHalfSize();
    const vsxVector q(position.x + half.x * mSortPoint.x, position.y + half.y * mSortPoint.y);
    glColor3f(128, 0, 128);
    glBegin(GL_LINES);
    line(vsxVector(q.x - s, q.y - s), vsxVector(q.x + s, q.y + s));
    line(vsxVector(q.x - s, q.y + s), vsxVector(q.x + s, q.y - s));
    glEnd();
  }

  if (modeOn(mask, 5) && (mCollisionActiveSend || mCollisionActiveReceive) && !mCollisionSuppress) {
    glColor3f(0, 255, 0);
    mPhysics.renderCollisionBounds();
  }

  // Contacts are recorded only while they are shown.
  if (modeOn(mask, 6)) {
    mPhysics.setContactHistoryEnabled(true);
    mPhysics.renderContactHistory();
  } else if (mPhysics.getContactHistoryEnabled()) {
    mPhysics.clearContactHistory();
    mPhysics.setContactHistoryEnabled(false);
  }

  if (modeOn(mask, 2) && !mLinkPoints.empty()) {
    glColor3f(255, 255, 0);
    glBegin(GL_LINES);
    for (const LinkPoint& point : mLinkPoints) {
      const vsxVector& p = point.worldPosition;
      line(vsxVector(p.x - s, p.y), vsxVector(p.x + s, p.y));
      line(vsxVector(p.x, p.y - s), vsxVector(p.x, p.y + s));
    }
    glEnd();
  }

  if (modeOn(mask, 3) && mMountedTo) {
    if (const LinkPoint* point = mMountedTo->findLinkPoint(mMountNodeId)) {
      glBegin(GL_LINES);
      glColor3f(255, 0, 0);
      line(position, point->worldPosition);
      glColor3f(255, 0, 128);
      line(mMountedTo->getPosition(), point->worldPosition);
      glEnd();
    }
  }

  if (modeOn(mask, 4) && mWorldLimitMode != WorldLimitOff) {
    glColor3f(255, 255, 255);
    glBegin(GL_LINE_LOOP);
    glVertex2f(mWorldLimitMin.x, mWorldLimitMin.y);
    glVertex2f(mWorldLimitMax.x, mWorldLimitMin.y);
    glVertex2f(mWorldLimitMax.x, mWorldLimitMax.y);
    glVertex2f(mWorldLimitMin.x, mWorldLimitMax.y);
    glEnd();
  }
}

bool vsxSceneObject::getIsPointInObject(const vsxVector& worldPoint) { return mPhysics.getIsPointInObject(worldPoint); }

// ---- attached GUI controls -------------------------------------------------------------------------------------

bool vsxSceneObject::attachGui(SimObject* control, SimObject* window, bool sizeControl)
{
  SimGroup* windowGroup = dynamic_cast<SimGroup*>(window);
  if (!control || !windowGroup)
    return false;
  // The control becomes a child of the window: it must not be the window itself or hold the window, or the
  // control tree would turn into a loop.
  for (SimObject* up = window; up; up = up->getGroup()) {
    if (up == control) {
      Con::warnf("vsxSceneObject::attachGui() - GuiControl %d holds vsxSceneWindow %d; cannot attach it!",
                 S32(control->getId()), S32(window->getId()));
      return false;
    }
  }
  mAttachedGui = control;
  mAttachedGuiWindow = window;
  mAttachedGuiSizeControl = sizeControl;
  if (control->getGroup() != windowGroup)
    windowGroup->addObject(control);
  return true;
}

void vsxSceneObject::detachGui()
{
  mAttachedGui = nullptr;
  mAttachedGuiWindow = nullptr;
  mAttachedGuiSizeControl = false;
}
