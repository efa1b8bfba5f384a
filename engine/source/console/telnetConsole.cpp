/*
 * Opens a TCP listening port, greets whoever connects and drops the connection again within one
 * call of process. create makes the single instance, whose constructor registers
 * processConsoleLine as a consumer of console output; destroy undoes both. setTelnetParameters
 * opens or closes the port and stores the passwords, and process must then be called repeatedly,
 * since one call accepts at most one connection. Clients sit on a linked list that is empty again
 * when process returns, and their state stays 0, so the consumer sends them nothing.
 */
#include "console/telnetConsole.h"

#include "console/console.h"

#include <cstring>

TelnetConsole* TelConsole = nullptr;

namespace {

void copyPassword(char* out, const char* password)
{
  // strncpy writes no terminator when the password fills all 32 characters, so the next line sets
  // one at index 32, the last of the 33 bytes. A 40-character password keeps its first 32
  // characters; null is stored as an empty string.
  std::strncpy(out, password ? password : "", TelnetConsole::PasswordLength);
  out[TelnetConsole::PasswordLength] = 0;
}

} // namespace

void TelnetConsole::create()
{
  if (!TelConsole)
    TelConsole = new TelnetConsole;
}

void TelnetConsole::destroy()
{
  delete TelConsole;
  TelConsole = nullptr;
}

TelnetConsole::TelnetConsole()
{
  Con::addConsumer(&TelnetConsole::processConsoleLine);
}

TelnetConsole::~TelnetConsole()
{
  // Unregistered first, so no console line reaches the client list while it is taken apart.
  Con::removeConsumer(&TelnetConsole::processConsoleLine);
  if (mAcceptSocket != InvalidSocket)
    Net::closeSocket(mAcceptSocket);
  while (TelnetClient* client = mClientList)
  {
    // The head moves on before the client is deleted, because nextClient is gone afterwards.
    mClientList = client->nextClient;
    if (client->socket != InvalidSocket)
      Net::closeSocket(client->socket);
    delete client;
  }
}

void TelnetConsole::setTelnetParameters(S32 port, const char* consolePassword, const char* listenPassword,
                                        bool remoteEcho)
{
  // The same port keeps its socket, but new passwords still apply.
  if (port == mAcceptPort)
  {
    copyPassword(mConsolePassword, consolePassword);
    copyPassword(mListenPassword, listenPassword);
    return;
  }

  mRemoteEcho = remoteEcho;
  if (mAcceptSocket != InvalidSocket)
  {
    Net::closeSocket(mAcceptSocket);
    mAcceptSocket = InvalidSocket;
  }

  mAcceptPort = port;
  // A number past the port range would wrap to another port (-2147483648 to 0, a free port the system picks).
  if (mAcceptPort < -1 || mAcceptPort > 65535)
    Con::errorf("TelnetConsole - unable to listen on port %d.", mAcceptPort);
  else if (mAcceptPort != -1 && mAcceptPort != 0)
  {
    mAcceptSocket = Net::openSocket();
    NetAddress bound;
    // The tests stop at the first failure, so bind and listen only see an open socket. The socket
    // must not block, or accept in process would hold the program until somebody connects.
    if (mAcceptSocket == InvalidSocket || Net::bind(mAcceptSocket, U16(mAcceptPort), true) != Net::NoError ||
        Net::listen(mAcceptSocket, 4) != Net::NoError || Net::setBlocking(mAcceptSocket, false) != Net::NoError ||
        !Net::getSocketAddress(mAcceptSocket, &bound))
    {
      Con::errorf("TelnetConsole - unable to listen on port %d.", mAcceptPort);
      if (mAcceptSocket != InvalidSocket)
        Net::closeSocket(mAcceptSocket);
      mAcceptSocket = InvalidSocket;
    }
    else
    {
      char text[256];
      Net::addressToString(&bound, text);
      Con::printf("Telnet console listening on %s", text);
    }
  }

  copyPassword(mConsolePassword, consolePassword);
  copyPassword(mListenPassword, listenPassword);
}

void TelnetConsole::process()
{
  if (mAcceptSocket != InvalidSocket)
  {
    NetAddress address;
    // With nobody waiting the non-blocking socket yields InvalidSocket, and the pass goes on
    // without a new client.
    const NetSocket newConnection = Net::accept(mAcceptSocket, &address);
    if (newConnection != InvalidSocket)
    {
      Con::printf("Telnet connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1], address.netNum[2],
                  address.netNum[3]);
      TelnetClient* client = new TelnetClient;
      client->socket = newConnection;
      client->nextClient = mClientList;
      mClientList = client;
      Net::setBlocking(newConnection, false);
      Net::send(newConnection, reinterpret_cast<const U8*>(Greeting), S32(std::strlen(Greeting) + 1));
    }
  }

  // Every client is read once, without waiting, and let go: the console takes no commands.
  for (TelnetClient* client = mClientList; client; client = client->nextClient)
  {
    if (client->socket == InvalidSocket)
      continue;
    U8 discard[256];
    S32 received = 0;
    // The result is not looked at: whether bytes came, none were waiting or the read failed, the
    // connection is closed next.
    Net::recv(client->socket, discard, sizeof(discard), &received);
    Net::closeSocket(client->socket);
    client->socket = InvalidSocket;
  }

  // walk points at the link that leads to the current client, so removing the first client or a
  // later one is the same assignment. After a removal walk stays where it is, as its link already
  // holds the next client.
  for (TelnetClient** walk = &mClientList; *walk;)
  {
    TelnetClient* client = *walk;
    if (client->socket == InvalidSocket)
    {
      *walk = client->nextClient;
      delete client;
    }
    else
      walk = &client->nextClient;
  }
}

void TelnetConsole::processConsoleLine(S32, const char* consoleLine)
{
  if (!TelConsole || !TelConsole->mClientList || !consoleLine)
    return;
  static const U8 lineEnd[2] = {'\r', '\n'};
  for (TelnetClient* client = TelConsole->mClientList; client; client = client->nextClient)
  {
    if ((client->state == 4 || client->state == 5) && client->socket != InvalidSocket)
    {
      Net::send(client->socket, reinterpret_cast<const U8*>(consoleLine), S32(std::strlen(consoleLine) + 1));
      Net::send(client->socket, lineEnd, 2);
    }
  }
}

ConsoleFunction(telnetSetParameters, void, 4, 5,
                "(int port, string consolePass, string listenPass)Initialize and open the telnet console.\n"
                "@param port Port to listen on for console connections (0 will shut down listening).\n"
                "@param consolePass Password for read/write access to console.\n"
                "@param listenPass Password for read access to console."
                "@return No return value")
{
  // argv[0] is the function's name, so the port is argv[1]. argc is 5 only when the optional echo
  // flag was given; without it the flag is false.
  if (TelConsole)
    TelConsole->setTelnetParameters(Con::parseInt(argv[1]), argv[2], argv[3], argc > 4 && Con::parseBool(argv[4]));
}
