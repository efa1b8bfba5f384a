// The game interface: the one game object that receives every event record, queues posted records under a
// lock, dispatches them by type on the main thread once per main-loop pass, and records or replays them
// through the journal.
#pragma once

#include "core/fileStream.h"
#include "core/tVector.h"
#include "platform/event.h"
#include "platform/journalRecorder.h"
#include "platform/threads/mutex.h"
#include "platform/types.h"

#include <string>
#include <vector>

class GameInterface
{
public:
  enum JournalMode { JournalOff = 0, JournalSave = 1, JournalPlay = 2 };

  GameInterface();
  virtual ~GameInterface();

  // Hooks of the window and display code; empty here.
  virtual void textureKill() {}
  virtual void textureResurrect() {}
  virtual void refreshWindow() {}

  /// Queues a copy of the record for the next pass. Any thread. During playback only a QuitEvent gets in;
  /// a record whose size does not fit its type is refused.
  virtual void postEvent(const Event& event);
  template <class Record>
  void postEvent(const Record& record) { postEvent(asEvent(record)); }

  /// Storage for a record of up to size bytes (at most MaxEventSize), its size field set to size, for a caller
  /// that fills a record in place (the socket layer reads received bytes straight into receive records); null
  /// when none can be had. Any thread. It goes to postRecord, or back through releaseRecord.
  Event* allocateRecord(U32 size);
  /// Queues a record from allocateRecord, its size no larger than asked for; the queue owns it from here on. It
  /// is refused, or ignored during playback, as postEvent would refuse or ignore it.
  void postRecord(Event* record);
  /// Gives back a record from allocateRecord (or one taken from a queue).
  void releaseRecord(Event* record);

  /// Dispatches everything queued since the last call (main thread). Records posted meanwhile, also by the
  /// handlers, wait for the next call.
  virtual void processEvents();

  /// main, then mainLoop while running, then shutdown. Returns the process exit status: 1 when main fails,
  /// otherwise the exit code that came with the quit request (0 by default).
  virtual S32 run(S32 argc, const char** argv);

  virtual bool main(S32 argc, const char** argv);
  virtual void mainLoop() {}
  virtual void shutdown() {}

  /// Dispatch by type; nothing while not running.
  virtual void processEvent(const Event* event);

  virtual void processPacketReceiveEvent(const PacketReceiveEvent*) {}
  virtual void processMouseMoveEvent(const MouseMoveEvent*) {}
  virtual void processInputEvent(const InputEvent*) {}
  virtual void processQuitEvent() {}
  virtual void processTimeEvent(const TimeEvent*) {}
  virtual void processConsoleEvent(const ConsoleEvent*) {}
  virtual void processSocketAcceptEvent(const SocketAcceptEvent*) {}
  virtual void processSocketReceiveEvent(const SocketReceiveEvent*) {}
  virtual void processSocketNotifyEvent(const SocketNotifyEvent*) {}

  bool isRunning() const { return mRunning; }
  void setRunning(bool running) { mRunning = running; }

  /// The exit code that run returns after the loop ends (set from the quit request).
  void setExitCode(S32 code) { mExitCode = code; }
  S32 getExitCode() const { return mExitCode; }

  // Journal.
  /// Starts recording: every dispatched record, and the journal values written between them, go to the file as
  /// they come. name, when given, is how the journal was asked for, for the console lines.
  void saveJournal(const char* path, const char* name = nullptr);
  /// Starts playback: one recorded record is dispatched per pass; live records other than quit are dropped.
  /// name, when given, is how the journal was asked for, for the lines that say how playback ends.
  void playJournal(const char* path, bool doBreak = false, const char* name = nullptr);
  /// The playback step of every pass.
  void journalProcess();
  /// A recording whose write failed has ended: the mode is then off.
  JournalMode getJournalMode() const
  {
    return mJournalMode == JournalSave && !mRecording.isOpen() ? JournalOff : mJournalMode;
  }
  bool isJournalReading() const { return mJournalMode == JournalPlay; }
  bool isJournalWriting() const { return mJournalMode == JournalSave && mRecording.isOpen(); }

  bool journalRead(U32* value);
  bool journalWrite(U32 value);
  bool journalReadBytes(U32 count, void* bytes);
  bool journalWriteBytes(U32 count, const void* bytes);
  /// The journal itself, for values written as the streams write them (strings, for one): the recording while
  /// one is made (each write reaches the file at once and is checked), else the journal being played.
  Stream& getJournalStream();
  /// Ends a recording (everything recorded is in the file already). The game's shutdown calls it, and the
  /// destructor at the latest.
  void endJournal();

  /// Number of records waiting in the current queue (for tests and diagnostics).
  U32 getPendingEventCount();

  /// Removes every record not yet dispatched for which match returns true: those waiting for the next pass and
  /// those that follow the record being dispatched now. Main thread (the socket layer drops the records of a
  /// socket it closes). Returns how many were removed.
  typedef bool (*EventMatch)(const Event* event, void* context);
  U32 dropQueuedEvents(EventMatch match, void* context);

private:
  void freeQueue(Vector<Event*>& queue);
  /// Whether a record of this size lives in a block of PacketRecordCapacity bytes that is kept for reuse.
  static bool isRecycled(U32 size) { return size > RecycledRecordFloor && size <= PacketRecordCapacity; }
  /// Gives back the dispatched records of mSpent under one lock.
  void releaseSpent();

  // A fast socket's receive records, about a packet each, come and go by the thousand each pass; below the
  // floor the allocator's own caches serve, so only these are kept for reuse, up to a bound.
  static constexpr U32 RecycledRecordFloor = 1024;
  static constexpr U32 PacketRecordCapacity = PacketReceiveEvent::HeaderSize + MaxPacketDataSize;
  static constexpr U32 MaxRecycledRecords = 1024;
  std::vector<Event*> mRecycled; ///< free blocks of PacketRecordCapacity bytes (guarded by mQueueMutex)
  std::vector<Event*> mSpent;    ///< recyclable records dispatched this pass, given back at its end (main thread)

  JournalMode mJournalMode = JournalOff;
  bool mRunning = true;
  bool mJournalBreak = false;
  S32 mExitCode = 0;

  Vector<Event*> mQueues[2]; ///< owned record copies; storage is kept between passes
  U32 mCurrentQueue = 0;
  Vector<Event*>* mDispatching = nullptr; ///< the queue processEvents is dispatching (null when none)
  U32 mDispatchIndex = 0;                 ///< its record being dispatched
  Mutex mQueueMutex; ///< guards the current-queue index, both queues and the journal writes
  FileStream mJournal;        ///< the journal being played (closed when none)
  std::string mJournalName;   ///< the journal being played back, as named, for the lines that say how playback ends
  JournalRecorder mRecording; ///< the journal being recorded (closed when none, or once a write failed)
};

/// The global game object (set by the constructor of the most recent GameInterface). Game::activate and
/// Game::deactivate live in game/game.h.
extern GameInterface* gGame;
