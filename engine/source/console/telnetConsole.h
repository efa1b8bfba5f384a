// The remote console: a TCP port that greets each connecting client and closes the connection in the same pass.
//
// No client is ever logged in: the passwords are kept but no line is read and no command is run, and the echo
// of console lines reaches no client. The listening socket binds to the loopback address unless
// "Pref::Net::BindAddress" names another.
#pragma once

#include "platform/platformNet.h"
#include "platform/types.h"

#include <string>

class TelnetConsole
{
public:
  /// The greeting every connection receives, sent with its terminating zero byte.
  static constexpr const char* Greeting = "Vorant Telnet Remote Console\r\n\r\nEnter Password:";
  enum { PasswordLength = 32 };

  static void create();
  static void destroy();

  /// Opens the port (0 or -1: none). The current port again keeps the socket and only takes the passwords and
  /// the echo flag.
  void setTelnetParameters(S32 port, const char* consolePassword, const char* listenPassword, bool remoteEcho);
  /// One pass: accepts one waiting connection, greets it and closes it.
  void process();
  /// The console-output consumer: sends the line to logged-in clients (there are none, see above).
  static void processConsoleLine(S32 level, const char* consoleLine);

  NetSocket getListenSocket() const { return mAcceptSocket; }
  S32 getPort() const { return mAcceptPort; }
  const char* getConsolePassword() const { return mConsolePassword; }
  const char* getListenPassword() const { return mListenPassword; }
  bool getRemoteEcho() const { return mRemoteEcho; }

private:
  TelnetConsole();
  ~TelnetConsole();

  struct TelnetClient
  {
    NetSocket socket = InvalidSocket;
    char curLine[512] = {};
    S32 curPos = 0;
    S32 state = 0; ///< 4 and 5 would be logged-in states; no step moves a client there
    TelnetClient* nextClient = nullptr;
  };

  NetSocket mAcceptSocket = InvalidSocket;
  S32 mAcceptPort = -1;
  bool mRemoteEcho = false;
  char mConsolePassword[PasswordLength + 1] = {};
  char mListenPassword[PasswordLength + 1] = {};
  TelnetClient* mClientList = nullptr;
};

/// The one instance (null before create and after destroy).
extern TelnetConsole* TelConsole;
