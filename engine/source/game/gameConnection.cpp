/*
 * Carries a game connection from request to removal and tells the scripts about each stage. The
 * client writes its request, the server reads the fields in the same order and lets the script's
 * onConnectRequest decide last, and the accept returns the protocol version. Later endings meet in
 * mDisconnectReason: a handler stores the reason first, and onRemove then sends it to the peer or
 * hands it to onDrop. Script callbacks may delete the connection, so code that continues after one
 * has to check that the object is still there.
 */
#include "game/gameConnection.h"

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/netInterface.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(GameConnection);

namespace {

S32 gLagThreshold = 0;

// Holds an object pointer that reads as null once the connection is deleted, so nothing here has
// to clear it. Being a function static, it is constructed on the first call.
SimObjectPtr<GameConnection>& connectionToServer()
{
  static SimObjectPtr<GameConnection> connection;
  return connection;
}

/// The reason of a server end that its script deleted inside onConnectRequest: the request is refused with it
/// after the object is gone.
char gGameConnectionAdmissionRefusal[GameConnection::MaxReasonLength + 1];

// The caller owns the copy and frees it with delete[]. The text must not be null, since its length
// is taken straight away.
char* copyText(const char* text)
{
  const size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

} // namespace

GameConnection::GameConnection() = default;

GameConnection::~GameConnection()
{
  clearConnectArgs();
  delete[] mJoinPassword;
}

void GameConnection::initPersistFields()
{
  Parent::initPersistFields();
  Con::addVariable("Pref::Net::LagThreshold", TypeS32, &gLagThreshold);
}

GameConnection* GameConnection::getConnectionToServer()
{
  return connectionToServer();
}

bool GameConnection::onAdd()
{
  return Parent::onAdd();
}

void GameConnection::onRemove()
{
  // A connection whose scripts heard of it tells its peer and its script, also when the callback that told them
  // (onConnect, onConnectionAccepted) deletes it. A server end refused during the handshake was never connected:
  // the handshake answers its client. A client still waiting for the accept tells the server, which already
  // holds its end.
  const bool wasConnected = isEstablished();
  const bool awaitingAccept = isConnectionToServer() && mHandshakeState == AwaitingConnectResponse;
  if ((wasConnected && isNetworkConnection()) || (!wasConnected && awaitingAccept))
    sendDisconnect(mDisconnectReason);
  if (mInAdmission)
    std::snprintf(gGameConnectionAdmissionRefusal, sizeof(gGameConnectionAdmissionRefusal), "%s",
                  mDisconnectReason);
  // Only an established server end reports onDrop, so a request refused during admission does not
  // produce one.
  if (wasConnected && !isConnectionToServer()) {
    const char* argv[1] = {mDisconnectReason};
    callScript("onDrop", 1, argv);
  }
  Parent::onRemove();
}

const char* GameConnection::callScript(const char* method, U32 argc, const char* const* argv)
{
  // A missing method yields an empty string. For onConnectRequest that counts as consent, so a
  // server whose script does not define it admits everyone who passed the earlier checks.
  if (!isMethod(method))
    return "";
  // There is room for 19 pointers: the method name, the slot that stands before the arguments, and
  // 17 arguments. That fits the largest call, onConnectRequest with the address and 16 connect
  // arguments.
  const char* args[2 + MaxConnectArgs + 1];
  args[0] = method;
  args[1] = "";
  U32 count = 2;
  for (U32 i = 0; i < argc && count < sizeof(args) / sizeof(args[0]); i++)
    args[count++] = argv[i];
  return Con::execute(this, S32(count), args);
}

void GameConnection::clearConnectArgs()
{
  for (U32 i = 0; i < mConnectArgc; i++) {
    delete[] mConnectArgv[i];
    mConnectArgv[i] = nullptr;
  }
  // The count returns to 0 together with the pointers, so the function can be called repeatedly
  // and the array filled again from the start.
  mConnectArgc = 0;
}

void GameConnection::setJoinPassword(const char* password)
{
  delete[] mJoinPassword;
  mJoinPassword = copyText(password);
}

void GameConnection::setConnectArgs(U32 argc, const char** argv)
{
  // The new arguments replace the earlier set as a whole; they are not appended to it.
  clearConnectArgs();
  for (U32 i = 0; i < argc && i < MaxConnectArgs; i++)
    mConnectArgv[mConnectArgc++] = copyText(argv[i]);
}

void GameConnection::setDisconnectReason(const char* reason)
{
  // A null reason becomes empty text, and a long one is cut to 255 characters.
  std::snprintf(mDisconnectReason, sizeof(mDisconnectReason), "%s", reason ? reason : "");
}

// ---------------------------------------------------------------------------------------------------------------
// Admission

void GameConnection::writeConnectRequest(BitStream* stream)
{
  // The order of fields is a contract with readConnectRequest: the parent's data, game string,
  // current version, minimum version, password, argument count, arguments. A change on one side
  // needs the same change on the other.
  Parent::writeConnectRequest(stream);
  stream->writeString(GameString);
  stream->write(U32(CurrentProtocolVersion));
  stream->write(U32(MinRequiredProtocolVersion));
  // An unset password is still written, as empty text, so that the fields after it stay in place.
  stream->writeString(mJoinPassword ? mJoinPassword : "");
  stream->write(mConnectArgc);
  for (U32 i = 0; i < mConnectArgc; i++)
    stream->writeString(mConnectArgv[i]);
}

bool GameConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
  if (!Parent::readConnectRequest(stream, errorString))
    return false;
  char gameString[256];
  stream->readString(gameString);
  // Checked ahead of the versions, so a client of another game hears CHR_GAME and not a misleading
  // version error.
  if (!stream->isValid() || std::strcmp(gameString, GameString) != 0) {
    *errorString = "CHR_GAME";
    return false;
  }
  U32 currentVersion = 0;
  U32 minimumVersion = 0;
  char password[256];
  stream->read(currentVersion);
  stream->read(minimumVersion);
  stream->readString(password);
  if (!stream->isValid()) {
    *errorString = "CHR_INVALID";
    return false;
  }
  // The two version checks accept any overlap of ranges. With both constants at 12, a client at
  // version 11 gets CHR_PROTOCOL_LESS, one that demands at least 13 gets CHR_PROTOCOL_GREATER, and
  // one at 13 that still accepts 12 passes.
  if (currentVersion < MinRequiredProtocolVersion) {
    *errorString = "CHR_PROTOCOL_LESS";
    return false;
  }
  if (minimumVersion > CurrentProtocolVersion) {
    *errorString = "CHR_PROTOCOL_GREATER";
    return false;
  }
  mProtocolVersion = CurrentProtocolVersion;

  const char* serverPassword = Con::getVariable("Pref::Server::Password");
  // An empty server password turns the check off, whatever the client sent.
  if (serverPassword[0] && std::strcmp(serverPassword, password) != 0) {
    *errorString = "CHR_PASSWORD";
    return false;
  }

  U32 argc = 0;
  stream->read(argc);
  // The count comes from the peer and must be bounded before the loop, because mConnectArgv has
  // only 16 slots.
  if (!stream->isValid() || argc > MaxConnectArgs) {
    *errorString = "CR_INVALID_ARGS";
    return false;
  }
  clearConnectArgs();
  for (U32 i = 0; i < argc; i++) {
    char argument[256];
    stream->readString(argument);
    if (!stream->isValid()) {
      *errorString = "CR_INVALID_ARGS";
      return false;
    }
    // The count grows with each stored copy, so if a later argument fails to read,
    // clearConnectArgs still frees exactly those already taken.
    mConnectArgv[mConnectArgc++] = copyText(argument);
  }

  char address[256];
  Net::addressToString(getNetAddress(), address);
  const char* args[1 + MaxConnectArgs];
  // The script receives the origin first, then the client's arguments in the order they were sent.
  args[0] = isLocalConnection() ? "local" : address;
  for (U32 i = 0; i < mConnectArgc; i++)
    args[1 + i] = mConnectArgv[i];
  // The callback may delete this connection. Until alive has been checked afterwards, no member
  // may be touched; mInAdmission makes onRemove save the reason outside the object for that case.
  SimObjectPtr<GameConnection> alive(this);
  mInAdmission = true;
  const char* verdict = callScript("onConnectRequest", 1 + mConnectArgc, args);
  if (alive.isNull()) {
    // The script deleted the connection instead of returning a reason: a refusal with the delete's reason.
    *errorString = gGameConnectionAdmissionRefusal;
    return false;
  }
  mInAdmission = false;
  if (verdict && verdict[0]) {
    // The reason outlives this call: it is sent in the reject after the object is gone.
    static char reason[256];
    std::snprintf(reason, sizeof(reason), "%s", verdict);
    *errorString = reason;
    return false;
  }
  return true;
}

void GameConnection::writeConnectAccept(BitStream* stream)
{
  Parent::writeConnectAccept(stream);
  stream->write(mProtocolVersion);
}

bool GameConnection::readConnectAccept(BitStream* stream, const char** errorString)
{
  if (!Parent::readConnectAccept(stream, errorString))
    return false;
  U32 version = 0;
  stream->read(version);
  // The client wants an exact match here, unlike the range check on the server.
  if (!stream->isValid() || version != CurrentProtocolVersion) {
    *errorString = "CHR_PROTOCOL";
    return false;
  }
  mProtocolVersion = version;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Life of the connection

void GameConnection::onConnectionEstablished(bool isInitiator)
{
  setSendingEvents(true);
  setTranslatesStrings(true);
  // Ghosts travel from the server to the client only.
  if (isInitiator)
    enableGhostReceiving();
  else
    enableGhostSending();
  if (isInitiator) {
    setTypeFlag(ConnectionToServer);
    // Recorded before the callback, so that onConnectionAccepted can already find the connection
    // through getServerConnection.
    connectionToServer() = this;
    Con::printf("Connection established %d", S32(getId()));
    callScript("onConnectionAccepted");
  } else {
    // The client joins the group before onConnect runs, so a script that walks the group there
    // finds the newcomer too.
    if (SimGroup* clients = Sim::getClientGroup())
      clients->addObject(this);
    // Kept as the last step because the script may delete the connection in it, and nothing after
    // it uses the object.
    callScript("onConnect", mConnectArgc, const_cast<const char* const*>(mConnectArgv));
  }
}

void GameConnection::onTimedOut()
{
  if (isConnectionToServer()) {
    Con::printf("Connection to server timed out");
    callScript("onConnectionTimedOut");
  } else {
    if (isAwaitingFirstPacket())
      Con::printf("Client %d timed out: nothing came after its accept.", S32(getId()));
    else
      Con::printf("Client %d timed out.", S32(getId()));
    // Only stored here; the script receives it as the argument of onDrop when the connection is
    // removed.
    setDisconnectReason("TimedOut");
  }
}

void GameConnection::onConnectTimedOut()
{
  callScript("onConnectRequestTimedOut");
}

void GameConnection::onDisconnect(const char* reason)
{
  if (isConnectionToServer()) {
    Con::printf("Connection with server lost.");
    const char* argv[1] = {reason};
    callScript("onConnectionDropped", 1, argv);
  } else {
    Con::printf("Client %d disconnected.", S32(getId()));
    // Kept for onRemove, which passes it to onDrop.
    setDisconnectReason(reason);
  }
}

void GameConnection::onConnectionRejected(const char* reason)
{
  const char* argv[1] = {reason};
  callScript("onConnectRequestRejected", 1, argv);
}

// Shares the callback of a rejected request, so a script handles both kinds of failed start in one
// place.
void GameConnection::onStartupError(const char* errorString)
{
  const char* argv[1] = {errorString};
  callScript("onConnectRequestRejected", 1, argv);
}

void GameConnection::onPacketError(const char* error)
{
  // A copy on the stack stays valid throughout the callback, even if the script's actions free the
  // buffer that error points to.
  char text[LastErrorSize];
  std::snprintf(text, sizeof(text), "%s", error);
  if (isConnectionToServer()) {
    Con::printf("Connection error: %s.", text);
    const char* argv[1] = {text};
    SimObjectPtr<GameConnection> alive(this);
    callScript("onConnectionError", 1, argv);
    // If the script has already deleted the connection, going on to deleteObject would use a freed
    // object.
    if (alive.isNull())
      return;
  } else {
    Con::printf("Client %d packet error: %s.", S32(getId()), text);
    // The peer is told only this general reason; the detailed text stays in the server's console.
    setDisconnectReason("Packet Error.");
  }
  deleteObject();
}

void GameConnection::onSendBoundPassed(const char* reason, const char* explanation)
{
  // The reason goes to the peer in the goodbye that the deletion after this sends.
  setDisconnectReason(reason);
  if (isConnectionToServer()) {
    Con::printf("Connection to server dropped: %s.", explanation);
    const char* argv[1] = {mDisconnectReason};
    callScript("onConnectionDropped", 1, argv);
  } else {
    Con::printf("Client %d dropped: %s.", S32(getId()), explanation);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Packets: strings in one packet are compressed against the previous one, starting afresh in every packet.

void GameConnection::writePacket(BitStream* stream, PacketNotify* notify)
{
  // Both ends must begin each packet with the same empty string, since a prefix is resolved
  // against the string before it. The buffer is detached afterwards so the stream keeps no pointer
  // into this object.
  mStringBuffer[0] = 0;
  stream->setStringBuffer(mStringBuffer);
  Parent::writePacket(stream, notify);
  stream->setStringBuffer(nullptr);
}

void GameConnection::readPacket(BitStream* stream)
{
  // Mirrors writePacket: text left from an earlier packet would give the first string a prefix
  // that the sender never meant.
  mStringBuffer[0] = 0;
  stream->setStringBuffer(mStringBuffer);
  Parent::readPacket(stream);
  stream->setStringBuffer(nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GameConnection, setJoinPassword, void, 3, 3, "(string password)")
{
  object->setJoinPassword(argv[2]);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 17, "(string name, ...)")
{
  // The first two entries are the method name and the object, so a call with three arguments
  // arrives with argc 5 and passes on 3.
  object->setConnectArgs(U32(argc - 2), argv + 2);
}

ConsoleMethod(GameConnection, delete, void, 2, 3, "([string reason])")
{
  // The reason has to be in place before deleteObject, because onRemove reads it. Without an
  // argument, a reason set earlier remains.
  if (argc == 3)
    object->setDisconnectReason(argv[2]);
  object->deleteObject();
}

ConsoleMethod(GameConnection, activateGhosting, void, 2, 2, "() Sends the ghost-always objects, then ghosts")
{
  object->activateGhosting();
}

ConsoleMethod(GameConnection, resetGhosting, void, 2, 2, "() Stops ghosting; the client deletes its ghosts")
{
  object->resetGhosting();
}

ConsoleMethod(GameConnection, getServerConnection, S32, 2, 2, "()")
{
  if (GameConnection* connection = GameConnection::getConnectionToServer())
    return S32(connection->getId());
  Con::printf("GameConnection::getServerConnection - no connection available.");
  return -1;
}

// Registered twice by name over the years; the console keeps the later registration, and its usage text.
ConsoleFunction(purgeResources, void, 1, 1, "() Purge resources from the resource manager.")
{
  if (ResManager* manager = ResManager::get())
    manager->purge();
}
