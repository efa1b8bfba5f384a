// TCPObject: a stream socket for scripts. It connects to a host or listens on a port, sends text, and hands the
// peer's data to the script method "onLine" one line at a time.
//
// The socket layer reports accepted connections, connection results, received bytes and closes as event records
// that name a socket tag; the game's event handlers pass them to the static handle*Event functions below, which
// find the object owning the tag through a process-wide table of 256 buckets (tag AND 255).
//
// Every script callback may delete the object (or others): the handlers and the receive loop hold a SimObjectPtr
// and stop as soon as their object is gone.
#pragma once

#include "console/simBase.h"
#include "platform/platformNet.h"

#include <string>
#include <vector>

class TCPObject : public SimObject
{
  typedef SimObject Parent;

public:
  enum State : U32
  {
    Disconnected = 0,
    DNSResolved = 1,
    Connected = 2,
    Listening = 3,
  };

  /// A line longer than this (line end not counted) reaches "onLine" in pieces of this length, so a peer that
  /// never sends a line end cannot grow the buffer without bound.
  static constexpr U32 MaxLineLength = 65536;

  /// The budget of one connection in one pass of the main loop: so many lines, and so much time spent handing
  /// them on, whichever ends first. What the socket layer read beyond it is held by the object, in order, and
  /// handed on first in the next passes, each with a budget of its own; meanwhile the connection is not read, so
  /// the peer's sending waits on the system's window and the bytes held stay bounded by one pass's read. A peer
  /// that sends short lines as fast as it can then takes a few milliseconds of each pass, not the whole of it;
  /// nothing is dropped. A short line with a small onLine takes about 1 us in a release build and 10 us under
  /// the sanitizers: 2,000 lines (about 2 ms) or 4 ms, whichever comes first, let such a stream arrive at about a
  /// million lines a second while each pass waits for it a few milliseconds at most.
  static constexpr U32 MaxLinesPerPass = 2000;
  static constexpr U32 MaxReceiveMicrosecondsPerPass = 4000;
  /// The budget of all connections together in one pass, so that many peers flooding at once cost a pass no more
  /// than two do. Connections that hold lines take turns: one that got its turn goes behind those that did not.
  static constexpr U32 MaxLinesPerPassAll = 4000;
  static constexpr U32 MaxReceiveMicrosecondsPerPassAll = 8000;

  TCPObject();
  ~TCPObject() override;

  DECLARE_CONOBJECT(TCPObject);

  /// No argument, or one: the tag of an accepted connection that the new object takes over.
  bool processArguments(S32 argc, const char** argv) override;
  bool onAdd() override;
  void onRemove() override;

  // ---- what scripts call
  /// Starts a connection to "[ip:]host[:port]" (default port 28000), closing an open socket first. A socket
  /// that cannot be opened is reported on the console and through onConnectFailed.
  void connect(const char* address);
  /// Listens on the port (on the address of "Pref::Net::BindAddress"), closing an open socket first. A port
  /// that cannot be opened is reported on the console and through onConnectFailed.
  void listen(U16 port);
  /// Sends the bytes on the socket, after what went before; true when they were taken (sent, or kept for a peer
  /// that reads slowly). False without a socket, and once the connection has failed or the peer has fallen more
  /// than Net::MaxUnsentBytes behind: the connection then ends (a console error names the object and the bytes)
  /// and onDisconnect follows from the socket's close, so the peer never reads past a hole.
  bool send(const U8* bytes, U32 length);
  /// Closes the socket, if one is open; no callback follows.
  void disconnect();

  S32 getSocketTag() const { return mTag; }
  U32 getState() const { return mState; }

  // ---- the socket events, in the order of the platform's records
  /// Hands the bytes to onReceive until all are consumed, a call consumes nothing, or a callback deletes the
  /// object or lets its socket go (disconnect, connect, listen). Budgeted, it stops before a call once this pass's
  /// budget of the connection is spent. Returns how many bytes are done with (all of them unless the budget ran
  /// out first).
  U32 processReceive(const U8* bytes, U32 length, bool budgeted = false);
  /// Whether received bytes or a close are held over to a later pass (see MaxLinesPerPass).
  bool isHoldingReceived() const { return mHolding; }

  /// Consumes a prefix of the bytes and returns its length. This class splits off at most one line per call.
  virtual U32 onReceive(const U8* bytes, U32 length);
  /// One received line, its line end and a carriage return before it taken off: script "onLine".
  virtual void onLine(const char* line);
  virtual void onDNSResolved();
  virtual void onDNSFailed();
  virtual void onConnected();
  virtual void onConnectFailed();
  /// script "onConnectRequest" (address text, new tag in decimal)
  virtual void onConnectionRequest(const NetAddress* address, S32 tag);
  /// A buffered partial line goes to onLine first, then script "onDisconnect".
  virtual void onDisconnect();

  /// The object owning the tag, or null.
  static TCPObject* find(S32 tag);
  /// Event handlers of the game object.
  static void handleReceiveEvent(S32 tag, const U8* bytes, U32 length);
  static void handleAcceptEvent(S32 listenTag, S32 newTag, const NetAddress* address);
  static void handleNotifyEvent(S32 tag, U32 state);
  /// The main loop's step before each pass's records: starts a new pass of the budgets and hands on what the
  /// objects hold, each object within its own budget. Until it first runs, received bytes are handed on whole as
  /// they come (a program without the main loop, a test). While a journal records or plays back they always are,
  /// so that playback hands on the same lines with each record.
  static void processHeldReceives();

protected:
  /// Line splitting: scans for a newline or a zero byte, joins the bytes to a buffered partial line, hands a
  /// complete line to onLine and returns the bytes used (the line end included); with no line end the bytes
  /// are buffered and all of them count as used.
  U32 splitLine(const U8* bytes, U32 length);
  /// Takes over the tag (InvalidSocket to hold none): leaves the old bucket, enters the head of the new one.
  void adoptTag(S32 tag);

  std::string mLineBuffer; ///< the start of a line whose end has not arrived
  U32 mState = Disconnected;

private:
  /// Hands the buffered partial line joined with the bytes to onLine (one trailing carriage return dropped when
  /// asked) and empties the buffer. The object may be deleted on return.
  void deliverLine(const U8* bytes, U32 length, bool dropReturn);
  /// A refused send: marks the socket failed and prints the console error (waiting: bytes that were unsent).
  void reportSendFailure(U32 waiting, U32 length);
  /// A receive record's bytes: handed on within the budget, the rest held; all held behind bytes held before.
  void receiveRecord(const U8* bytes, U32 length);
  /// The notification's callback, and the socket's close once the connection has ended.
  void notify(U32 state);
  /// Keeps the bytes for a later pass, after those kept before; the first hold pauses reading the socket.
  void holdReceived(const U8* bytes, U32 length);
  /// Hands on held bytes within this pass's budget, then the held notifications once no byte is left.
  void processHeld();
  /// Drops what is held (the socket is being let go of).
  void dropHeld();
  /// Whether the budget of this pass leaves room for one more line; starts the pass's count on its first call.
  bool budgetLeft(U64 callStart);

  S32 mTag = InvalidSocket;
  TCPObject* mNextInTable = nullptr; ///< chain of the tag table's bucket
  bool mSendFailed = false; ///< a send on the current socket was refused (and reported once)

  // ---- received bytes held over to a later pass
  bool mHolding = false;     ///< bytes or notifications are held, and the socket's reading is paused
  std::string mHeld;         ///< held bytes, from mHeldStart on
  U32 mHeldStart = 0;
  std::vector<U32> mHeldNotifications; ///< socket states reported after the held bytes, in order
  U32 mBudgetPass = 0;       ///< the pass the two counts below belong to
  U32 mLinesThisPass = 0;
  U64 mMicrosecondsThisPass = 0;
};
