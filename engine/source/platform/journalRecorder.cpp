/*
 * Appends each block of bytes directly to a file and counts only the blocks that went out whole.
 * That count, mSize, serves as position, as stream size and as the length to cut back to after a
 * failure. A successful open has to come before write accepts anything. A failed write goes
 * through stop, which leaves the recorder closed until the next open.
 */
#include "platform/journalRecorder.h"

#include "console/console.h"

JournalRecorder::~JournalRecorder()
{
  close();
}

bool JournalRecorder::open(const char* path, const char* name)
{
  close();
  mName = name && *name ? name : path ? path : "";
  mSize = 0;
  if (!path || mFile.open(path, File::Write) != File::Ok)
  {
    mFile.close();
    setStatus(Closed);
    return false;
  }
  mOpen = true;
  setStatus(Ok);
  return true;
}

void JournalRecorder::close()
{
  if (!mOpen)
    return;
  // Cleared before the file is closed, so a later call, such as the destructor's, returns at once.
  mOpen = false;
  setStatus(Closed);
  if (mFile.close() != File::Closed)
    Con::errorf("Journal: could not write \"%s\": %s.", mName.c_str(), mFile.getErrorText());
}

bool JournalRecorder::write(U32 count, const void* source)
{
  if (!mOpen)
  {
    setStatus(Closed);
    return false;
  }
  if (count == 0)
    return true;
  U32 written = 0;
  if (mFile.write(count, static_cast<const char*>(source), &written) != File::Ok || written != count)
  {
    stop(mFile.getErrorText());
    return false;
  }
  mSize += count;
  return true;
}

void JournalRecorder::stop(const char* why)
{
  // What a failed write left of itself goes, so that the journal ends on a whole record or value; what it
  // recorded before stays and plays back.
  mFile.setSize(mSize);
  Con::errorf("Journal: could not write \"%s\": %s; the recording stops.", mName.c_str(),
              why && *why ? why : "the write failed");
  mOpen = false;
  mFile.close();
  setStatus(IOError);
}

bool JournalRecorder::read(U32, void*)
{
  setStatus(IllegalCall);
  return false;
}

bool JournalRecorder::hasCapability(U32 capability) const
{
  return mOpen && (capability & StreamWrite) != 0;
}

bool JournalRecorder::setPosition(U32 position)
{
  // Seeking to the current end succeeds without moving: with 12 bytes recorded, 12 is accepted
  // while 0 and 13 give IllegalCall.
  if (mOpen && position == mSize)
    return true;
  setStatus(IllegalCall);
  return false;
}
