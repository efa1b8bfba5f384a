// Frame pacing: the GL may still be drawing one finished frame while the program prepares the next (ticks,
// scripts, the pre-render pass, the recording of its drawing commands), but never more than one. The end of a
// frame places a fence behind its commands and sends them off; the next frame, recorded but not yet sent, waits
// for that fence before it is sent off in turn. Drivers without fence objects wait with glFinish at the same
// place instead (which finishes the recorded frame too).
#pragma once

#include "platform/GLFunctionTable.h"

class DGLFrameFence
{
public:
  /// The longest wait for one frame, in nanoseconds: a driver that never signals cannot hang the program.
  static constexpr GLuint64 MaxWaitNanoseconds = 2000000000ull;

  DGLFrameFence() = default;
  ~DGLFrameFence();
  DGLFrameFence(const DGLFrameFence&) = delete;
  DGLFrameFence& operator=(const DGLFrameFence&) = delete;

  /// Marks the end of a frame's commands and flushes them, so that the driver draws them while the caller goes
  /// on. A frame still pending is covered by the new mark (commands finish in order).
  void frameSubmitted();
  /// Waits until the frame marked last is drawn, without sending off the commands recorded since; returns at
  /// once when none is pending.
  void waitForPreviousFrame();
  /// True while a marked frame has not been waited for.
  bool isPending() const { return mPending; }
  /// True when the pending frame is tracked by a fence object (else the wait is a glFinish).
  bool usesFence() const { return mFence != nullptr; }

private:
  /// Deletes the fence when its context is still the current one; a fence of a context that is gone went with
  /// it.
  void release();

  GLsync mFence = nullptr;
  /// The rendering context the fence belongs to.
  void* mContext = nullptr;
  bool mPending = false;
};
