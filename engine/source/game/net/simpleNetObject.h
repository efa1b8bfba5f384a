// A test ghost: a ghostable, scope-always object whose only state is a text, printed by every ghost when it
// arrives or changes (script method setMessage on the server's object).
#pragma once

#include "sim/netObject.h"

class SimpleNetObject : public NetObject
{
  typedef NetObject Parent;

public:
  enum : U32
  {
    MessageMask = 1 << 0,
    MaxMessageLength = 255,
  };

  SimpleNetObject();
  DECLARE_CONOBJECT(SimpleNetObject);

  U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* connection, BitStream* stream) override;
  void setMessage(const char* message);
  const char* getMessage() const { return mMessage; }

private:
  char mMessage[MaxMessageLength + 1];
};
