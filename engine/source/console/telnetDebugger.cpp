/*
 * Lets a remote client debug running scripts over TCP with a line protocol: breakpoints, stepping,
 * expression evaluation and a copy of the console output. process accepts one client and reads its
 * bytes into mLineBuffer; processLineBuffer cuts out lines, and handleLine first checks the
 * password, then runs commands. The state goes from NotConnected to PasswordTry, then to
 * Connected, or to Initialize first when the program waits for the client. Stops come the other
 * way: executionStopped may hold the program in breakProcess, where the client's lines are still
 * handled until one continues it.
 */
#include "console/telnetDebugger.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformFiles.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

TelnetDebugger* TelDebugger = nullptr;
// Written only by setState: true exactly while the state is Connected, the one state in which
// pushStackFrame and popStackFrame do anything.
bool gDebuggerReportsCalls = false;

namespace {

// The most bytes read from the client in one step: a client that sends without pause cannot hold the program.
constexpr S32 MaxReadsPerStep = 16;

// The hooks are plain function pointers without an object, so this one and removeHook reach the
// instance through TelDebugger.
void breaksHook(CodeBlock* code)
{
  if (TelDebugger)
    TelDebugger->addAllBreaks(code);
}

void removeHook(CodeBlock* code)
{
  if (TelDebugger)
    TelDebugger->removeCodeBlock(code);
}

// The code block of a file name, compared as script names are: ignoring case.
CodeBlock* findLoadedBlock(const char* fileName)
{
  for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
    if (walk->name && !strcasecmp(walk->name, fileName))
      return walk;
  return nullptr;
}

// One line of the protocol may not hold a line end of its own: a value that has one is sent with blanks instead.
std::string oneLine(const char* text)
{
  std::string out = text ? text : "";
  for (char& c : out)
    if (c == '\r' || c == '\n')
      c = ' ';
  return out;
}

} // namespace

void TelnetDebugger::create()
{
  if (!TelDebugger)
    TelDebugger = new TelnetDebugger;
}

void TelnetDebugger::destroy()
{
  delete TelDebugger;
  TelDebugger = nullptr;
}

TelnetDebugger::TelnetDebugger()
{
  std::memset(mLineBuffer, 0, sizeof(mLineBuffer));
  Con::addConsumer(&TelnetDebugger::debuggerConsumer);
  Con::setIntVariable("$dbgVersion", 2);
}

TelnetDebugger::~TelnetDebugger()
{
  // The consumer goes first, so nothing printed during the teardown is sent to the client. The
  // breakpoints and stepping marks must be taken out of the code blocks here, because the blocks
  // outlive the debugger.
  Con::removeConsumer(&TelnetDebugger::debuggerConsumer);
  removeAllBreakpoints();
  setBreakOnNextStatement(false);
  if (mClientSocket != InvalidSocket)
    Net::closeSocket(mClientSocket);
  if (mServerSocket != InvalidSocket)
    Net::closeSocket(mServerSocket);
  mClientSocket = mServerSocket = InvalidSocket;
  setState(NotConnected);
}

void TelnetDebugger::setState(State state)
{
  // State changes go through here, because the call reports and both code block hooks must change
  // together with mState. The hooks are already set in PasswordTry, before the client has logged
  // in.
  mState = state;
  gDebuggerReportsCalls = state == Connected;
  // Code blocks tell a debugger with a client of their loading and removal; otherwise the hooks stay empty.
  CodeBlock::smDebuggerBreaksHook = state == NotConnected ? nullptr : &breaksHook;
  CodeBlock::smDebuggerRemoveHook = state == NotConnected ? nullptr : &removeHook;
}

// ---------------------------------------------------------------------------------------------------------------
// Sending

void TelnetDebugger::send(const char* text, size_t length)
{
  if (mClientSocket == InvalidSocket || mSendFailed)
    return;
  // Net::send keeps what the connection does not take at once; it fails when the client stopped reading long
  // ago or the connection broke. The stream has ended then (nothing later may follow a hole), and so does the
  // connection at the next step.
  const U32 waiting = Net::getUnsentBytes(mClientSocket);
  // The waiting count was read before this call, since the error text below needs the amount from
  // before this text was added.
  if (Net::send(mClientSocket, reinterpret_cast<const U8*>(text), S32(length)) != Net::NoError)
  {
    // Set before the error is printed: a console line that comes back through debuggerConsumer
    // then returns at the top of send instead of failing again. The socket stays open here,
    // because callers may be in the middle of a list walk; processLines disconnects later.
    mSendFailed = true;
    // The sum is taken in 64 bits so that it cannot wrap and hide an exceeded limit.
    if (U64(waiting) + length > Net::MaxUnsentBytes)
      Con::errorf("Debugger: the client reads too slowly: %u bytes wait unsent and %u more would pass the limit "
                  "of %u; its connection is closed.", waiting, U32(length), Net::MaxUnsentBytes);
    else
      Con::errorf("Debugger: %u bytes could not be sent to the client: its connection has failed and is closed.",
                  U32(length));
  }
}

void TelnetDebugger::sendText(const char* text)
{
  send(text, std::strlen(text));
}

void TelnetDebugger::sendf(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures, and it uses up its argument list, hence the copy; the second
  // pass writes into a buffer of exactly that length plus the terminator. A format error gives a
  // negative length and nothing is sent.
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (length > 0)
  {
    std::vector<char> buffer(size_t(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    send(buffer.data(), size_t(length));
  }
  va_end(args);
}

void TelnetDebugger::debuggerConsumer(S32, const char* line)
{
  if (!TelDebugger || !line)
    return;
  TelnetDebugger& self = *TelDebugger;
  // A client that has not given the password yet gets no console output.
  if (self.mState != Initialize && self.mState != Connected)
    return;
  // One COUT line per line of the text: a line end inside it would end the protocol line early.
  const char* start = line;
  for (;;)
  {
    // The text "a\r\nb\n" goes out as "COUT a" and "COUT b": the pair \r\n counts as one line end,
    // and the last line end opens no further line. An empty text still sends one empty COUT line.
    const char* end = start + std::strcspn(start, "\r\n");
    std::string out = "COUT ";
    out.append(start, size_t(end - start));
    out += "\r\n";
    self.send(out.data(), out.size());
    if (!*end)
      break;
    start = end + 1;
    if (*end == '\r' && *start == '\n')
      ++start;
    if (!*start)
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Connection

void TelnetDebugger::setDebugParameters(S32 port, const char* password, bool waitForClient)
{
  // Only the listening socket is replaced; a client that is already connected keeps its session.
  if (mServerSocket != InvalidSocket)
  {
    Net::closeSocket(mServerSocket);
    mServerSocket = InvalidSocket;
  }
  mServerPort = port;
  // A number past the port range would wrap to another port (-2147483648 to 0, a free port the system picks).
  if (mServerPort < -1 || mServerPort > 65535)
    Con::errorf("TelnetDebugger - unable to listen on port %d.", mServerPort);
  else if (mServerPort != -1 && mServerPort != 0)
  {
    mServerSocket = Net::openSocket();
    NetAddress bound;
    if (mServerSocket == InvalidSocket || Net::bind(mServerSocket, U16(mServerPort), true) != Net::NoError ||
        Net::listen(mServerSocket, 4) != Net::NoError || Net::setBlocking(mServerSocket, false) != Net::NoError ||
        !Net::getSocketAddress(mServerSocket, &bound))
    {
      Con::errorf("TelnetDebugger - unable to listen on port %d.", mServerPort);
      if (mServerSocket != InvalidSocket)
        Net::closeSocket(mServerSocket);
      mServerSocket = InvalidSocket;
    }
    else
    {
      char text[256];
      Net::addressToString(&bound, text);
      Con::printf("Debugger listening on %s", text);
    }
  }
  mDebuggerPassword = password ? password : "";
  mWaitForClient = waitForClient;
  // Without a port nobody can connect: waiting would never end.
  if (mWaitForClient && mServerSocket != InvalidSocket)
  {
    // Nothing else calls process while this loop holds the caller, so it has to do so itself. The
    // password alone does not end the wait: it leads to Initialize, where the client can set
    // breakpoints, and only CONTINUE or STEPIN moves on to Connected.
    while (mState != Connected && mServerSocket != InvalidSocket)
    {
      Platform::sleep(10);
      process();
    }
  }
}

void TelnetDebugger::process()
{
  if (mServerSocket != InvalidSocket)
  {
    NetAddress address;
    // Connections are accepted even during a session, so that a second client is closed at once
    // rather than left waiting.
    const NetSocket socket = Net::accept(mServerSocket, &address);
    if (socket != InvalidSocket)
    {
      if (mState == NotConnected)
      {
        Con::printf("Debugger connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1],
                    address.netNum[2], address.netNum[3]);
        mClientSocket = socket;
        // Bytes and a send failure left from an earlier client must not carry over into this
        // session.
        mCurPos = 0;
        mSendFailed = false;
        setState(PasswordTry);
        Net::setBlocking(mClientSocket, false);
      }
      else
        Net::closeSocket(socket);
    }
  }
  if (mClientSocket != InvalidSocket)
  {
    processLines();
    if (mClientSocket == InvalidSocket)
      removeAllBreakpoints();
  }
}

void TelnetDebugger::disconnect()
{
  // With the socket closed first, whatever the steps below try to send is dropped. The listening
  // socket is not touched, so a client can connect again.
  if (mClientSocket != InvalidSocket)
  {
    Net::closeSocket(mClientSocket);
    mClientSocket = InvalidSocket;
  }
  removeAllBreakpoints();
  // Breaks set for stepping would otherwise stop every statement with nobody to continue the program.
  setBreakOnNextStatement(false);
  mStackPopBreakIndex = -1;
  setState(NotConnected);
  // Also releases the loop in breakProcess when the client goes away during a stop.
  mProgramPaused = false;
  mCurPos = 0;
  mSendFailed = false;
}

bool TelnetDebugger::checkPassword(const char* line) const
{
  // The whole line against the whole password, in time that does not depend on where they differ.
  const size_t length = std::strlen(line);
  // The differences are collected with |= and there is no early exit. For the password "abc" the
  // line "abd" leaves 'c' ^ 'd' = 7; the line "abcd" already starts at 1 because the lengths
  // differ.
  const std::string& want = mDebuggerPassword;
  U32 difference = U32(length != want.size());
  for (size_t i = 0; i < length; ++i)
    difference |= U8(line[i]) ^ U8(i < want.size() ? want[i] : 0);
  return difference == 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Lines from the client

void TelnetDebugger::processLines()
{
  for (S32 reads = 0; mClientSocket != InvalidSocket;)
  {
    // This is where a failed send ends the session, at a point where no caller is still using the
    // breakpoint list.
    if (mSendFailed)
    {
      disconnect();
      return;
    }
    // Lines already in the buffer come before any new read. This also makes room, so the receive
    // below is never asked for zero bytes.
    processLineBuffer();
    if (mState == NotConnected)
      return;
    // No complete line is left. A full buffer holds a line too long for the protocol.
    if (mCurPos >= MaxCommandSize)
    {
      disconnect();
      return;
    }
    // At most 16 receives are made per call. The lines of the last one have been handled when this
    // returns, and the rest stays in the socket until the next step.
    if (reads++ >= MaxReadsPerStep)
      return;
    S32 received = 0;
    const Net::Error error = Net::recv(mClientSocket, reinterpret_cast<U8*>(mLineBuffer + mCurPos),
                                       MaxCommandSize - mCurPos, &received);
    if (error == Net::WouldBlock)
      return;
    // On a stream socket a read that succeeds with zero bytes means that the other side has closed
    // the connection.
    if (error != Net::NoError || received <= 0)
    {
      disconnect();
      return;
    }
    mCurPos += received;
  }
}

// Starts a session without a socket: receiveBytes supplies the input, and replies are dropped
// because send returns at once without a client socket. The password is still required first.
void TelnetDebugger::beginDetachedSession()
{
  if (mClientSocket != InvalidSocket)
    disconnect();
  mCurPos = 0;
  setState(PasswordTry);
}

void TelnetDebugger::receiveBytes(const char* bytes, U32 size)
{
  while (size && mState != NotConnected)
  {
    // Never zero: a buffer that is still full after its lines were handled ends the session below,
    // and so the loop. Longer input is taken in pieces, and what follows a disconnect is
    // discarded.
    const U32 room = U32(MaxCommandSize - mCurPos);
    const U32 n = size < room ? size : room;
    std::memcpy(mLineBuffer + mCurPos, bytes, n);
    mCurPos += S32(n);
    bytes += n;
    size -= n;
    processLineBuffer();
    if (mState != NotConnected && mCurPos >= MaxCommandSize)
      disconnect();
  }
}

void TelnetDebugger::processLineBuffer()
{
  while (mState != NotConnected && mCurPos > 0)
  {
    // Line ends and zero bytes in front of a line are dropped.
    S32 skip = 0;
    // This also removes the second half of a \r\n pair. "CONTINUE\r\n" is cut at the \r, which
    // uses 9 of the 10 bytes, and the \n left over is skipped in the next round.
    while (skip < mCurPos && (mLineBuffer[skip] == 0 || mLineBuffer[skip] == '\r' || mLineBuffer[skip] == '\n'))
      ++skip;
    if (skip)
    {
      std::memmove(mLineBuffer, mLineBuffer + skip, size_t(mCurPos - skip));
      mCurPos -= skip;
    }
    S32 end = 0;
    for (; end < mCurPos; ++end)
    {
      // A zero inside a line would end it early for the string functions in handleLine, so it
      // becomes an underscore.
      if (mLineBuffer[end] == 0)
        mLineBuffer[end] = '_';
      else if (mLineBuffer[end] == '\r' || mLineBuffer[end] == '\n')
        break;
    }
    if (end >= mCurPos)
      return;
    // The line with its end as a newline, and a terminator.
    char line[MaxCommandSize + 1];
    // end is at most MaxCommandSize - 1, so the newline and the terminator still fit into the
    // array.
    std::memcpy(line, mLineBuffer, size_t(end));
    line[end] = '\n';
    line[end + 1] = 0;
    const S32 used = end + 1;
    // The line leaves the buffer before it is handled. A command may run script that stops at a
    // breakpoint, and the loop there comes back into this function; it must find only the lines
    // that follow.
    std::memmove(mLineBuffer, mLineBuffer + used, size_t(mCurPos - used));
    mCurPos -= used;
    handleLine(line);
  }
}

void TelnetDebugger::handleLine(const char* line)
{
  if (mState == PasswordTry)
  {
    // Drops the newline that processLineBuffer put at the end. The line holds at least one more
    // character, because leading line ends were skipped.
    std::string attempt(line, std::strlen(line) - 1);
    if (checkPassword(attempt.c_str()))
    {
      sendText("PASS Connected.\r\n");
      setState(mWaitForClient ? Initialize : Connected);
    }
    else
    {
      // One wrong password ends the connection, so each further try needs a new one. The answer
      // has to be sent before disconnect closes the socket.
      sendText("PASS WrongPassword.\r\n");
      disconnect();
    }
    return;
  }

  // The command word, then its arguments. Every conversion below has a width within the line's size.
  const size_t wordLength = std::strcspn(line, " \n");
  const std::string word(line, wordLength);
  const char* rest = line + wordLength;
  // Taken before the blank is skipped, so a command without arguments must be followed directly by
  // the line end: "CONTINUE x" and even "CONTINUE " end up as invalid commands.
  const bool alone = *rest == '\n' && rest[1] == 0;
  if (*rest == ' ')
    ++rest;

  // (not static: a command that runs script may stop at a breakpoint, whose loop handles lines of its own)
  char text[MaxCommandSize + 1];
  char file[MaxCommandSize + 1];
  char flag[MaxCommandSize + 1];
  S32 number = 0, count = 0;

  if (word == "CEVAL" && std::sscanf(rest, "%2048[^\n]", text) == 1)
  {
    // The text is passed to the game as an event and nothing is reported back; EVAL is the command
    // that returns a value. Without a game object the text is dropped.
    if (gGame)
    {
      ConsoleEvent event;
      event.setText(text);
      gGame->postEvent(event);
    }
  }
  else if (word == "BRKVARSET" && std::sscanf(rest, "%2048s %d %2048[^\n]", file, &number, text) == 3)
    sendText("addVariableBreakpoint\r\n");
  else if (word == "BRKVARCLR" && std::sscanf(rest, "%2048s", file) == 1)
    sendText("removeVariableBreakpoint\r\n");
  else if (word == "BRKSET" &&
           std::sscanf(rest, "%2048s %d %2048s %d %2048[^\n]", file, &number, flag, &count, text) == 5)
    setBreakPoint(file, number, Con::parseBool(flag), count, text);
  else if (word == "BRKCLR" && std::sscanf(rest, "%2048s %d", file, &number) == 2)
    removeBreakpoint(file, number);
  else if (word == "BRKCLRALL" && alone)
    removeAllBreakpoints();
  else if (word == "BRKNEXT" && alone)
  {
    if (mState == Connected && !mProgramPaused)
      setBreakOnNextStatement(true);
  }
  else if (word == "CONTINUE" && alone)
  {
    // In Initialize no script is stopped; the change to Connected is what ends the wait in
    // setDebugParameters.
    if (mState == Initialize)
      setState(Connected);
    else
      continueRunning();
  }
  else if (word == "STEPIN" && alone)
  {
    setBreakOnNextStatement(true);
    // With -1 pushStackFrame leaves the marks alone, so the step also stops inside a function that
    // is called.
    mStackPopBreakIndex = -1;
    mProgramPaused = false;
    if (mState == Initialize)
      setState(Connected);
    else
      sendText("RUNNING\r\n");
  }
  else if (word == "STEPOVER" && alone)
  {
    if (mState == Connected)
    {
      setBreakOnNextStatement(true);
      // With two frames on the stack the index is 2. A call that makes it three turns the marks
      // off in pushStackFrame (2 < 3), and popStackFrame turns them on again at size 3 (2 >= 2),
      // but not for deeper frames at size 4 (2 < 3).
      mStackPopBreakIndex = S32(gEvalState.stack.size());
      mProgramPaused = false;
      sendText("RUNNING\r\n");
    }
  }
  else if (word == "STEPOUT" && alone)
  {
    if (mState == Connected)
    {
      setBreakOnNextStatement(false);
      const S32 size = S32(gEvalState.stack.size());
      // With three frames the index is 2, so popStackFrame sets the marks when it sees size 3, as
      // the current function leaves; deeper calls return unnoticed. A single frame has no caller
      // to stop in, and the program just runs on.
      mStackPopBreakIndex = size == 1 ? -1 : size - 1;
      mProgramPaused = false;
      sendText("RUNNING\r\n");
    }
  }
  else if (word == "EVAL" && std::sscanf(rest, "%2048s %d %2048[^\n]", file, &number, text) == 3)
    evaluateExpression(file, number, text);
  else if (word == "FILELIST" && alone)
    dumpFileList();
  else if (word == "BREAKLIST" && std::sscanf(rest, "%2048s", file) == 1)
    dumpBreakableList(file);
  else
  {
    // Reached by unknown words and also by known ones whose arguments did not parse, such as
    // BRKCLR without a line number.
    std::string shown(line, std::strlen(line) - 1);
    sendf("DBGERR Invalid command(%s)!\r\n", shown.c_str());
  }
}

// Clearing mProgramPaused is what lets the loop in breakProcess end. Ordinary breakpoints stay
// set, as setBreakOnNextStatement marks them again when it was on.
void TelnetDebugger::continueRunning()
{
  setBreakOnNextStatement(false);
  mStackPopBreakIndex = -1;
  mProgramPaused = false;
  sendText("RUNNING\r\n");
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void TelnetDebugger::evaluateExpression(const char* tag, S32 frame, const char* expression)
{
  const S32 size = S32(gEvalState.stack.size());
  // The upper limit comes first, so that an empty stack, which gives -1, is brought back to 0 by
  // the second test. With three frames, 7 becomes 2 and -4 becomes 0.
  if (frame > size - 1)
    frame = size - 1;
  if (frame < 0)
    frame = 0;
  std::string script = "return ";
  script += expression;
  script += ";";
  const Con::ScriptHooks& hooks = Con::getScriptHooks();
  std::string result;
  if (hooks.compileExec)
  {
    const char* value = hooks.compileExec(nullptr, script.c_str(), false, frame);
    result = oneLine(value);
  }
  // The tag is returned unchanged so that the client can match the answer to its request. An empty
  // value is sent as two quotes, which keeps the field from being missing.
  sendf("EVALOUT %s %s\r\n", tag, result.empty() ? "\"\"" : result.c_str());
}

void TelnetDebugger::dumpFileList()
{
  std::string out = "FILELISTOUT ";
  bool first = true;
  for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
  {
    if (!walk->name)
      continue;
    if (!first)
      out += ' ';
    out += walk->name;
    first = false;
  }
  out += "\r\n";
  send(out.data(), out.size());
}

void TelnetDebugger::dumpBreakableList(const char* fileName)
{
  CodeBlock* code = findLoadedBlock(fileName);
  if (!code)
  {
    sendText("DBGERR No such file!\r\n");
    return;
  }
  // breakListSize counts single numbers, two to a pair: a size of 6 is announced as 3 and followed
  // by six numbers.
  const U32 pairs = code->breakListSize / 2;
  std::string out = "BREAKLISTOUT " + std::string(fileName) + " " + std::to_string(pairs);
  for (U32 i = 0; i < pairs; ++i)
    out += " " + std::to_string(code->breakList[i * 2]) + " " + std::to_string(code->breakList[i * 2 + 1]);
  out += "\r\n";
  send(out.data(), out.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Breakpoints

TelnetDebugger::Breakpoint** TelnetDebugger::findBreakpoint(const char* fileName, S32 line, const Breakpoint* except)
{
  // Returns the address of the link to the breakpoint, not the breakpoint, so that callers can
  // unlink it without searching for its predecessor. The result holds only until the list changes.
  for (Breakpoint** walk = &mBreakpoints; *walk; walk = &(*walk)->next)
  {
    Breakpoint* bp = *walk;
    if (bp != except && bp->lineNumber == line && !strcasecmp(bp->fileName, fileName))
      return walk;
  }
  return nullptr;
}

// Afterwards the link holds the next breakpoint, or null at the end, which is why
// removeAllBreakpoints can pass the list head again and again. A breakpoint whose file is not
// loaded has no code block to clear.
void TelnetDebugger::unlinkBreakpoint(Breakpoint** link)
{
  Breakpoint* bp = *link;
  *link = bp->next;
  if (bp->code)
    bp->code->clearBreakpoint(U32(bp->lineNumber));
  delete bp;
}

void TelnetDebugger::setBreakPoint(const char* fileName, S32 line, bool clear, S32 passCount, const char* test)
{
  if (Breakpoint** existing = findBreakpoint(fileName, line))
  {
    Breakpoint* bp = *existing;
    bp->testExpression = test;
    bp->passCount = passCount;
    bp->clearOnHit = clear;
    bp->curCount = 0;
    return;
  }

  CodeBlock* code = findLoadedBlock(fileName);
  S32 usedLine = line;
  if (code)
  {
    // Lines below 1 are turned away before the cast, which would make a huge number of a negative
    // one.
    usedLine = line < 1 ? 0 : S32(code->findFirstBreakLine(U32(line)));
    if (usedLine < 1)
    {
      sendf("BRKCLR %s %d\r\n", fileName, line);
      return;
    }
    if (usedLine != line)
    {
      // Two breakpoints may not share a line. If 10 would move to 12 and 12 is taken, the client
      // is told that 10 is gone; otherwise it gets BRKMOV with 10 and 12.
      if (findBreakpoint(fileName, usedLine))
      {
        sendf("BRKCLR %s %d\r\n", fileName, line);
        return;
      }
      sendf("BRKMOV %s %d %d\r\n", fileName, line, usedLine);
    }
    code->setBreakpoint(U32(usedLine));
  }

  Breakpoint* bp = new Breakpoint;
  bp->fileName = StringTable::insert(fileName);
  bp->code = code;
  bp->lineNumber = usedLine;
  bp->passCount = passCount;
  bp->testExpression = test;
  bp->clearOnHit = clear;
  bp->next = mBreakpoints;
  mBreakpoints = bp;
}

// The line is the one the breakpoint has now: after a move from 10 to 12, asking for 10 finds
// nothing, and no reply is sent.
void TelnetDebugger::removeBreakpoint(const char* fileName, S32 line)
{
  if (Breakpoint** link = findBreakpoint(fileName, line))
    unlinkBreakpoint(link);
}

void TelnetDebugger::removeAllBreakpoints()
{
  while (mBreakpoints)
    unlinkBreakpoint(&mBreakpoints);
}

// Called through breaksHook to attach the breakpoints that wait for this file. Each gets the same
// line check as in setBreakPoint, and the client hears of those that move or are dropped.
void TelnetDebugger::addAllBreaks(CodeBlock* code)
{
  if (mState == NotConnected || !code || !code->name)
    return;
  for (Breakpoint** walk = &mBreakpoints; *walk;)
  {
    Breakpoint* bp = *walk;
    if (strcasecmp(bp->fileName, code->name) != 0)
    {
      walk = &bp->next;
      continue;
    }
    bp->code = code;
    const S32 usedLine = bp->lineNumber < 1 ? 0 : S32(code->findFirstBreakLine(U32(bp->lineNumber)));
    // The breakpoint itself is left out of the search, so only another one on the target line
    // counts as a clash.
    if (usedLine < 1 || (usedLine != bp->lineNumber && findBreakpoint(bp->fileName, usedLine, bp)))
    {
      sendf("BRKCLR %s %d\r\n", bp->fileName, bp->lineNumber);
      *walk = bp->next;
      // walk's link already holds the next breakpoint, so the loop goes on without advancing.
      delete bp;
      continue;
    }
    if (usedLine != bp->lineNumber)
    {
      sendf("BRKMOV %s %d %d\r\n", bp->fileName, bp->lineNumber, usedLine);
      bp->lineNumber = usedLine;
    }
    code->setBreakpoint(U32(usedLine));
    walk = &bp->next;
  }
  // A file loaded during a step needs the marks as well, or the step would run through it without
  // stopping.
  if (mBreakOnNextStatement)
    code->setAllBreaks();
}

void TelnetDebugger::removeCodeBlock(CodeBlock* code)
{
  // The breakpoints stay in the list without a block, so that none keeps a pointer to a removed
  // one; loading the file again attaches them anew.
  for (Breakpoint* bp = mBreakpoints; bp; bp = bp->next)
    if (bp->code == code)
      bp->code = nullptr;
}

void TelnetDebugger::setBreakOnNextStatement(bool enabled)
{
  if (enabled == mBreakOnNextStatement)
    return;
  mBreakOnNextStatement = enabled;
  if (enabled)
  {
    for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      walk->setAllBreaks();
    return;
  }
  // This wipes the marks of ordinary breakpoints too, so the loop after it has to set them again;
  // the order cannot be swapped.
  for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
    walk->clearAllBreaks();
  for (Breakpoint* bp = mBreakpoints; bp; bp = bp->next)
    if (bp->code)
      bp->code->setBreakpoint(U32(bp->lineNumber));
}

// ---------------------------------------------------------------------------------------------------------------
// Stepping and stopping

void TelnetDebugger::pushStackFrame()
{
  if (mState != Connected)
    return;
  const S32 size = S32(gEvalState.stack.size());
  // A step over has entered a call: the marks go off until popStackFrame sees that call return. An
  // index of -1 means that no depth is being watched.
  if (mBreakOnNextStatement && mStackPopBreakIndex >= 0 && mStackPopBreakIndex < size)
    setBreakOnNextStatement(false);
}

void TelnetDebugger::popStackFrame()
{
  if (mState != Connected)
    return;
  const S32 size = S32(gEvalState.stack.size());
  // The frame being watched, or one further out, is leaving, so the next statement after it should
  // stop.
  if (mStackPopBreakIndex >= 0 && mStackPopBreakIndex >= size - 1)
    setBreakOnNextStatement(true);
}

void TelnetDebugger::executionStopped(CodeBlock* code, U32 lineNumber)
{
  // While the program is paused, script run by EVAL or by a breakpoint's condition may reach
  // marked lines and must not stop again. Without a client socket nobody could continue the
  // program.
  if (mProgramPaused || mClientSocket == InvalidSocket)
    return;

  // A step stops here whatever breakpoint is on the line: its condition is not evaluated and its
  // count does not change.
  if (mBreakOnNextStatement)
  {
    setBreakOnNextStatement(false);
    breakProcess();
    return;
  }

  Breakpoint** link = nullptr;
  // The name is compared as well as the block, because a breakpoint may be attached to a different
  // block of the same file name.
  for (Breakpoint** walk = &mBreakpoints; *walk; walk = &(*walk)->next)
  {
    Breakpoint* bp = *walk;
    if (bp->lineNumber == S32(lineNumber) &&
        (bp->code == code || (code->name && !strcasecmp(bp->fileName, code->name))))
    {
      link = walk;
      break;
    }
  }
  if (!link)
    return;

  // The condition runs with the program paused, so breakpoints it passes do not stop it.
  mProgramPaused = true;
  Breakpoint* bp = *link;
  // A copy, because the script that is run may remove the breakpoint that owns the text.
  const std::string test = bp->testExpression;
  Con::evaluatef("$Debug::result = %s;", test.c_str());
  bool stop = false;
  if (Con::getBoolVariable("$Debug::result"))
  {
    // the condition may have changed the list: find the breakpoint again
    link = findBreakpoint(code->name ? code->name : "", S32(lineNumber));
    // Only hits whose condition holds are counted. With a pass count of 3 the first two go by, the
    // third stops and the count returns to 0, so the next stop is at the sixth; with 0 or 1 every
    // hit stops.
    if (link && ++(*link)->curCount >= (*link)->passCount)
    {
      (*link)->curCount = 0;
      if ((*link)->clearOnHit)
        unlinkBreakpoint(link);
      stop = true;
    }
  }
  // Ends the pause that covered only the condition; breakProcess begins its own.
  mProgramPaused = false;
  if (stop)
    breakProcess();
}

void TelnetDebugger::sendBreak()
{
  std::string out = "BREAK";
  for (S32 i = S32(gEvalState.stack.size()) - 1; i >= 0; --i)
  {
    VariableDictionary* frame = gEvalState.stack[U32(i)];
    CodeBlock* code = frame->code;
    const char* file = code && code->name ? code->name : "<none>";
    const U32 line = code ? code->findStatementLine(frame->ip) : 0;
    std::string function;
    if (Namespace* ns = frame->scopeNamespace)
    {
      // The package is taken from the parent namespace and goes in front, giving for example
      // "Pack::Foo::bar".
      if (ns->mParent && ns->mParent->mPackage)
      {
        function += ns->mParent->mPackage;
        function += "::";
      }
      if (ns->mName)
      {
        function += ns->mName;
        function += "::";
      }
    }
    function += frame->scopeName ? frame->scopeName : "<none>";
    out += " ";
    out += file;
    out += " ";
    out += std::to_string(line);
    out += " ";
    out += function;
  }
  out += "\r\n";
  send(out.data(), out.size());
}

void TelnetDebugger::breakProcess()
{
  sendBreak();
  mProgramPaused = true;
  // The program stands still: only the client's commands run until one of them lets it go on.
  while (mProgramPaused)
  {
    // Nothing outside this loop runs during a stop, so bytes the connection did not take at once
    // are pushed out here, among them the BREAK line itself.
    Net::flushPendingSends();
    Platform::sleep(10);
    processLines();
    // Nobody is left to continue the program, so everything that could stop it again is removed
    // and the script runs on.
    if (mClientSocket == InvalidSocket)
    {
      mProgramPaused = false;
      removeAllBreakpoints();
      setBreakOnNextStatement(false);
      mStackPopBreakIndex = -1;
      return;
    }
  }
  // Sends off the RUNNING reply before the script goes on, which may take long to reach the next
  // flush.
  Net::flushPendingSends();
}

// ---------------------------------------------------------------------------------------------------------------
// Console functions

ConsoleFunction(dbgSetParameters, void, 3, 4,
                "(int port, string password, bool waitForClient)"
                "Open a debug server port on the specified port, requiring the specified password, "
                "and optionally waiting for the debug client to connect.\n"
                "@param port The IP port to set the password on.\n"
                "@param password The password for this port. Set this to a NULL string to clear the password for "
                "the port.\n"
                "@return No return value")
{
  // With the third argument true this call returns only when a client has connected and continued
  // the program, provided that the port could be opened.
  if (TelDebugger)
    TelDebugger->setDebugParameters(Con::parseInt(argv[1]), argv[2], argc > 3 && Con::parseBool(argv[3]));
}

ConsoleFunction(dbgIsConnected, bool, 1, 1,
                "()\n@return Returns true if a script debugging client is connected else return false.")
{
  // False while the client still has to give its password, and also in Initialize before it lets
  // the program go on.
  return TelDebugger && TelDebugger->getState() == TelnetDebugger::Connected;
}

ConsoleFunction(dbgDisconnect, void, 1, 1,
                "()Forcibly disconnects any attached script debugging client.\n@return No Return Value")
{
  // When called from script that runs during a stop, this also lets the stopped program continue.
  if (TelDebugger)
    TelDebugger->disconnect();
}
