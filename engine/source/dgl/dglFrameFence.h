// Frame pacing: the GL may still be drawing finished frames while the program prepares the next (ticks, scripts,
// the pre-render pass, the recording of its drawing commands), but never more than FramesInFlight of them once
// the next is sent off. The end of a frame places a fence behind its commands and sends them off; the next
// frame, recorded but not yet sent, waits until there is room for it (the oldest frame's fence, when as many as
// FramesInFlight are unfinished) before it is sent off in turn. Drivers without fence objects cannot wait for
// one frame among several: they wait with glFinish for the frame before instead (which finishes the recorded
// frame too).
#pragma once

#include "platform/GLFunctionTable.h"

class DGLFrameFence
{
public:
  /// The longest wait for one frame, in nanoseconds: a driver that never signals cannot hang the program.
  static constexpr GLuint64 MaxWaitNanoseconds = 2000000000ull;
  /// The most frames sent off and not yet drawn, counting the one just sent: the driver may queue the next frame
  /// behind the one it draws, as it does for a program that never waits, so its rasteriser does not idle while
  /// the program's own thread works, and no more, so input shows at most two frames late.
  static constexpr unsigned FramesInFlight = 2;

  DGLFrameFence() = default;
  ~DGLFrameFence();
  DGLFrameFence(const DGLFrameFence&) = delete;
  DGLFrameFence& operator=(const DGLFrameFence&) = delete;

  /// Marks the end of a frame's commands and flushes them, so that the driver draws them while the caller goes
  /// on. When FramesInFlight frames are already marked (no wait for room came between), the oldest mark is
  /// dropped: the newer ones cover it (commands finish in order).
  void frameSubmitted();
  /// Before a frame is sent off: waits until fewer than FramesInFlight frames sent before are unfinished (the
  /// oldest one's fence), without sending off the commands recorded since. Without fence objects, a glFinish
  /// when a frame is pending.
  void waitForRoom();
  /// Waits until every frame marked is drawn, without sending off the commands recorded since; returns at once
  /// when none is pending.
  void waitForPreviousFrame();
  /// True while a marked frame has not been waited for.
  bool isPending() const { return mFenceCount > 0 || mFinishPending; }
  /// True when the pending frames are tracked by fence objects (else the wait is a glFinish).
  bool usesFence() const { return mFenceCount > 0; }

private:
  /// Deletes the fences when their context is still the current one (a fence of a context that is gone went
  /// with it), and forgets them.
  void release();
  /// Deletes the oldest fence (when its context is current) and moves the others down.
  void dropOldest();
  /// False (and every fence forgotten) when the context the fences were made in is no longer the current one.
  bool contextStillCurrent();

  /// The pending frames' fences, oldest first.
  GLsync mFences[FramesInFlight] = {};
  unsigned mFenceCount = 0;
  /// The rendering context the fences belong to.
  void* mContext = nullptr;
  /// A frame without a fence (no fence objects) was sent off and not finished.
  bool mFinishPending = false;
};
