// The socket layer: the engine's only contact with the system's sockets.
//
// Datagrams use one UDP port that the main loop polls every pass (Net::process), each datagram posted as a
// PacketReceiveEvent. Stream sockets are non-blocking. Those opened by openListenPort and openConnectTo are
// watched: each pass the platform step (Net::processNotifications) reports accepted connections, connection
// results, received bytes and closes as SocketAcceptEvent, SocketNotifyEvent and SocketReceiveEvent records.
// Host names of outgoing stream connections are looked up on a worker thread; address texts for datagrams are
// resolved at once. Listening, connecting and sending on stream sockets go through the journal, so a played
// journal sees the same results.
//
// A NetSocket is a handle of this layer, not a system descriptor: handles are never reused while the process
// runs, so a record still queued for a closed socket can never reach a newer one. Closing a socket also drops
// the records of it that wait in the game's queue.
#pragma once

#include "platform/event.h"
#include "platform/types.h"

typedef S32 NetSocket;
constexpr NetSocket InvalidSocket = -1;

namespace Net {

/// Results of socket calls. Every system error other than would-block is UnknownError.
enum Error
{
  NoError = 0,
  WrongProtocolType = 1,
  InvalidPacketProtocol = 2,
  WouldBlock = 3,
  NotASocket = 4,
  UnknownError = 5,
};

/// The state reported by a SocketNotifyEvent.
enum SocketState
{
  DNSResolved = 0,
  DNSFailed = 1,
  Connected = 2,
  ConnectFailed = 3,
  Disconnected = 4,
};

enum : U32
{
  DefaultPort = 28000,
  /// Largest datagram, and largest block of one SocketReceiveEvent.
  MaxPacketSize = 1500,
};

// ---- Start and stop --------------------------------------------------------------------------------------------
/// Ignores SIGPIPE (a write to a closed connection must be an error, not the end of the process). True.
bool init();
/// Cancels and waits for every pending look-up, closes every socket and the datagram port.
void shutdown();

// ---- Datagrams -------------------------------------------------------------------------------------------------
/// Opens the datagram port (closing an open one): bound as bind() binds, 32768-byte buffers, broadcast on,
/// non-blocking. Logs "UDP initialized on port %d", or "Unable to initialize UDP - error %d" and false.
bool openPort(S32 port);
void closePort();
/// Whether the datagram port is open.
bool isPortOpen();
/// Posts each waiting datagram (at most a fixed number per pass, so a flood cannot hold the main loop).
void process();
/// Sends one datagram from the datagram port. Nothing (and NoError) during journal playback.
Error sendto(const NetAddress* address, const U8* data, S32 size);

// ---- Stream sockets --------------------------------------------------------------------------------------------
/// A new TCP socket (close-on-exec), or InvalidSocket.
NetSocket openSocket();
/// NotASocket for InvalidSocket or a handle that is not open. The handle ends at once; bytes a connected
/// non-blocking stream still keeps for its peer go on being sent by the socket step (and what the peer sends is
/// dropped) until they have gone, the connection fails or the peer takes nothing for 30 s, and only then is the
/// connection closed.
Error closeSocket(NetSocket socket);
/// Binds to the port on the address in "Pref::Net::BindAddress": empty binds to every address ("Binding server
/// port to default IP"), a dotted quad to that one ("Binding server port to %s"), anything else warns
/// "inet_addr() failed for %s while binding!" and binds to every address. With loopbackByDefault (the remote
/// console and debugger) an empty or unusable preference binds to 127.0.0.1 instead. Stream sockets reuse
/// their address at once (SO_REUSEADDR), so a restarted server can listen again.
Error bind(NetSocket socket, U16 port, bool loopbackByDefault = false);
Error listen(NetSocket socket, S32 backlog);
/// The new connection (close-on-exec, not watched) and the peer's address; InvalidSocket when none waits.
NetSocket accept(NetSocket acceptSocket, NetAddress* remoteAddress);
Error connect(NetSocket socket, const NetAddress* address);
Error setBufferSize(NetSocket socket, S32 bufferSize);
Error setBroadcast(NetSocket socket, bool broadcastEnable);
Error setBlocking(NetSocket socket, bool blockingIO);
/// Bytes one stream socket keeps for a peer that reads slowly. A few megabytes sent at once (a level, a saved
/// game, a long answer) to a player on a slow line must go through; a peer 16 MB behind has stopped reading, and
/// keeping more would let a few stalled peers take a server's memory (256 of them hold 4 GB at this bound).
constexpr U32 MaxUnsentBytes = 16u << 20;

/// Sends all of the bytes: what the connection does not take at once is kept and sent in later passes
/// (Net::processNotifications, flushPendingSends and the next send), in order; a connection still being looked
/// up or made keeps it all until it is connected. UnknownError when the connection has failed or the bytes would
/// leave more than MaxUnsentBytes waiting: the stream then ends, so that no later send can reach the peer after
/// a hole. The peer reads what went before, then the end; every later send fails; a watched connection that
/// overflowed reports Disconnected (a broken one reports it through the receive step as ever).
Error send(NetSocket socket, const U8* buffer, S32 bufferSize);
/// Bytes kept for the socket that the system has not taken yet (0 for an unknown socket).
U32 getUnsentBytes(NetSocket socket);
/// Receives what is there without waiting: WouldBlock when nothing is; NoError with 0 bytes when the peer
/// has closed the connection.
Error recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead);
/// The local address and port the socket is bound to (the port the system picked for port 0).
bool getSocketAddress(NetSocket socket, NetAddress* address);

/// A watched listening socket (backlog 4) reporting accepted connections. During journal playback the socket
/// recorded in the journal; while recording, the result is written to it.
NetSocket openListenPort(U16 port);
/// Starts a connection to "[ip:]host[:port]" (default port 28000) and watches it. Host names are looked up on
/// a worker thread (DNSResolved or DNSFailed follows), dotted quads are connected at once. InvalidSocket for
/// IPX and broadcast addresses and for failures. Journaled as openListenPort.
NetSocket openConnectTo(const char* addressString);
/// Closes a socket from openConnectTo, cancelling its look-up (no notification follows). Nothing in playback.
void closeConnectTo(NetSocket socket);
/// send() through the journal: in playback the recorded result, while recording the result is written.
Error sendtoSocket(NetSocket socket, const U8* buffer, S32 bufferSize);

/// The per-pass step of the watched sockets (called by the platform step): finished look-ups, accepted
/// connections, connection results, received bytes (a bounded amount per socket and pass) and closes become
/// event records; unsent bytes are sent as the connections take them.
void processNotifications();
/// Stops (true) or resumes (false) reading a watched connection: while paused it is neither read nor watched for
/// bytes by the passes, so what its peer sends waits in the system, whose window then holds the peer back; its
/// close is reported once it is read again. For an owner that has more of the connection's bytes in hand than it
/// will handle this pass. Unsent bytes still go out. Nothing for an unknown socket.
void setReceivePaused(NetSocket socket, bool paused);
/// Sends what waits on every socket as far as the connections take it, without waiting (for loops that hold
/// the main loop, as the debugger does while the program is stopped).
void flushPendingSends();
/// Look-ups started and not yet finished or cleaned up (tests).
U32 getPendingLookupCount();

// ---- Goodbyes for a forced end ---------------------------------------------------------------------------------
// A process ended at once (a second quit signal while it shuts down, see Platform::installQuitSignalHandlers) runs
// no more engine code, so its connections cannot say goodbye as they are deleted. Each keeps its goodbye datagram
// here while it lasts instead, ready for the forced end to send from the datagram port.

/// Room for this many goodbyes (a server's connections and more), of up to MaxFarewellSize bytes each.
constexpr U32 MaxFarewells = 1024;
constexpr U32 MaxFarewellSize = 64;
/// Keeps a goodbye to send to the address on a forced end. A handle for removeFarewell; 0 when the datagram is too
/// long, when every place is taken, and during journal playback (which sends nothing). Main thread.
U32 addFarewell(const NetAddress* to, const U8* data, U32 size);
/// Forgets a goodbye (0 is no goodbye). Main thread.
void removeFarewell(U32 handle);
/// Sends every goodbye kept, from the datagram port if it is open; only system calls, so a signal handler on any
/// thread may call it. A goodbye being added or removed at that moment is passed over.
void sendFarewells();
/// Goodbyes kept (tests).
U32 getFarewellCount();

// ---- Addresses -------------------------------------------------------------------------------------------------
/// "[ip:]host[:port]" with host "broadcast", a dotted quad or a name looked up now; or an "ipx:" form.
bool stringToAddress(const char* addressString, NetAddress* address);
/// "IP:%d.%d.%d.%d:%d", "IP:Broadcast:%d" or the IPX form. out holds 256 bytes.
void addressToString(const NetAddress* address, char out[256]);
/// Same type, network number and port (and node number for IPX).
bool compareAddresses(const NetAddress* a, const NetAddress* b);

} // namespace Net
