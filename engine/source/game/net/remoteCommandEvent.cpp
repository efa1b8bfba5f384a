/*
 * Carries a script call from one end of a connection to the other and offers the script functions
 * for tagged strings. sendRemoteCommand checks and trims the arguments, prepares their tags on the
 * connection and only then builds the event, whose constructor replaces each tag by its slot
 * number. pack and unpack move the arguments as text, and unpack notes in mTagMask which ones came
 * as tags. process turns those slots back into text, forms the function name and runs it. The
 * argument copies belong to the event and are replaced only through setArgument.
 */
#include "game/net/remoteCommandEvent.h"

#include "console/console.h"
#include "console/simBase.h"
#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "sim/connectionStringTable.h"
#include "sim/netConnection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CO_NETEVENT_V1(RemoteCommandEvent);

namespace {

char* copyText(const char* text)
{
  const size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

U32 tagId(const char* text)
{
  // Skips the first byte, so text must not be empty; the constructor calls this only after finding
  // a 1 there.
  return U32(std::strtoul(text + 1, nullptr, 10));
}

} // namespace

RemoteCommandEvent::RemoteCommandEvent(NetConnection* connection, S32 argc, const char** argv)
{
  mArgc = argc < 0 ? 0 : argc > S32(MaxRemoteCommandArgs) ? S32(MaxRemoteCommandArgs) : argc;
  ConnectionStringTable* table = connection ? connection->getStringTable() : nullptr;
  for (S32 i = 0; i < mArgc; i++) {
    const char* text = argv[i] ? argv[i] : "";
    if (text[0] != 1) {
      setArgument(U32(i), text);
      continue;
    }
    mTagv[i] = NetStringHandle::fromId(tagId(text));
    if (mTagv[i].isNull() || !table) {
      // A tag of no known text, or one this connection cannot translate, goes as an empty argument.
      setArgument(U32(i), "");
      continue;
    }
    char slot[16];
    std::snprintf(slot, sizeof(slot), "%c%u", 1, table->findSlot(mTagv[i]));
    setArgument(U32(i), slot);
  }
}

RemoteCommandEvent::~RemoteCommandEvent()
{
  for (char* argument : mArgv)
    delete[] argument;
}

void RemoteCommandEvent::setArgument(U32 index, const char* text)
{
  // The old copy is freed before text is read, so text must not point into the argument being
  // replaced. delete[] of null does nothing, so a first use needs no check.
  delete[] mArgv[index];
  mArgv[index] = copyText(text);
}

void RemoteCommandEvent::pack(NetConnection*, BitStream* stream)
{
  stream->writeInt(mArgc, CommandArgsBits);
  for (S32 i = 0; i < mArgc; i++)
    NetConnection::writeArgument(stream, mArgv[i]);
}

void RemoteCommandEvent::unpack(NetConnection*, BitStream* stream)
{
  const S32 argc = stream->readInt(CommandArgsBits);
  // Five bits can carry 0 to 31 but the arrays hold 21 entries, so a count of 22 or more must stop
  // here. mArgc then stays as it was, and on a fresh event its 0 makes process return at once.
  if (argc < 1 || argc > S32(MaxRemoteCommandArgs)) {
    NetConnection::setLastError("Invalid packet.");
    return;
  }
  char buffer[NetConnection::ArgumentBufferSize];
  mTagMask = 0;
  for (S32 i = 0; i < argc; i++) {
    if (NetConnection::readArgument(stream, buffer) == NetConnection::ArgTag)
      mTagMask |= 1u << i;
    setArgument(U32(i), buffer);
    mArgc = i + 1;
  }
  // The command itself is always a tag.
  if (!stream->isValid() || !(mTagMask & 1u))
    NetConnection::setLastError("Invalid packet.");
}

void RemoteCommandEvent::process(NetConnection* connection)
{
  if (mArgc < 1)
    return;
  ConnectionStringTable* table = connection->getStringTable();
  // Last to first, so that a tag using %1.. sees the arguments after it already expanded.
  char buffer[NetConnection::ArgumentBufferSize];
  for (S32 i = mArgc - 1; i >= 0; i--) {
    if (!(mTagMask & (1u << i)))
      continue;
    const U32 slot = U32(std::strtoul(mArgv[i] + 1, nullptr, 10));
    const NetStringHandle string = table ? table->getRemoteString(slot) : NetStringHandle();
    // Count and pointer both start at the tag itself: with 4 arguments, the tag at index 1 is
    // given 3 entries, itself and the two after it.
    NetStringTable::expandTag(string.getIndex(), buffer, sizeof(buffer), U32(mArgc - i),
                              const_cast<const char* const*>(mArgv + i));
    setArgument(U32(i), buffer);
  }

  // The name follows the expanded tag's first blank; a tag whose text is empty or only blanks names no command
  // (it would reach the bare "serverCmd" or "clientCmd") and is as malformed as a tag with no text at all.
  const char* blank = std::strchr(mArgv[0], ' ');
  if (!blank || blank[1 + std::strspn(blank + 1, " \t\r\n")] == 0) {
    NetConnection::setLastError("Invalid packet.");
    return;
  }
  // A connection that leads to a server means this end is the client. The name Foo then runs
  // clientCmdFoo, otherwise serverCmdFoo.
  const bool toClient = connection->isConnectionToServer();
  char function[MaxFunctionNameLength + 1];
  const int length = std::snprintf(function, sizeof(function), "%s%s", toClient ? "clientCmd" : "serverCmd",
                                   blank + 1);
  // snprintf returns the full length even when it cuts the text, so 256 or more means a shortened
  // name, which could match a different function.
  if (length < 0 || length > S32(MaxFunctionNameLength)) {
    Con::warnf("Remote command ignored: its name is longer than %u characters.", U32(MaxFunctionNameLength));
    return;
  }
  // Peers choose these names: look them up without adding them to the string table.
  if (!Con::isFunction(function)) {
    Con::warnf(ConsoleLogEntry::Script, "%s: Unknown command.", function);
    return;
  }

  // One entry more than the event holds: the function name replaces the command tag and the server
  // side adds the client's id, so at most 1 + 1 + 20 = 22 are used.
  const char* argv[MaxRemoteCommandArgs + 1];
  S32 argc = 0;
  argv[argc++] = function;
  char id[16];
  if (!toClient) {
    std::snprintf(id, sizeof(id), "%d", S32(connection->getId()));
    argv[argc++] = id;
  }
  for (S32 i = 1; i < mArgc; i++)
    argv[argc++] = mArgv[i];
  // The script may delete the connection; nothing of it is used afterwards.
  Con::execute(argc, argv);
}

void RemoteCommandEvent::sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv)
{
  if (argc < 1 || !argv[0] || argv[0][0] != 1) {
    Con::errorf("Remote Command Error - command must be a tag.");
    return;
  }
  if (argc > S32(MaxRemoteCommandArgs))
    argc = S32(MaxRemoteCommandArgs);
  // Stops at 1 so that the command stays. Only the tail is trimmed: a command followed by "", "b",
  // "" goes out as three arguments, since dropping a middle one would shift the rest.
  while (argc > 1 && (!argv[argc - 1] || !argv[argc - 1][0]))
    argc--;
  if (!connection->translatesStrings())
    return;
  // Must come before the event is built, because its constructor asks the string table for each
  // tag's slot.
  for (S32 i = 0; i < argc; i++)
    connection->prepareTagForSend(argv[i]);
  connection->postNetEvent(new RemoteCommandEvent(connection, argc, argv));
}

// ---------------------------------------------------------------------------------------------------------------
// Script functions

namespace {

char* returnText(const char* text)
{
  const size_t length = std::strlen(text);
  char* ret = Con::getReturnBuffer(U32(length + 1));
  std::memcpy(ret, text, length + 1);
  return ret;
}

/// The id a tag names (the number after its first byte), or the number itself.
U32 idOfTag(const char* text)
{
  return U32(std::strtoul(text[0] == 1 ? text + 1 : text, nullptr, 10));
}

} // namespace

ConsoleFunctionGroupBegin(Net, "Functions for use with the network; tagged strings and remote commands.");

ConsoleFunction(commandToServer, void, 2, 21, "(string func, ...) Calls serverCmd<func> on the server.")
{
  if (GameConnection* connection = GameConnection::getConnectionToServer())
    RemoteCommandEvent::sendRemoteCommand(connection, argc - 1, argv + 1);
}

ConsoleFunction(commandToClient, void, 3, 22,
                "(NetConnection client, string func, ...) Calls clientCmd<func> on the client.")
{
  // The cast gives null both for an unknown object and for one that is not a connection; either is
  // ignored without a message.
  NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[1]));
  if (!connection)
    return;
  RemoteCommandEvent::sendRemoteCommand(connection, argc - 2, argv + 2);
}

ConsoleFunction(addTaggedString, const char*, 2, 2, "(string text) The tag of text, kept until removed.")
{
  NetStringHandle string(argv[1]);
  // The local handle ends with this function; the script reference is what keeps the text
  // afterwards.
  NetStringTable::addScriptReference(string.getIndex());
  char* ret = Con::getReturnBuffer(16);
  std::snprintf(ret, 16, "%c%u", 1, string.getIndex());
  return ret;
}

ConsoleFunction(removeTaggedString, void, 2, 2, "(tag) Drops the reference addTaggedString took.")
{
  NetStringTable::dropReference(U32(std::strtoul(argv[1][0] ? argv[1] + 1 : argv[1], nullptr, 10)), true);
}

ConsoleFunction(getTaggedString, const char*, 2, 2, "(tag) The text of a tag.")
{
  const char* text = NetStringTable::getText(idOfTag(argv[1]));
  return text ? returnText(text) : "";
}

ConsoleFunction(buildTaggedString, const char*, 2, 11,
                "(tag format, ...) The format's text with %1..%9 replaced by the arguments.")
{
  const char* format = NetStringTable::getText(idOfTag(argv[1]));
  enum { ResultSize = 512 };
  char* ret = Con::getReturnBuffer(ResultSize);
  U32 pos = 0;
  // pos stops at 511 so that the terminator still fits in the 512 bytes.
  for (const char* walk = format ? format : ""; *walk && pos + 1 < ResultSize;) {
    if (walk[0] == '%' && walk[1] >= '1' && walk[1] <= '9') {
      // %1 means argv[2], since argv[0] is the function and argv[1] the format: '1' - '0' + 1 = 2.
      // A marker without an argument ends the text there.
      const S32 index = walk[1] - '0' + 1;
      if (index >= argc)
        break;
      for (const char* arg = argv[index]; *arg && pos + 1 < ResultSize;)
        ret[pos++] = *arg++;
      walk += 2;
    } else {
      ret[pos++] = *walk++;
    }
  }
  ret[pos] = 0;
  return ret;
}

ConsoleFunctionGroupEnd(Net);
