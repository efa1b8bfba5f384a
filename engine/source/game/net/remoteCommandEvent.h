// Remote commands: a client's commandToServer runs the server's script function "serverCmd" + name with the
// client's connection first; a server's commandToClient runs the client's "clientCmd" + name. The command name is
// a tag and tagged arguments travel as slots of the connection's string table, expanded on arrival.
#pragma once

#include "sim/netEvent.h"
#include "sim/netStringTable.h"

class RemoteCommandEvent : public NetEvent
{
  typedef NetEvent Parent;

public:
  enum : U32
  {
    MaxRemoteCommandArgs = 21,
    CommandArgsBits = 5,
    /// Longest function name called ("serverCmd" or "clientCmd" and the command name).
    MaxFunctionNameLength = 255,
  };

  DECLARE_CONOBJECT(RemoteCommandEvent);
  RemoteCommandEvent() = default;
  /// Arguments as sent on connection: tags become its string table's slots (prepare them first).
  RemoteCommandEvent(NetConnection* connection, S32 argc, const char** argv);
  ~RemoteCommandEvent() override;
  RemoteCommandEvent(const RemoteCommandEvent&) = delete;
  RemoteCommandEvent& operator=(const RemoteCommandEvent&) = delete;

  void pack(NetConnection* connection, BitStream* stream) override;
  void unpack(NetConnection* connection, BitStream* stream) override;
  void process(NetConnection* connection) override;

  /// Sends a command: argv[0] must be a tag; trailing empty arguments are not sent. Nothing is sent on a
  /// connection without a string table.
  static void sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv);

private:
  void setArgument(U32 index, const char* text);

  S32 mArgc = 0;
  char* mArgv[MaxRemoteCommandArgs] = {};
  NetStringHandle mTagv[MaxRemoteCommandArgs];
  /// Received arguments that came as tags (bit per argument).
  U32 mTagMask = 0;
};
