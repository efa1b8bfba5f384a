// The scene window's camera (set, moved, mounted, shaken, limited), its ticks and its drawing.
#include "VSX/scene/vsxSceneWindow.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiControlProfile.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>

// Holds a camera over a scene graph and draws what it sees into a GUI control. A move runs from a
// start view to a target view: the setters prepare the target, startCameraMove records the start,
// processTick advances the clock in fixed steps and interpolateTick places the current view
// between two ticks. While mounted, the camera's position instead follows a link point on an
// object through updateMount and interpolateMount. Each draw turns the current view into a visible
// area and a scale, which the conversions between window and world points then read.
IMPLEMENT_CONOBJECT(vsxSceneWindow);

namespace {

// The time one processTick stands for. The move clock and the shake both count in it, so it must
// match the real tick rate for durations to come out in seconds.
constexpr F32 TICK_SECONDS = 0.032f;
const char* const DEFAULT_DEBUG_FACE = "Lucida Console";
constexpr S32 DEFAULT_DEBUG_SIZE = 12;

// Compares exactly, without tolerance, so the smallest difference counts as a move to make, and a
// NaN makes two areas differ.
bool sameArea(const RectF& a, const RectF& b)
{
  return a.point.x == b.point.x && a.point.y == b.point.y && a.extent.x == b.extent.x && a.extent.y == b.extent.y;
}

ColorI toColorI(const ColorF& c)
{
  // Clamping comes first because converting an out-of-range float to U8 is undefined. Adding 0.5
  // rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
  auto channel = [](F32 v) { return U8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return ColorI(channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha));
}

} // namespace

// All masks start with every bit set, so no layer or group is left out. The camera's area and zoom
// and the debug font are set later, in onAdd.
vsxSceneWindow::vsxSceneWindow()
    : mInterpolationTime(2.0f), mInterpolationMode(Sigmoid), mPreviousTickTime(0.0f), mCurrentTickTime(0.0f),
      mRenderTime(0.0f), mAccumulatedTime(0.0f), mCameraMoving(false), mMounted(false), mMountNodeId(0),
      mMountForce(0.0f), mViewLimitOn(false), mShakeActive(false), mShakeRemaining(0.0f), mShakeMagnitude(0.0f),
      mShakeDecay(0.0f), mRenderLayerMask(U32_MAX), mRenderGroupMask(U32_MAX), mDebugTextColor(1, 1, 1, 1),
      mDebugBackgroundColor(0, 0, 1, 0.5f), mRenderOffset(0, 0), mRenderUpdateRect(0, 0, 0, 0), mLockMouse(false),
      mUseWindowMouseEvents(true), mUseObjectMouseEvents(false), mMouseGroupMask(U32_MAX), mMouseLayerMask(U32_MAX),
      mMouseUseInvisible(false)
{
}

vsxSceneWindow::~vsxSceneWindow() = default;

void vsxSceneWindow::initPersistFields()
{
  Parent::initPersistFields();
  addField("lockMouse", TypeBool, Offset(mLockMouse, vsxSceneWindow));
  addField("useWindowMouseEvents", TypeBool, Offset(mUseWindowMouseEvents, vsxSceneWindow));
  addField("useObjectMouseEvents", TypeBool, Offset(mUseObjectMouseEvents, vsxSceneWindow));

  // The modifier bits of the mouse callbacks, for scripts to test.
  Con::setIntVariable("$EventModifier::LSHIFT", 1);
  Con::setIntVariable("$EventModifier::RSHIFT", 2);
  // The combined values are the sum of the left and right bits, 1 + 2 here, so a bit test against
  // them matches either key.
  Con::setIntVariable("$EventModifier::SHIFT", 3);
  Con::setIntVariable("$EventModifier::LCTRL", 4);
  Con::setIntVariable("$EventModifier::RCTRL", 8);
  Con::setIntVariable("$EventModifier::CTRL", 12);
  Con::setIntVariable("$EventModifier::LALT", 16);
  Con::setIntVariable("$EventModifier::RALT", 32);
  Con::setIntVariable("$EventModifier::ALT", 48);
}

bool vsxSceneWindow::onAdd()
{
  // The control's onAdd runs the script's "onAdd", which may delete this window.
  SimObjectPtr<vsxSceneWindow> guard(this);
  if (!Parent::onAdd())
    return false;
  // Once the window is deleted no member may be touched, so the default setup below is skipped.
  if (guard.isNull())
    return true;
  // Centred on the origin, this gives an area from (-50, -37.5) to (50, 37.5).
  setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
  setCurrentCameraZoom(1.0f);
  resetMoveClock(0.0f);
  setDebugFont(DEFAULT_DEBUG_FACE, DEFAULT_DEBUG_SIZE, mDebugTextColor, mDebugBackgroundColor);
  return true;
}

void vsxSceneWindow::onRemove()
{
  // This already dismounts a mounted camera, and the dismount that follows then returns at once.
  // Both must come before the parent's removal, while the window can still be taken off the graph
  // and the object.
  resetSceneGraph();
  dismount();
  mObjectsUnderMouse.clear();
  Parent::onRemove();
}

void vsxSceneWindow::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<vsxSceneWindow> self(this);
  Parent::resize(newPosition, newExtent);
  // The window may be gone after the parent's resize, and the callback below needs it alive.
  if (!self)
    return;
  // Four 32-bit integers need at most 11 characters each, which with three spaces and the
  // terminator makes 48.
  char text[64];
  Platform::formatString(text, sizeof(text), "%d %d %d %d", newPosition.x, newPosition.y, newExtent.x, newExtent.y);
  Con::executef(this, 2, "onExtentChange", text);
}

// ---- scene graph -------------------------------------------------------------------------------------------------

vsxSceneGraph* vsxSceneWindow::getSceneGraph() const { return mSceneGraph; }

// Null only detaches. Setting the graph that is already attached also goes through the full reset,
// so it dismounts the camera too.
void vsxSceneWindow::setSceneGraph(vsxSceneGraph* graph)
{
  resetSceneGraph();
  mObjectsUnderMouse.clear();
  if (!graph)
    return;
  graph->attachSceneWindow(this);
  mSceneGraph = graph;
}

void vsxSceneWindow::resetSceneGraph()
{
  if (vsxSceneGraph* graph = mSceneGraph)
    graph->detachSceneWindow(this);
  // The mounted object belongs to the scene being left, so the camera must let go of it.
  if (mMounted)
    dismount();
  mSceneGraph = nullptr;
}

// ---- camera ------------------------------------------------------------------------------------------------------

void vsxSceneWindow::setCurrentCameraArea(const RectF& area)
{
  if (getIsCameraMounted()) {
    Con::warnf("vsxSceneWindow::setCurrentCameraArea - Cannot use this command when camera is mounted!");
    return;
  }
  // A running move would overwrite the new area at its next step, so it is stopped first.
  stopCameraMove();
  mCurrentView.sourceArea = area;
  // The target follows along, so that a startCameraMove with no new target finds nothing to do.
  mTargetView = mCurrentView;
}

void vsxSceneWindow::setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
  if (getIsCameraMounted()) {
    Con::warnf("vsxSceneWindow::setCurrentCameraPosition - Cannot use this command when camera is mounted!");
    return;
  }
  stopCameraMove();
  // The caller gives the centre and the area stores its corner: x = 0 with a width of 100 gives a
  // left edge of -50.
  mCurrentView.sourceArea = RectF(x - width * 0.5f, y - height * 0.5f, width, height);
  mTargetView = mCurrentView;
}

// Allowed while mounted, because the mount changes only the position of the area and not the zoom.
void vsxSceneWindow::setCurrentCameraZoom(F32 zoom)
{
  stopCameraMove();
  mCurrentView.zoom = zoom;
  mTargetView = mCurrentView;
}

void vsxSceneWindow::setTargetCameraArea(const RectF& area)
{
  if (getIsCameraMounted()) {
    Con::warnf("vsxSceneWindow::setTargetCameraArea - Cannot use this command when camera is mounted!");
    return;
  }
  // Stopping a running move sets the whole target to the current view. When no move runs the
  // target is left alone, so an area and a zoom target can be set one after the other and both
  // hold.
  stopCameraMove();
  mTargetView.sourceArea = area;
}

void vsxSceneWindow::setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
  if (getIsCameraMounted()) {
    Con::warnf("vsxSceneWindow::setTargetCameraPosition - Cannot use this command when camera is mounted!");
    return;
  }
  stopCameraMove();
  mTargetView.sourceArea = RectF(x - width * 0.5f, y - height * 0.5f, width, height);
}

void vsxSceneWindow::setTargetCameraZoom(F32 zoom)
{
  stopCameraMove();
  mTargetView.zoom = zoom;
}

// All four times get the same value, so that an interpolation between ticks finds no gap left over
// from an earlier move.
void vsxSceneWindow::resetMoveClock(F32 value)
{
  mPreviousTickTime = mCurrentTickTime = mRenderTime = mAccumulatedTime = value;
}

void vsxSceneWindow::startCameraMove(F32 seconds)
{
  const RectF& current = mCurrentView.sourceArea;
  const RectF& target = mTargetView.sourceArea;
  // While mounted, only a zoom move is let through: the mount decides the position, so the target
  // area must equal the current one.
  if (getIsCameraMounted() && !sameArea(current, target)) {
    Con::warnf("vsxSceneWindow::startCameraMove - Cannot use this command when camera is mounted!");
    return;
  }
  // Nothing differs, so no move starts and nothing is added to the history.
  if (sameArea(current, target) && mCurrentView.zoom == mTargetView.zoom) {
    mCameraMoving = false;
    return;
  }
  if (mCameraMoving)
    stopCameraMove();
  mInterpolationTime = seconds;
  resetMoveClock(0.0f);
  mStartView = mCurrentView;
  mCameraMoving = true;
  // A time that is zero, negative or no number completes the move at once (a negative time would never end).
  if (!(mInterpolationTime >= 0.0001f))
    completeCameraMove();
  mCameraHistory.push_back(mCurrentView);
  // New views are added at the end, so the oldest one is at index 0 and is dropped first.
  if (mCameraHistory.size() > MAX_CAMERA_HISTORY)
    mCameraHistory.erase(U32(0));
}

// Ends the move where the camera is now and drops the rest of the way by making the target equal
// to the current view.
void vsxSceneWindow::stopCameraMove()
{
  if (!mCameraMoving)
    return;
  resetMoveClock(mAccumulatedTime);
  mTargetView = mCurrentView;
  mCameraMoving = false;
}

// Ends the move at its goal: the current view jumps to the target. It does nothing unless
// mCameraMoving is set, so a caller must set that flag and the target first.
void vsxSceneWindow::completeCameraMove()
{
  if (!mCameraMoving)
    return;
  resetMoveClock(mAccumulatedTime);
  mCurrentView = mTargetView;
  mCameraMoving = false;
}

void vsxSceneWindow::undoCameraMove(F32 seconds)
{
  if (getIsCameraMounted()) {
    Con::warnf("vsxSceneWindow::undoCameraMove - Cannot use this command when camera is mounted!");
    return;
  }
  if (mCameraHistory.empty())
    return;
  stopCameraMove();
  mInterpolationTime = seconds;
  resetMoveClock(0.0f);
  mCameraMoving = true;
  mStartView = mCurrentView;
  // Copied before the pop removes the entry. The undo move itself is not recorded, so repeated
  // calls walk further back through the history.
  mTargetView = mCameraHistory.last();
  mCameraHistory.pop_back();
  if (!(mInterpolationTime >= 0.0001f))
    completeCameraMove();
}

// The parameter t is the elapsed share of the move, from 0 to 1, and the mode shapes how it is
// spent.
F32 vsxSceneWindow::interpolate(F32 from, F32 to, F32 t) const
{
  switch (mInterpolationMode) {
  case Linear:
    if (t <= 0.0f)
      return from;
    if (t >= 1.0f)
      return to;
    return (1.0f - t) * from + t * to;
  case Sigmoid: {
    // Maps t from 0..1 to -1..1, the middle of the move being 0. The curve is steep: t = 0.5 gives
    // a share of 0.5, but t = 0.25 gives only about 0.0006 and t = 0.75 about 0.9994. It never
    // quite reaches the end values, so completeCameraMove sets the exact target.
    const F32 s = std::clamp(2.0f * (t - 0.5f), -1.0f, 1.0f);
    const F32 d = std::clamp(1.0f / (std::pow(2.718282f, -15.0f * s) + 1.0f), 0.0f, 1.0f);
    return (1.0f - d) * from + d * to;
  }
  default:
    // With any other mode the view stays at the start until the move completes, and then jumps.
    return from;
  }
}

void vsxSceneWindow::interpolateCamera()
{
  // Keeps the division below away from a zero, negative or NaN duration.
  if (!(mInterpolationTime >= 0.0001f)) {
    completeCameraMove();
    return;
  }
  const F32 t = mRenderTime / mInterpolationTime;
  // The last ten-thousandth counts as finished, so that rounding cannot keep the move going.
  if (t >= 1.0f - 0.0001f) {
    completeCameraMove();
    return;
  }
  const RectF& a = mStartView.sourceArea;
  const RectF& b = mTargetView.sourceArea;
  // Computed from the start view and not from the current one, so calling this several times
  // between ticks does not add up.
  mCurrentView.sourceArea = RectF(interpolate(a.point.x, b.point.x, t), interpolate(a.point.y, b.point.y, t),
                                  interpolate(a.extent.x, b.extent.x, t), interpolate(a.extent.y, b.extent.y, t));
  mCurrentView.zoom = interpolate(mStartView.zoom, mTargetView.zoom, t);
}

void vsxSceneWindow::calculateCameraView(CameraView& view) const
{
  // Works on a copy: zoom and limits affect only the visible area, and sourceArea stays as it was
  // set.
  RectF area = view.sourceArea;
  // Zoom 2 on an area of 100 by 75 gives d = 0.5 and a shrink of 25 on the left and right, leaving
  // 50 by 37.5 about the same centre. A zoom of zero or less gives an extent that is not positive,
  // which the check below catches.
  const F32 d = view.zoom > 0.0f ? 1.0f / view.zoom : view.zoom;
  const F32 shrinkX = (area.extent.x - area.extent.x * d) * 0.5f;
  const F32 shrinkY = (area.extent.y - area.extent.y * d) * 0.5f;
  area.point.x += shrinkX;
  area.point.y += shrinkY;
  area.extent.x -= shrinkX * 2.0f;
  area.extent.y -= shrinkY * 2.0f;
  // A collapsed (or not a number) area shows one unit.
  if (!(area.extent.x > 0.0f) || !(area.extent.y > 0.0f))
    area.extent.set(1.0f, 1.0f);

  Point2F minimum(area.point.x, area.point.y);
  Point2F maximum(area.point.x + area.extent.x, area.point.y + area.extent.y);
  if (mViewLimitOn) {
    auto limit = [](F32& lo, F32& hi, F32 width, F32 limitMin, F32 limitMax, F32 limitSize) {
      // A view wider than the limits cannot fit, so it is centred on them. Otherwise it is shifted
      // whole and at most one of the two terms is nonzero: with limits 0 to 200, a view from -10
      // to 90 moves by 10 to 0..100, and one from 150 to 250 moves by -50 to 100..200.
      if (width > limitSize) {
        const F32 mid = limitMin + limitSize * 0.5f;
        lo = mid - width * 0.5f;
        hi = mid + width * 0.5f;
      } else {
        const F32 shift = std::max(0.0f, limitMin - lo) + std::min(0.0f, limitMax - hi);
        lo += shift;
        hi += shift;
      }
    };
    limit(minimum.x, maximum.x, area.extent.x, mViewLimitMin.x, mViewLimitMax.x, mViewLimitSize.x);
    limit(minimum.y, maximum.y, area.extent.y, mViewLimitMin.y, mViewLimitMax.y, mViewLimitSize.y);
    area = RectF(minimum.x, minimum.y, maximum.x - minimum.x, maximum.y - minimum.y);
  }
  view.visibleArea = area;
  view.visibleMin = minimum;
  view.visibleMax = maximum;
  // A window without extent maps as if it were one pixel wide and high, so nothing divides by zero.
  const F32 w = mBounds.extent.x > 0 ? F32(mBounds.extent.x) : 1.0f;
  const F32 h = mBounds.extent.y > 0 ? F32(mBounds.extent.y) : 1.0f;
  // World units per pixel: 100 units across 800 pixels give 0.125.
  view.scale.set((maximum.x - minimum.x) / w, (maximum.y - minimum.y) / h);
}

// Uses the scale and corner stored by the last calculateCameraView, so a camera change shows here
// only after that has run. With scale 0.125 and a left edge of -50, pixel 80 is world x = -40. The
// shake is not included.
vsxVector vsxSceneWindow::windowToWorldPoint(const vsxVector& p) const
{
  return vsxVector(p.x * mCurrentView.scale.x + mCurrentView.visibleMin.x,
                   p.y * mCurrentView.scale.y + mCurrentView.visibleMin.y);
}

vsxVector vsxSceneWindow::worldToWindowPoint(const vsxVector& p) const
{
  return vsxVector((p.x - mCurrentView.visibleMin.x) / mCurrentView.scale.x,
                   (p.y - mCurrentView.visibleMin.y) / mCurrentView.scale.y);
}

// ---- shake and view limit ------------------------------------------------------------------------------------

void vsxSceneWindow::startCameraShake(F32 magnitude, F32 seconds)
{
  // Only when both values are zero does this stop the shake. A magnitude with zero seconds shakes
  // until the next tick ends it.
  if (mIsZero(magnitude) && mIsZero(seconds)) {
    stopCameraShake();
    return;
  }
  mShakeMagnitude = std::fabs(magnitude);
  mShakeActive = true;
  mShakeRemaining = seconds;
  // The decay brings the magnitude to zero just as the time runs out: 10 over 2 seconds loses 5
  // per second, or 0.16 per tick.
  mShakeDecay = mIsZero(seconds) ? 0.0f : mShakeMagnitude / seconds;
}

void vsxSceneWindow::stopCameraShake()
{
  mShakeActive = false;
  mShakeOffset.set(0.0f, 0.0f);
}

void vsxSceneWindow::setViewLimitOn(const vsxVector& minimum, const vsxVector& maximum)
{
  mViewLimitOn = true;
  mViewLimitMin = minimum;
  mViewLimitMax = maximum;
  // Stored because calculateCameraView needs the size each time to tell whether the view fits
  // inside the limits.
  mViewLimitSize = maximum - minimum;
}

// ---- mount -------------------------------------------------------------------------------------------------------

void vsxSceneWindow::mount(vsxSceneObject* object, const vsxVector& offset, F32 force, bool sendToMount)
{
  if (!object)
    return;
  if (mMounted)
    dismount();
  else if (mCameraMoving)
    stopCameraMove();
  mMountOffset = offset;
  mMountForce = force;
  mMountObject = object;
  // An object has one camera window at a time. The earlier one is read and dismounted before
  // setCameraWindow replaces it.
  if (vsxSceneWindow* previous = object->getCameraWindow(); previous && previous != this)
    previous->dismount();
  // The camera follows a link point of its own at the offset (shared with any other user of that offset); it
  // holds one reference to it until it lets go.
  mMountNodeId = object->addMountNode(offset);
  object->setCameraWindow(this);
  // Must be set before mountNodePosition, whose dismount on a missing link point would otherwise
  // return without cleaning up.
  mMounted = true;
  vsxVector node;
  // Without sendToMount the camera stays where it is, and updateMount brings it to the object.
  if (sendToMount && mountNodePosition(node)) {
    RectF& area = mCurrentView.sourceArea;
    area.point.set(node.x - area.extent.x * 0.5f, node.y - area.extent.y * 0.5f);
  }
  // Both positions start equal, so the first interpolation shows no jump.
  mPreviousMountPosition = mCurrentMountPosition = mCurrentView.sourceArea.point;
}

bool vsxSceneWindow::mountNodePosition(vsxVector& position)
{
  vsxSceneObject* object = mMountObject;
  // Looked up by id on each call and not kept as a pointer, since the object may drop or change
  // its link points in the meantime.
  const vsxSceneObject::LinkPoint* point = object ? object->findLinkPoint(mMountNodeId) : nullptr;
  if (!point) {
    // The object's link points were taken away under the camera: it lets go.
    mMountNodeId = 0;
    // With the id already zero, dismount does not try to give back a reference to a point that is
    // gone.
    dismount();
    return false;
  }
  position = point->worldPosition;
  return true;
}

void vsxSceneWindow::dismount()
{
  if (!mMounted)
    return;
  if (vsxSceneObject* object = mMountObject) {
    if (mMountNodeId > 0 && object->findLinkPoint(mMountNodeId))
      object->removeMountNode(mMountNodeId);
    // Another window may have taken over the object by now, and its entry must then stay.
    if (object->getCameraWindow() == this)
      object->setCameraWindow(nullptr);
  }
  mMountObject = nullptr;
  mMountNodeId = 0;
  mMounted = false;
  mPreviousMountPosition = mCurrentMountPosition = mCurrentView.sourceArea.point;
}

void vsxSceneWindow::dismountMe(vsxSceneObject* object)
{
  // Only the object that carries the camera may release it; a call for any other object leaves the
  // mount alone.
  if (!mMounted || (vsxSceneObject*)mMountObject != object) {
    Con::warnf("vsxSceneWindow::dismountMe() - Object is not mounted by the camera!");
    return;
  }
  dismount();
}

void vsxSceneWindow::updateMount(F32 elapsed)
{
  vsxSceneObject* object = mMountObject;
  if (!mMounted || !object)
    return;
  vsxVector node;
  if (!mountNodePosition(node))
    return;
  mPreviousMountPosition = mCurrentMountPosition;
  RectF& area = mCurrentView.sourceArea;
  // Returns to the position of the last tick, because interpolateMount leaves the area somewhere
  // between two ticks.
  area.point = mPreviousMountPosition;
  // The corner that puts the link point in the middle of the area.
  const vsxVector goal(node.x - area.extent.x * 0.5f, node.y - area.extent.y * 0.5f);
  // Without a force the camera is fixed to the point and reaches it in a single tick.
  if (mIsZero(mMountForce)) {
    mCurrentMountPosition = goal;
    return;
  }
  // The share of the remaining distance covered in this step: 0.032 seconds at force 10 cover 0.32
  // of it. Above 1 the camera would overshoot, so it lands on the goal instead.
  const F32 u = elapsed * mMountForce;
  if (u > 1.0f)
    mCurrentMountPosition = goal;
  else
    mCurrentMountPosition = mPreviousMountPosition + (goal - mPreviousMountPosition) * u;
}

// The factor is the weight of the previous tick: 1 shows the previous position and 0 the current
// one, the same direction as in interpolateTick.
void vsxSceneWindow::interpolateMount(F32 factor)
{
  if (!mMounted)
    return;
  mCurrentView.sourceArea.point.set(mPreviousMountPosition.x * factor + mCurrentMountPosition.x * (1.0f - factor),
                                    mPreviousMountPosition.y * factor + mCurrentMountPosition.y * (1.0f - factor));
}

// ---- ticks -------------------------------------------------------------------------------------------------------

void vsxSceneWindow::processTick()
{
  if (mCameraMoving) {
    mAccumulatedTime += TICK_SECONDS;
    mPreviousTickTime = mCurrentTickTime;
    mCurrentTickTime = mAccumulatedTime;
    // The view is first placed at the previous tick; interpolateTick then carries it towards the
    // current one, so drawing runs up to a tick behind the clock.
    mRenderTime = mPreviousTickTime;
    interpolateCamera();
  }
  if (mShakeActive) {
    mShakeRemaining -= TICK_SECONDS;
    // The magnitude fades in steps and is held at zero or above; once the time is used up the
    // shake stops and its offset is cleared.
    if (mShakeRemaining > 0.0f)
      mShakeMagnitude = std::max(mShakeMagnitude - mShakeDecay * TICK_SECONDS, 0.0f);
    else
      stopCameraShake();
  }
}

void vsxSceneWindow::interpolateTick(F32 delta)
{
  if (!mCameraMoving)
    return;
  // A delta of 1 is the previous tick and 0 the current one. Between 0.032 and 0.064, a delta of
  // 0.25 gives 0.048 + 0.008 = 0.056.
  mRenderTime = (1.0f - delta) * mCurrentTickTime + delta * mPreviousTickTime;
  interpolateCamera();
}

// The camera is driven by ticks alone, so passing time changes nothing here.
void vsxSceneWindow::advanceTime(F32) {}

// ---- drawing -----------------------------------------------------------------------------------------------------

void vsxSceneWindow::setDontRenderObject(vsxSceneObject* object) { mDontRenderObject = object; }

vsxSceneObject* vsxSceneWindow::getDontRenderObject() const { return mDontRenderObject; }

void vsxSceneWindow::setDebugFont(const char* face, S32 size, const ColorF& textColor, const ColorF& backgroundColor)
{
  // A size below 1 is raised to 1, since a negative one would turn into a huge unsigned value.
  mDebugFont = GFont::create(face, U32(std::max(size, 1)), getGuiFontCacheDirectory(), 0);
  if (mDebugFont.isNull()) {
    Con::warnf("vsxSceneWindow::setDebugFont() - Invalid font selected! '%s' (%d). (Using default)", face, size);
    // This may yield no font either, and renderDebugBanner then draws nothing.
    mDebugFont = GFont::create(DEFAULT_DEBUG_FACE, DEFAULT_DEBUG_SIZE, getGuiFontCacheDirectory(), 0);
  }
  mDebugTextColor = textColor;
  mDebugBackgroundColor = backgroundColor;
}

void vsxSceneWindow::onRender(Point2I offset, const RectI& updateRect)
{
  vsxSceneGraph* graph = mSceneGraph;
  if (!graph)
    return;
  PROFILE_SCOPE(VSX_vsxSceneWindow_onRender);
  SimObjectPtr<vsxSceneWindow> self(this);
  mRenderOffset = offset;
  mRenderUpdateRect = updateRect;
  graph->setRenderingWindow(this);
  // Computed anew for each draw, so changes to the camera, the limits or the window size take
  // effect here.
  calculateCameraView(mCurrentView);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  RectI oldViewport;
  dglGetViewport(&oldViewport);

  const RectI& u = updateRect;
  const F32 uw = u.extent.x > 0 ? F32(u.extent.x) : 1.0f;
  const F32 uh = u.extent.y > 0 ? F32(u.extent.y) : 1.0f;
  if (mShakeActive) {
    // The magnitude is in pixels and this converts half of it to world units. A magnitude of 10
    // with 100 units across 800 pixels gives 0.625 units, or 5 pixels either way.
    const F32 sx = mShakeMagnitude * (mCurrentView.visibleArea.extent.x / uw) * 0.5f;
    const F32 sy = mShakeMagnitude * (mCurrentView.visibleArea.extent.y / uh) * 0.5f;
    mShakeOffset.set(vsxGetRandomF(-sx, sx), vsxGetRandomF(-sy, sy));
  }
  const vsxVector shake = mShakeActive ? mShakeOffset : vsxVector(0.0f, 0.0f);
  const Point2F& lo = mCurrentView.visibleMin;
  const Point2F& hi = mCurrentView.visibleMax;
  const F32 w = mBounds.extent.x > 0 ? F32(mBounds.extent.x) : 1.0f;
  const F32 h = mBounds.extent.y > 0 ? F32(mBounds.extent.y) : 1.0f;
  const F32 sx = (hi.x - lo.x) / w, sy = (hi.y - lo.y) / h;
  // Maps only the part of the control being redrawn, so the scale stays the same in a partial
  // update. If that part begins 80 pixels into the control at 0.125 units per pixel, its left edge
  // lies 10 units right of the visible corner.
  const F32 left = F32(u.point.x - offset.x) * sx + lo.x + shake.x;
  const F32 right = F32(u.point.x + u.extent.x - offset.x) * sx + lo.x + shake.x;
  const F32 top = F32(u.point.y - offset.y) * sy + lo.y + shake.y;
  const F32 bottom = F32(u.point.y + u.extent.y - offset.y) * sy + lo.y + shake.y;
  // The bottom edge has the larger y, so world y grows downwards as window y does.
  glOrtho(left, right, bottom, top, 0.0, 32.0);
  dglSetViewport(u);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_ALPHA_TEST);
  // Pixels with an alpha of zero are dropped. With the depth test off, the order of drawing alone
  // decides what covers what.
  glAlphaFunc(GL_GREATER, 0.0f);
  glDisable(GL_DEPTH_TEST);

  vsxSceneObject* hidden = mDontRenderObject;
  // Remembers whether the object was visible, so that one hidden beforehand is not shown
  // afterwards.
  const bool hide = hidden && hidden->getVisible();
  if (hide)
    hidden->setVisible(false);
  // These references are taken before the render call, because the plain pointers may be stale
  // once it returns.
  SimObjectPtr<vsxSceneObject> hiddenRef(hidden);
  SimObjectPtr<vsxSceneGraph> graphRef(graph);

  graph->renderView(mCurrentView.visibleArea, mRenderLayerMask, mRenderGroupMask, &graph->getCurrentStats());

  // The scene's "onUpdateScene" callback may have deleted the object, the graph or the window.
  if (hide && hiddenRef)
    hiddenRef->setVisible(true);
  glDisable(GL_ALPHA_TEST);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // The banner and the children draw in the canvas's own projection, which belongs to the viewport it set.
  dglSetViewport(oldViewport);

  if (graphRef && self && (graphRef->getDebugMask() & 1))
    renderDebugBanner(updateRect);
  // Depends on the graph alone, so that the graph does not keep pointing at a window that was
  // deleted during the draw.
  if (graphRef)
    graphRef->setRenderingWindow(nullptr);
  if (!self)
    return;
  renderChildControls(offset, updateRect);
  // Asks for another redraw, so the scene is drawn continuously and not only when the control
  // changes.
  setUpdate();
}

void vsxSceneWindow::renderDebugBanner(const RectI& u)
{
  vsxSceneGraph* graph = mSceneGraph;
  GFont* font = mDebugFont;
  if (!graph || !font)
    return;
  const S32 fontHeight = S32(font->getHeight());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The height fits the text: eight lines begin at row 2, so the last one ends 8 + 10 * fontHeight
  // below the top and leaves a margin of 8 pixels.
  dglDrawRectFill(Point2I(u.point.x, u.point.y), Point2I(u.point.x + u.extent.x, u.point.y + 10 * fontHeight + 16),
                  toColorI(mDebugBackgroundColor));
  glDisable(GL_BLEND);
  dglSetBitmapModulation(mDebugTextColor);

  const vsxDebugStats& stats = graph->getCurrentStats();
  // The source area, so the figures below show the camera before zoom and view limits are applied.
  const RectF& area = mCurrentView.sourceArea;
  char line[256];
  S32 k = 2;
  // Draws whatever the shared line buffer holds and moves one row down, so each text must be
  // formatted just before its call.
  auto draw = [&]() {
    dglDrawText(font, Point2I(u.point.x + 8, u.point.y + 8 + k * fontHeight), line);
    k++;
  };
  Platform::formatString(line, sizeof(line), "TotalObj : %7.1d /", S32(graph->getSceneObjectCount()));
  draw();
  Platform::formatString(line, sizeof(line), "SceneTime: %7.1f / ActualFPS: %7.1f", graph->getSceneTime(),
                         Con::getFloatVariable("fps::real", 0.0f));
  draw();
  Platform::formatString(line, sizeof(line),
                         "X-Pos    : %7.1f / Y-Pos    : %7.1f / X-Width  : %7.1f  / Y-Height : %7.1f / Zoom    : %7.1f /",
                         area.point.x + area.extent.x * 0.5f, area.point.y + area.extent.y * 0.5f, area.extent.x,
                         area.extent.y, mCurrentView.zoom);
  draw();
  Platform::formatString(line, sizeof(line), "X-Min    : %7.1f / Y-Min    : %7.1f / X-Max    : %7.1f  / Y-Max    : %7.1f /",
                         area.point.x, area.point.y, area.point.x + area.extent.x, area.point.y + area.extent.y);
  draw();
  Platform::formatString(line, sizeof(line),
                         "BinReloc : %7.1d / MaxReloc : %7.1d / BinCollis: %7.1d  / MaxCollis: %7.1d / BinSearch: %7.1d",
                         S32(stats.binRelocations), S32(graph->getPeakBinRelocations()), S32(stats.binCollisions),
                         S32(graph->getPeakBinCollisions()), S32(stats.binSearches));
  draw();
  Platform::formatString(line, sizeof(line), "PotCol   : %7.1d / ActCol   : %7.1d / ColHit   : %7.1f%% / Contacts : %7.1d /",
                         S32(stats.potentialCollisions), S32(stats.actualCollisions), stats.collisionHitPercent,
                         S32(stats.contacts));
  draw();
  Platform::formatString(line, sizeof(line), "PotRender: %7.1d / ActRender: %7.1d / RenderHit: %7.1f%% / SortedObj: %7.1d /",
                         S32(stats.potentialRenders), S32(stats.actualRenders), stats.renderHitPercent,
                         S32(stats.sortedObjects));
  draw();
  Platform::formatString(line, sizeof(line), "ParFree  : %7.1d / ParUsed  : %7.1d /", S32(stats.particlesFree),
                         S32(stats.particlesUsed));
  draw();
  // Removes the text colour again, so that it does not tint what is drawn next.
  dglClearBitmapModulation();
}
