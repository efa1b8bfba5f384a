/*
 * Sends a short text to the other end of a connection: msg posts the event, pack() writes the
 * text, unpack() stores what arrived and process() prints it. Each event owns its heap copy and
 * frees it in the destructor.
 */
#include "game/net/simpleMessageEvent.h"

#include "console/console.h"
#include "console/simBase.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"

#include <cstring>

IMPLEMENT_CO_NETEVENT_V1(SimpleMessageEvent);

namespace {

char* copyMessage(const char* text)
{
  const size_t length = text ? std::strlen(text) : 0;
  // At most 255 bytes are kept, plus the terminator: a 300-byte text loses its last 45.
  const size_t kept = length > 255 ? 255 : length;
  char* copy = new char[kept + 1];
  if (kept)
    std::memcpy(copy, text, kept);
  copy[kept] = 0;
  return copy;
}

} // namespace

SimpleMessageEvent::SimpleMessageEvent(const char* message)
{
  if (message)
    mMessage = copyMessage(message);
}

SimpleMessageEvent::~SimpleMessageEvent()
{
  delete[] mMessage;
}

void SimpleMessageEvent::pack(NetConnection*, BitStream* stream)
{
  stream->writeString(mMessage ? mMessage : "");
}

void SimpleMessageEvent::write(NetConnection* connection, BitStream* stream)
{
  pack(connection, stream);
}

void SimpleMessageEvent::unpack(NetConnection*, BitStream* stream)
{
  char text[256];
  stream->readString(text);
  delete[] mMessage;
  // A failed read leaves an empty message, so the unfilled buffer is not used.
  mMessage = copyMessage(stream->isValid() ? text : "");
}

void SimpleMessageEvent::process(NetConnection*)
{
  Con::printf("RMSG %d  %s", mSourceId, mMessage ? mMessage : "");
}

ConsoleFunction(msg, void, 3, 3, "(NetConnection id, string message)")
{
  NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[1]));
  // An unknown id and an object of another class both end here as null.
  if (!connection)
    return;
  connection->postNetEvent(new SimpleMessageEvent(argv[2]));
}
