#include "platform/gameInterface.h"

#include "console/console.h"
#include "platform/platformAssert.h"
#include "platform/platformProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

GameInterface* gGame = nullptr;

GameInterface::GameInterface()
{
  gGame = this;
}

GameInterface::~GameInterface()
{
  // A recording still under way ends here at the latest (the game's shutdown ends it first).
  endJournal();
  freeQueue(mQueues[0]);
  freeQueue(mQueues[1]);
  for (Event* e : mRecycled)
    std::free(e);
  mRecycled.clear();
  if (gGame == this)
    gGame = nullptr;
}

void GameInterface::freeQueue(Vector<Event*>& queue)
{
  for (Event* e : queue)
    std::free(e);
  queue.clear();
}

bool GameInterface::main(S32, const char**)
{
  return false;
}

S32 GameInterface::run(S32 argc, const char** argv)
{
  if (!main(argc, argv))
    return 1;
  while (mRunning)
    mainLoop();
  shutdown();
  return mExitCode;
}

void GameInterface::postEvent(const Event& event)
{
  // While a journal plays back, live records are ignored; only the request to quit gets through.
  if (mJournalMode == JournalPlay && event.type != QuitEventType)
    return;
  if (!isEventWellFormed(&event))
  {
    AssertWarn(false, "GameInterface::postEvent - malformed event record refused");
    return;
  }

  Event* copy = allocateRecord(event.size);
  if (!copy)
    return;
  std::memcpy(copy, &event, event.size);
  postRecord(copy);
}

Event* GameInterface::allocateRecord(U32 size)
{
  static_assert(SocketReceiveEvent::HeaderSize + MaxPacketDataSize <= PacketRecordCapacity &&
                PacketRecordCapacity <= MaxEventSize);
  if (size < EventHeaderSize || size > MaxEventSize)
    return nullptr;
  Event* block = nullptr;
  if (!isRecycled(size))
    block = static_cast<Event*>(std::malloc(size));
  else
  {
    {
      MutexGuard lock(mQueueMutex);
      if (!mRecycled.empty())
      {
        block = mRecycled.back();
        mRecycled.pop_back();
      }
    }
    if (!block)
      block = static_cast<Event*>(std::malloc(PacketRecordCapacity));
  }
  // The size field says what the storage holds until the caller sets the record's own.
  if (block)
    block->size = U16(size);
  return block;
}

void GameInterface::releaseRecord(Event* record)
{
  if (!record)
    return;
  if (isRecycled(record->size))
  {
    MutexGuard lock(mQueueMutex);
    if (mRecycled.size() < MaxRecycledRecords)
    {
      mRecycled.push_back(record);
      return;
    }
  }
  std::free(record);
}

void GameInterface::postRecord(Event* record)
{
  if (!record)
    return;
  if (mJournalMode == JournalPlay && record->type != QuitEventType)
  {
    releaseRecord(record);
    return;
  }
  if (!isEventWellFormed(record))
  {
    AssertWarn(false, "GameInterface::postEvent - malformed event record refused");
    releaseRecord(record);
    return;
  }

  MutexGuard lock(mQueueMutex);
  Vector<Event*>& queue = mQueues[mCurrentQueue];
  // A pass that reads a fast stream socket posts thousands of records: the queue's storage doubles when it is
  // full rather than growing by a block at a time, which would copy the whole queue again for every block.
  if (queue.size() == queue.capacity() && queue.capacity() < 0x40000000u)
    queue.reserve(queue.capacity() < 16 ? 16 : queue.capacity() * 2);
  queue.push_back(record);
}

void GameInterface::releaseSpent()
{
  if (mSpent.empty())
    return;
  {
    MutexGuard lock(mQueueMutex);
    while (!mSpent.empty() && mRecycled.size() < MaxRecycledRecords)
    {
      mRecycled.push_back(mSpent.back());
      mSpent.pop_back();
    }
  }
  for (Event* e : mSpent)
    std::free(e);
  mSpent.clear();
}

void GameInterface::processEvents()
{
  Vector<Event*>* taken;
  {
    MutexGuard lock(mQueueMutex);
    taken = &mQueues[mCurrentQueue];
    mCurrentQueue ^= 1;
  }

  // Dispatch outside the lock so a handler may post; what it posts goes to the other queue.
  Vector<Event*>* const outer = mDispatching;
  const U32 outerIndex = mDispatchIndex;
  mDispatching = taken;
  for (U32 i = 0; i < taken->size(); ++i)
  {
    Event* e = (*taken)[i];
    if (!e)
      continue; // dropped by a handler that ran before it
    mDispatchIndex = i;
    // The record goes to the journal as it is dispatched, not when it was posted, so a journal value that its
    // handler writes follows the record itself and playback reads it back in step.
    if (isJournalWriting() && mRunning)
    {
      MutexGuard lock(mQueueMutex);
      mRecording.write(e->size, e);
    }
    processEvent(e);
    if (isRecycled(e->size))
      mSpent.push_back(e);
    else
      std::free(e);
    (*taken)[i] = nullptr;
  }
  taken->clear();
  releaseSpent();
  mDispatching = outer;
  mDispatchIndex = outerIndex;
}

U32 GameInterface::dropQueuedEvents(EventMatch match, void* context)
{
  if (!match)
    return 0;
  U32 dropped = 0;
  // The rest of the queue being dispatched: entries become null and processEvents passes over them.
  if (mDispatching)
  {
    for (U32 i = mDispatchIndex + 1; i < mDispatching->size(); ++i)
    {
      Event*& e = (*mDispatching)[i];
      if (e && match(e, context))
      {
        std::free(e);
        e = nullptr;
        ++dropped;
      }
    }
  }
  MutexGuard lock(mQueueMutex);
  Vector<Event*>& waiting = mQueues[mCurrentQueue];
  U32 kept = 0;
  for (U32 i = 0; i < waiting.size(); ++i)
  {
    Event* e = waiting[i];
    if (match(e, context))
    {
      std::free(e);
      ++dropped;
    }
    else
      waiting[kept++] = e;
  }
  waiting.setSize(kept);
  return dropped;
}

void GameInterface::processEvent(const Event* event)
{
  // Nothing while an assertion is being handled: its message box must not re-enter the game.
  if (!mRunning || !event || PlatformAssert::isProcessing())
    return;
  // Every record reaching here has been checked on its way in (posted or read from a journal); checking again
  // keeps a handler from reading past a record that a subclass queued some other way.
  if (!isEventWellFormed(event))
    return;

  switch (event->type)
  {
  case InputEventType: processInputEvent(reinterpret_cast<const InputEvent*>(event)); break;
  case MouseMoveEventType: processMouseMoveEvent(reinterpret_cast<const MouseMoveEvent*>(event)); break;
  case PacketReceiveEventType: processPacketReceiveEvent(reinterpret_cast<const PacketReceiveEvent*>(event)); break;
  case TimeEventType: processTimeEvent(reinterpret_cast<const TimeEvent*>(event)); break;
  case QuitEventType: processQuitEvent(); break;
  case ConsoleEventType: processConsoleEvent(reinterpret_cast<const ConsoleEvent*>(event)); break;
  case SocketReceiveEventType: processSocketReceiveEvent(reinterpret_cast<const SocketReceiveEvent*>(event)); break;
  case SocketAcceptEventType: processSocketAcceptEvent(reinterpret_cast<const SocketAcceptEvent*>(event)); break;
  case SocketNotifyEventType: processSocketNotifyEvent(reinterpret_cast<const SocketNotifyEvent*>(event)); break;
  default: break;
  }
}

U32 GameInterface::getPendingEventCount()
{
  MutexGuard lock(mQueueMutex);
  return U32(mQueues[mCurrentQueue].size());
}

//-----------------------------------------------------------------------------
// Journal

void GameInterface::saveJournal(const char* path, const char* name)
{
  const char* shown = name ? name : path ? path : "";
  MutexGuard lock(mQueueMutex);
  // A recording under way ends first; a journal being played is let go.
  mRecording.close();
  mJournal.close();
  // The journal is written under its own name from the first record on, so that a run that dies leaves it there
  // to replay. One that cannot be made records nothing, and the run goes on as one without a journal.
  if (!path || !mRecording.open(path, shown))
  {
    Con::errorf("Journal: unable to open \"%s\" for writing.", shown);
    mJournalMode = JournalOff;
    return;
  }
  mJournalMode = JournalSave;
}

void GameInterface::endJournal()
{
  MutexGuard lock(mQueueMutex);
  mRecording.close();
  if (mJournalMode == JournalSave)
    mJournalMode = JournalOff;
}

Stream& GameInterface::getJournalStream()
{
  if (mJournalMode == JournalSave)
    return mRecording;
  return mJournal;
}

void GameInterface::playJournal(const char* path, bool doBreak, const char* name)
{
  {
    MutexGuard lock(mQueueMutex);
    mRecording.close();
    mJournalMode = JournalPlay;
    mJournalBreak = doBreak;
    mJournalName = name ? name : path ? path : "";
    if (path && mJournal.open(path, FileStream::Read))
      return;
    mJournalMode = JournalOff;
  }
  // The run was meant to repeat a recorded one: going on live would pass for the replay, so it ends, and says so.
  Con::errorf("Journal: unable to open \"%s\" for reading: there is nothing to play back, the run ends.",
              name ? name : path ? path : "");
  mExitCode = 1;
  postEvent(QuitEvent());
}

void GameInterface::journalProcess()
{
  if (mJournalMode != JournalPlay)
    return;

  // One record per pass. The buffer holds the largest record; sizes outside it end playback instead of being
  // read, so a damaged or truncated journal never writes past the buffer nor dispatches a partial record.
  alignas(8) U8 buffer[MaxEventSize];
  std::memset(buffer, 0, sizeof(buffer));
  Event* header = reinterpret_cast<Event*>(buffer);

  const U32 recordStart = mJournal.getPosition();
  bool ok = mJournal.read(EventHeaderSize, buffer);
  bool reported = false;
  if (ok && (header->size < EventHeaderSize || header->size > MaxEventSize))
  {
    Con::errorf("Journal: bad record size %u, playback ends.", U32(header->size));
    ok = false;
    reported = true;
  }
  if (ok)
    ok = mJournal.read(header->size - EventHeaderSize, buffer + EventHeaderSize);
  if (ok && !isEventWellFormed(header))
  {
    Con::errorf("Journal: malformed record of type %u, playback ends.", U32(header->type));
    ok = false;
    reported = true;
  }

  if (ok)
  {
    // The last record of a journal played with the break flag stops in the debugger, when one is attached.
    if (mJournalBreak && mJournal.getPosition() == mJournal.getStreamSize())
      Platform::debugBreak();
    processEvent(header);
    return;
  }

  // Exhausted or damaged: with the break flag the game stops; without it live events are accepted again. Either
  // way the run says so, or a session whose journal ran out early would look like one that ended as recorded.
  // A record cut short is the end of a journal whose run died while writing it: the error says so, then playback
  // ends as at the end of any journal.
  const char* next = mJournalBreak ? "the run ends" : "live input is taken from here on";
  if (!reported && recordStart < mJournal.getStreamSize())
    Con::errorf("Journal: the last record of \"%s\" is cut short; %s.", mJournalName.c_str(), next);
  if (!reported)
    Con::printf("Journal: playback of \"%s\" reached the end of the file; %s.", mJournalName.c_str(), next);
  mJournal.close();
  if (mJournalBreak)
    mRunning = false;
  else
    mJournalMode = JournalOff;
}

bool GameInterface::journalRead(U32* value)
{
  U8 bytes[4];
  if (!mJournal.read(4, bytes))
    return false;
  *value = U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
  return true;
}

bool GameInterface::journalWrite(U32 value)
{
  const U8 bytes[4] = {U8(value), U8(value >> 8), U8(value >> 16), U8(value >> 24)};
  MutexGuard lock(mQueueMutex);
  return mJournalMode == JournalSave && mRecording.write(4, bytes);
}

bool GameInterface::journalReadBytes(U32 count, void* bytes)
{
  return mJournal.read(count, bytes);
}

bool GameInterface::journalWriteBytes(U32 count, const void* bytes)
{
  MutexGuard lock(mQueueMutex);
  return mJournalMode == JournalSave && mRecording.write(count, bytes);
}
