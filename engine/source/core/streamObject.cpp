/*
 * Gives console scripts access to a Stream that the engine holds. The methods forward to the
 * wrapped stream and return a neutral result when there is none: an empty string, 0, false, or
 * true for the end test. The console methods at the bottom convert the script's string arguments
 * and call either these methods or the stream itself. Text read here goes into console return
 * buffers, while interned strings are returned directly. The wrapper keeps no position or status
 * of its own, so wrappers of one stream all see the same state.
 */
#include "core/streamObject.h"

#include "console/console.h"
#include "core/stream.h"

#include <cstring>

IMPLEMENT_CONOBJECT(StreamObject);

namespace
{
enum
{
  // The longest string readLongString takes from a stream that cannot tell how much it holds.
  MaxUnsizedLongString = 1 << 20,
};
} // namespace

StreamObject::StreamObject(Stream* stream) : mStream(stream) {}

StreamObject::~StreamObject()
{
  // Only the pointer is cleared; the stream is not owned and lives on.
  mStream = nullptr;
}

bool StreamObject::onAdd()
{
  // Tested before the parent's onAdd, so a bare object is refused without running it. An object
  // created empty passes if setStream supplied a stream beforehand.
  if (!mStream) {
    Con::errorf("StreamObject::onAdd - StreamObject can not be instantiated from script.");
    return false;
  }
  return Parent::onAdd();
}

const char* StreamObject::getStatus()
{
  if (!mStream)
    return "";
  switch (mStream->getStatus()) {
  case Stream::Ok:
    // The names are string literals, so the caller has nothing to free and they stay valid.
    return "Ok";
  case Stream::IOError:
    return "IOError";
  case Stream::EOS:
    return "EOS";
  case Stream::IllegalCall:
    return "IllegalCall";
  case Stream::Closed:
    return "Closed";
  case Stream::UnknownError:
    return "UnknownError";
  default:
    return "Invalid";
  }
}

bool StreamObject::isEOS()
{
  // Without a stream the answer is true, so a script that loops until the end stops at once.
  return mStream ? mStream->getStatus() == Stream::EOS : true;
}

U32 StreamObject::getPosition()
{
  return mStream ? mStream->getPosition() : 0;
}

bool StreamObject::setPosition(U32 position)
{
  return mStream ? mStream->setPosition(position) : false;
}

U32 StreamObject::getStreamSize()
{
  return mStream ? mStream->getStreamSize() : 0;
}

const char* StreamObject::readLine()
{
  if (!mStream)
    return "";
  char* line = Con::getReturnBuffer(256);
  // The size given here must match the return buffer's. A line longer than 255 bytes comes back in
  // pieces, with one byte dropped at each cut.
  mStream->readLine(reinterpret_cast<U8*>(line), 256);
  return line;
}

const char* StreamObject::readString()
{
  if (!mStream)
    return "";
  // Stream::readString takes no size and may write 255 bytes and a terminator, so this buffer must
  // not be made smaller.
  char* text = Con::getReturnBuffer(256);
  mStream->readString(text);
  return text;
}

const char* StreamObject::readLongString(S32 maxLength)
{
  if (!mStream)
    return "";
  // A string cannot be longer than what is left of the stream (after its 4-byte length), so a negative or
  // huge length asks for no more than that, and the result buffer stays the size of real data.
  U32 limit = maxLength < 0 ? U32_MAX : U32(maxLength);
  U32 left = MaxUnsizedLongString;
  // Only a stream that can position is asked for its size. With size 100 and position 20, 4 bytes
  // go to the length and 76 are left for text.
  if (mStream->hasCapability(Stream::StreamPosition)) {
    const U32 size = mStream->getStreamSize(), position = mStream->getPosition();
    left = size > position + 4 ? size - position - 4 : 0;
  }
  if (limit > left)
    limit = left;
  // The limit has been lowered by now, so adding 1 for the terminator cannot wrap to 0 even when
  // the script passed a negative length.
  char* text = Con::getReturnBuffer(limit + 1);
  // A stored length above the limit is not cut to fit: the stream sets IOError and the result is
  // empty.
  mStream->readLongString(limit, text);
  return text;
}

bool StreamObject::copyFrom(StreamObject* other)
{
  // Both wrappers need a stream, since either may have been set to null after creation.
  if (!mStream || !other || !other->mStream)
    return false;
  // A stream copied into itself would read what it has just written, forever.
  if (other->mStream == mStream)
    return false;
  return mStream->copyFrom(other->mStream);
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(StreamObject, getStatus, const char*, 2, 2, "() Gets the current status of the StreamObject")
{
  return object->getStatus();
}

ConsoleMethod(StreamObject, isEOS, bool, 2, 2, "() Test for end of stream")
{
  return object->isEOS();
}

ConsoleMethod(StreamObject, isEOF, bool, 2, 2, "() Test for end of file stream (identical to isEOS()")
{
  return object->isEOF();
}

ConsoleMethod(StreamObject, getPosition, S32, 2, 2, "()")
{
  return S32(object->getPosition());
}

// The two numbers are the least and most arguments accepted. They count two leading entries, so
// the script's own first argument is argv[2].
ConsoleMethod(StreamObject, setPosition, bool, 3, 3, "(newPosition) Resets the current stream position")
{
  // The cast turns a negative number into a large one, -1 into 4294967295, and the wrapped stream
  // decides whether to accept it.
  return object->setPosition(U32(Con::parseInt(argv[2])));
}

ConsoleMethod(StreamObject, getStreamSize, S32, 2, 2, "() Get the size of the stream")
{
  return S32(object->getStreamSize());
}

ConsoleMethod(StreamObject, readLine, const char*, 2, 2, "() Read the stream until '\\n' or EOS")
{
  return object->readLine();
}

ConsoleMethod(StreamObject, writeLine, void, 3, 3, "(line) Writes a line of text to the stream buffer")
{
  if (Stream* stream = object->getStream())
    stream->writeLine(reinterpret_cast<const U8*>(argv[2]));
}

ConsoleMethod(StreamObject, readSTString, const char*, 2, 3,
              "([caseSensitive = false]) Read a String and insert it into a StringTable")
{
  Stream* stream = object->getStream();
  if (!stream)
    return "";
  // argc is tested first, because argv[2] is present only when the script passed the optional
  // argument. The text is interned, so no return buffer is needed.
  return stream->readSTString(argc > 2 && Con::parseBool(argv[2]));
}

ConsoleMethod(StreamObject, readString, const char*, 2, 2, "() Reads a string from a stream buffer")
{
  return object->readString();
}

ConsoleMethod(StreamObject, readLongString, const char*, 3, 3,
              "(maxLength) Reads a string of provided length from the stream buffer.")
{
  return object->readLongString(Con::parseInt(argv[2]));
}

ConsoleMethod(StreamObject, writeLongString, void, 4, 4,
              "(maxLength, string) Writes a string to buffer or provided length")
{
  Stream* stream = object->getStream();
  const S32 maxLength = Con::parseInt(argv[2]);
  // A negative maximum is taken as 0, which writes a zero length and no text; cast directly, it
  // would become a huge limit.
  if (stream)
    stream->writeLongString(maxLength < 0 ? 0 : U32(maxLength), argv[3]);
}

ConsoleMethod(StreamObject, writeString, void, 3, 4, "(string, [maxLength = 255]) Write a string to the stream buffer")
{
  // The maximum is passed on unchecked because Stream::writeString itself holds it between 0 and
  // 255.
  if (Stream* stream = object->getStream())
    stream->writeString(argv[2], argc > 3 ? Con::parseInt(argv[3]) : 255);
}

ConsoleMethod(StreamObject, copyFrom, bool, 3, 3, "(StreamObject other) Copies stream contents from current position")
{
  StreamObject* other = nullptr;
  // A failed lookup gives the script the same false as a failed copy.
  if (!Sim::findObject(argv[2], other))
    return false;
  return object->copyFrom(other);
}
