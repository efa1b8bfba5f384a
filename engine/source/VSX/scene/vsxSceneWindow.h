// The GUI control through which a scene graph is seen. Its camera is a world-space rectangle with a zoom that is
// mapped onto the control's rectangle; it can be set directly, moved smoothly to a target (with an undo history),
// mounted on a scene object, shaken and kept inside a view limit. Each frame the window draws the visible objects
// of its scene graph with a world-space projection, an optional banner of scene statistics, then its children.
// Mouse events become script callbacks in world coordinates on the window and on the objects under the cursor.
#pragma once

#include "VSX/common/vsxVector.h"
#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"
#include "math/mRect.h"
#include "platform/tickable.h"

class vsxSceneGraph;
class vsxSceneObject;

class vsxSceneWindow : public GuiControl, public virtual ITickable
{
  typedef GuiControl Parent;

public:
  /// One camera state. The source area and zoom are what scripts set; the rest is derived from them.
  struct CameraView
  {
    RectF sourceArea = RectF(0.0f, 0.0f, 10.0f, 10.0f);
    F32 zoom = 1.0f;
    RectF visibleArea = RectF(0.0f, 0.0f, 10.0f, 10.0f);
    Point2F visibleMin = Point2F(0.0f, 0.0f);
    Point2F visibleMax = Point2F(10.0f, 10.0f);
    /// World units per window pixel.
    Point2F scale = Point2F(1.0f, 1.0f);
  };

  enum InterpolationMode : S32
  {
    Linear = 0,
    Sigmoid = 1,
  };

  /// Entries of the camera history kept for undoCameraMove.
  static constexpr U32 MAX_CAMERA_HISTORY = 64;

  vsxSceneWindow();
  ~vsxSceneWindow() override;

  DECLARE_CONOBJECT(vsxSceneWindow);
  static void initPersistFields();
  static void consoleInit();

  bool onAdd() override;
  void onRemove() override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  // ---- scene graph ----
  virtual void setSceneGraph(vsxSceneGraph* graph);
  virtual void resetSceneGraph();
  vsxSceneGraph* getSceneGraph() const;

  // ---- camera ----
  virtual void setCurrentCameraArea(const RectF& area);
  virtual void setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height);
  virtual void setTargetCameraArea(const RectF& area);
  virtual void setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height);
  void setCurrentCameraZoom(F32 zoom);
  void setTargetCameraZoom(F32 zoom);
  void setCameraInterpolationTime(F32 seconds) { mInterpolationTime = seconds; }
  void setCameraInterpolationMode(InterpolationMode mode) { mInterpolationMode = mode; }
  F32 getCameraInterpolationTime() const { return mInterpolationTime; }
  InterpolationMode getCameraInterpolationMode() const { return mInterpolationMode; }
  void startCameraMove(F32 seconds);
  void stopCameraMove();
  void completeCameraMove();
  void undoCameraMove(F32 seconds);
  bool getIsCameraMoving() const { return mCameraMoving; }
  U32 getCameraHistorySize() const { return mCameraHistory.size(); }

  const CameraView& getCurrentView() const { return mCurrentView; }
  const CameraView& getTargetView() const { return mTargetView; }
  /// Recomputes the derived parts of a view from its source area, zoom, the view limit and the window extent.
  void calculateCameraView(CameraView& view) const;
  /// Recomputes the current view.
  void updateCurrentView() { calculateCameraView(mCurrentView); }

  /// Conversions with the current view as last computed.
  vsxVector windowToWorldPoint(const vsxVector& windowPoint) const;
  vsxVector worldToWindowPoint(const vsxVector& worldPoint) const;

  // ---- mount ----
  void mount(vsxSceneObject* object, const vsxVector& offset, F32 force, bool sendToMount);
  void dismount();
  /// Called by a mounted scene object that goes away.
  void dismountMe(vsxSceneObject* object);
  /// Called by the mounted object in its tick and its interpolation.
  void updateMount(F32 elapsed);
  void interpolateMount(F32 factor);
  /// Mounted on an object that still exists.
  bool getIsCameraMounted() const { return mMounted && mMountObject; }
  /// The id of the link point the camera follows on its object (0 when not mounted).
  S32 getMountNodeId() const { return mMountNodeId; }

  // ---- shake and view limit ----
  void startCameraShake(F32 magnitude, F32 seconds);
  void stopCameraShake();
  bool getIsCameraShaking() const { return mShakeActive; }
  void setViewLimitOn(const vsxVector& minimum, const vsxVector& maximum);
  void setViewLimitOff() { mViewLimitOn = false; }

  // ---- drawing options ----
  void setRenderMasks(U32 layerMask, U32 groupMask)
  {
    mRenderLayerMask = layerMask;
    mRenderGroupMask = groupMask;
  }
  U32 getRenderLayerMask() const { return mRenderLayerMask; }
  U32 getRenderGroupMask() const { return mRenderGroupMask; }
  void setDontRenderObject(vsxSceneObject* object);
  vsxSceneObject* getDontRenderObject() const;
  void setDebugFont(const char* face, S32 size, const ColorF& textColor, const ColorF& backgroundColor);
  const ColorF& getDebugTextColor() const { return mDebugTextColor; }
  const ColorF& getDebugBackgroundColor() const { return mDebugBackgroundColor; }

  // ---- ticks ----
  void processTick() override;
  void interpolateTick(F32 delta) override;
  void advanceTime(F32 timeDelta) override;

  // ---- mouse (vsxSceneWindowMouse.cpp) ----
  void onMouseDown(const GuiEvent& event) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  bool onMouseWheelUp(const GuiEvent& event) override;
  bool onMouseWheelDown(const GuiEvent& event) override;
  void onRightMouseDown(const GuiEvent& event) override;
  void onRightMouseUp(const GuiEvent& event) override;
  void onRightMouseDragged(const GuiEvent& event) override;
  GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;

  bool getUseWindowMouseEvents() const { return mUseWindowMouseEvents; }
  bool getUseObjectMouseEvents() const { return mUseObjectMouseEvents; }
  void setUseWindowMouseEvents(bool use) { mUseWindowMouseEvents = use; }
  void setUseObjectMouseEvents(bool use) { mUseObjectMouseEvents = use; }
  bool getLockMouse() const { return mLockMouse; }
  void setLockMouse(bool lock) { mLockMouse = lock; }
  void setObjectMouseEventFilter(U32 groupMask, U32 layerMask, bool useInvisible)
  {
    mMouseGroupMask = groupMask;
    mMouseLayerMask = layerMask;
    mMouseUseInvisible = useInvisible;
  }
  U32 getObjectMouseGroupMask() const { return mMouseGroupMask; }
  U32 getObjectMouseLayerMask() const { return mMouseLayerMask; }
  bool getObjectMouseUseInvisible() const { return mMouseUseInvisible; }
  void setObjectMouseGroupMask(U32 mask) { mMouseGroupMask = mask; }
  void setObjectMouseLayerMask(U32 mask) { mMouseLayerMask = mask; }
  void setObjectMouseUseInvisible(bool use) { mMouseUseInvisible = use; }
  /// The world point of a canvas point (the window point itself without a scene graph).
  vsxVector getMouseWorldPoint(const Point2I& canvasPoint);
  SimSet& getObjectsUnderMouse() { return mObjectsUnderMouse; }

private:
  /// One value of a move at fraction t, eased by the interpolation mode.
  F32 interpolate(F32 from, F32 to, F32 t) const;
  void interpolateCamera();
  void resetMoveClock(F32 value);
  /// The world position of the camera's link point; when the object no longer has it, the camera dismounts and
  /// false comes back.
  bool mountNodePosition(vsxVector& position);
  void renderDebugBanner(const RectI& updateRect);
  void dispatchMouseEvent(const char* name, const GuiEvent& event);
  void callWindowMouse(const char* name, const GuiEvent& event);
  void routeObjectMouse(const char* name, const GuiEvent& event);

  SimObjectPtr<vsxSceneGraph> mSceneGraph;

  CameraView mCurrentView;
  CameraView mStartView;
  CameraView mTargetView;
  Vector<CameraView> mCameraHistory;
  F32 mInterpolationTime;
  InterpolationMode mInterpolationMode;
  F32 mPreviousTickTime;
  F32 mCurrentTickTime;
  F32 mRenderTime;
  F32 mAccumulatedTime;
  bool mCameraMoving;

  bool mMounted;
  SimObjectPtr<vsxSceneObject> mMountObject;
  vsxVector mMountOffset;
  S32 mMountNodeId;
  F32 mMountForce;
  vsxVector mPreviousMountPosition;
  vsxVector mCurrentMountPosition;

  bool mViewLimitOn;
  vsxVector mViewLimitMin;
  vsxVector mViewLimitMax;
  vsxVector mViewLimitSize;

  bool mShakeActive;
  F32 mShakeRemaining;
  F32 mShakeMagnitude;
  F32 mShakeDecay;
  vsxVector mShakeOffset;

  U32 mRenderLayerMask;
  U32 mRenderGroupMask;
  SimObjectPtr<vsxSceneObject> mDontRenderObject;

  Resource<GFont> mDebugFont;
  ColorF mDebugTextColor;
  ColorF mDebugBackgroundColor;

  Point2I mRenderOffset;
  RectI mRenderUpdateRect;

  bool mLockMouse;
  bool mUseWindowMouseEvents;
  bool mUseObjectMouseEvents;
  U32 mMouseGroupMask;
  U32 mMouseLayerMask;
  bool mMouseUseInvisible;
  SimSet mObjectsUnderMouse;
};
