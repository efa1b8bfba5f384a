// The remote script debugger: one client on one TCP connection, speaking a line protocol.
//
// The client sets and clears breakpoints by file and line (pass counts, conditions, one-shot breakpoints),
// stops at the next statement, steps in, over and out, evaluates expressions in any stack frame, lists loaded
// files and their breakable lines, and receives every console line. The interpreter reports calls and returns
// while a client is connected and running (gDebuggerReportsCalls), and the Break instruction stops here.
//
// The listening socket binds to the loopback address unless "Pref::Net::BindAddress" names another; the first
// line of a client is its password, compared in full, and a wrong one ends the connection.
#pragma once

#include "core/stringTable.h"
#include "platform/platformNet.h"
#include "platform/types.h"

#include <string>

class CodeBlock;

/// Set exactly while a debugging client is connected and the program runs (state Running): the one flag the
/// interpreter tests on every call and return.
extern bool gDebuggerReportsCalls;

class TelnetDebugger
{
public:
  enum State
  {
    NotConnected = 0,
    PasswordTry = 1,   ///< connected, waiting for the password
    Initialize = 2,    ///< password accepted; the program is held until the client continues
    Connected = 3,     ///< connected and running
  };
  enum { MaxCommandSize = 2048 };

  static void create();
  static void destroy();

  /// Opens the debug port (0 or -1: none), with the password; with waitForClient, runs the debugger alone until
  /// a client has connected and continued.
  void setDebugParameters(S32 port, const char* password, bool waitForClient);
  /// One main-loop pass: accepts a client, reads and handles its lines.
  void process();
  /// Ends the client's connection and removes every breakpoint.
  void disconnect();

  // Hooks of the interpreter and the code blocks.
  void pushStackFrame();
  void popStackFrame();
  virtual void executionStopped(CodeBlock* code, U32 lineNumber);
  void addAllBreaks(CodeBlock* code);
  void removeCodeBlock(CodeBlock* code);

  /// A session without a connection, waiting for the password: lines come from receiveBytes and replies go
  /// nowhere. Lets the protocol be driven without sockets (the protocol's fuzz target).
  void beginDetachedSession();
  /// Takes bytes as if the client had sent them.
  void receiveBytes(const char* bytes, U32 size);

  State getState() const { return mState; }
  bool isPaused() const { return mProgramPaused; }
  NetSocket getServerSocket() const { return mServerSocket; }

protected:
  TelnetDebugger();
  virtual ~TelnetDebugger();

private:
  struct Breakpoint
  {
    StringTableEntry fileName = nullptr;
    CodeBlock* code = nullptr;
    S32 lineNumber = 0;
    S32 passCount = 0;
    S32 curCount = 0;
    std::string testExpression;
    bool clearOnHit = false;
    Breakpoint* next = nullptr;
  };

  void setState(State state);
  void send(const char* text, size_t length);
  void sendText(const char* text);
  void sendf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  static void debuggerConsumer(S32 level, const char* line);

  /// Reads what the client sent and handles each complete line (a bounded amount per call).
  void processLines();
  void processLineBuffer();
  void handleLine(const char* line);
  bool checkPassword(const char* line) const;

  void setBreakOnNextStatement(bool enabled);
  void setBreakPoint(const char* fileName, S32 line, bool clear, S32 passCount, const char* test);
  void removeBreakpoint(const char* fileName, S32 line);
  void removeAllBreakpoints();
  Breakpoint** findBreakpoint(const char* fileName, S32 line, const Breakpoint* except = nullptr);
  void unlinkBreakpoint(Breakpoint** link);
  void evaluateExpression(const char* tag, S32 frame, const char* expression);
  void dumpFileList();
  void dumpBreakableList(const char* fileName);
  void sendBreak();
  void breakProcess();
  void continueRunning();

  S32 mServerPort = -1;
  NetSocket mServerSocket = InvalidSocket;
  NetSocket mClientSocket = InvalidSocket;
  std::string mDebuggerPassword;
  State mState = NotConnected;
  char mLineBuffer[MaxCommandSize];
  S32 mCurPos = 0;
  bool mWaitForClient = false;
  bool mProgramPaused = false;
  bool mBreakOnNextStatement = false;
  S32 mStackPopBreakIndex = -1;
  bool mSendFailed = false; ///< a send to the client failed; the connection ends at the next step
  Breakpoint* mBreakpoints = nullptr;
};

/// The one instance (null before create and after destroy).
extern TelnetDebugger* TelDebugger;
