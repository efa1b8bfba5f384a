// StreamObject: a script's handle on a stream the engine made (its status, position, lines and strings).
#pragma once

#include "console/simBase.h"

class Stream;

class StreamObject : public SimObject
{
  typedef SimObject Parent;

public:
  explicit StreamObject(Stream* stream = nullptr);
  ~StreamObject() override;

  DECLARE_CONOBJECT(StreamObject);

  /// A StreamObject wraps a stream from the start; a bare one (made by a script) is refused.
  bool onAdd() override;

  Stream* getStream() const { return mStream; }
  /// The stream it wraps from now on (not owned), or null.
  void setStream(Stream* stream) { mStream = stream; }

  const char* getStatus();
  bool isEOS();
  bool isEOF() { return isEOS(); }
  U32 getPosition();
  bool setPosition(U32 position);
  U32 getStreamSize();
  const char* readLine();
  const char* readString();
  /// At most maxLength characters; a negative or larger length is held to what the stream still holds.
  const char* readLongString(S32 maxLength);
  bool copyFrom(StreamObject* other);

protected:
  Stream* mStream;
};
