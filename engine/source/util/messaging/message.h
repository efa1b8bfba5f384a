// Message: a reference-counted object that travels through message queues as a whole. The dispatcher holds a
// reference while it offers the message to listeners; when the last reference goes the message goes too.
#pragma once

#include "console/simBase.h"

class Message : public SimObject
{
  typedef SimObject Parent;

public:
  Message();
  DECLARE_CONOBJECT(Message);

  bool onAdd() override;
  void onRemove() override;

  void addReference() { mRefCount++; }
  /// Drops one reference; at 0 (or below) the message is deleted: through the object system when registered,
  /// directly otherwise. The message must not be used after the call that deletes it.
  void freeReference();
  S32 getRefCount() const { return mRefCount; }

  /// The script class name when one is set, else the engine class name.
  const char* getType();

private:
  S32 mRefCount = 0;
};
