// The connection games use between a client and a server: admission by game string, protocol version, join
// password and connect arguments with a script veto, and script callbacks for every way a connection starts and
// ends. The handshake may create the server side (canRemoteCreate is true).
#pragma once

#include "sim/netConnection.h"

class GameConnection : public NetConnection
{
  typedef NetConnection Parent;

public:
  enum : U32
  {
    CurrentProtocolVersion = 12,
    MinRequiredProtocolVersion = 12,
    MaxConnectArgs = 16,
    MaxReasonLength = 255,
  };
  static constexpr const char* GameString = "Vorantcore Demo";

  GameConnection();
  ~GameConnection() override;
  DECLARE_CONOBJECT(GameConnection);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;

  bool canRemoteCreate() override { return true; }
  void onTimedOut() override;
  void onConnectTimedOut() override;
  void onDisconnect(const char* reason) override;
  void onConnectionRejected(const char* reason) override;
  void onConnectionEstablished(bool isInitiator) override;
  void onStartupError(const char* errorString) override;
  void writeConnectRequest(BitStream* stream) override;
  bool readConnectRequest(BitStream* stream, const char** errorString) override;
  void writeConnectAccept(BitStream* stream) override;
  bool readConnectAccept(BitStream* stream, const char** errorString) override;
  void readPacket(BitStream* stream) override;
  void writePacket(BitStream* stream, PacketNotify* notify) override;
  void onPacketError(const char* error) override;
  /// Dropped for what waits for the peer: both scripts hear the reason, the server's in "onDrop", the client's
  /// in "onConnectionDropped" (its own end's, and the server's through the goodbye).
  void onSendBoundPassed(const char* reason, const char* explanation) override;

  void setJoinPassword(const char* password);
  /// Up to 16 arguments; more are ignored.
  void setConnectArgs(U32 argc, const char** argv);
  void setDisconnectReason(const char* reason);
  const char* getDisconnectReason() const { return mDisconnectReason; }
  U32 getProtocolVersion() const { return mProtocolVersion; }

  /// The client's connection to its server, once established (null otherwise).
  static GameConnection* getConnectionToServer();

protected:
  /// Calls a script method of this connection with the given arguments (when the namespace has it).
  const char* callScript(const char* method, U32 argc = 0, const char* const* argv = nullptr);
  void clearConnectArgs();

  U32 mProtocolVersion = 0;
  char mDisconnectReason[MaxReasonLength + 1] = {};
  U32 mConnectArgc = 0;
  char* mConnectArgv[MaxConnectArgs] = {};
  char* mJoinPassword = nullptr;
  /// Set while onConnectRequest runs.
  bool mInAdmission = false;
  /// The last string of the packet being read or written, for prefix compression.
  char mStringBuffer[256] = {};
};
