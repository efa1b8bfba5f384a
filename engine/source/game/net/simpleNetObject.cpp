/*
 * Replicates one text from an object to its ghosts: setMessage() marks the state dirty,
 * packUpdate() writes the text and unpackUpdate() stores and prints it.
 */
#include "game/net/simpleNetObject.h"

#include "console/console.h"
#include "core/bitStream.h"

#include <cstdio>

IMPLEMENT_CO_NETOBJECT_V1(SimpleNetObject);

SimpleNetObject::SimpleNetObject()
{
  std::snprintf(mMessage, sizeof(mMessage), "%s", "Hello World!");
  mNetFlags |= Ghostable | ScopeAlways;
}

U32 SimpleNetObject::packUpdate(NetConnection*, U32, BitStream* stream)
{
  stream->writeString(mMessage, MaxMessageLength);
  // No state bits are left over for a later update.
  return 0;
}

void SimpleNetObject::unpackUpdate(NetConnection*, BitStream* stream)
{
  char text[MaxMessageLength + 1];
  stream->readString(text);
  // After a failed read the ghost keeps its previous text and prints nothing.
  if (!stream->isValid())
    return;
  std::snprintf(mMessage, sizeof(mMessage), "%s", text);
  Con::printf("Got message: %s", mMessage);
}

void SimpleNetObject::setMessage(const char* message)
{
  setDirtyBits(MessageMask);
  std::snprintf(mMessage, sizeof(mMessage), "%s", message ? message : "");
}

ConsoleMethod(SimpleNetObject, setMessage, void, 3, 3, "(string msg) Changes the text every ghost shows")
{
  object->setMessage(argv[2]);
}
