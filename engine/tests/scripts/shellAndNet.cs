// Starting programs, the browser's refusals, the datagram port and the remote console and debugger settings, as
// scripts see them.
exec("harness/check.cs");

check("a missing program is not started", shellExecute("no-such-program-here"), "0");
check("a missing working directory starts nothing", shellExecute("/bin/sh", "-c true", "no-such-folder"), "0");
check("not a Korean build", isKoreanBuild(), "0");
check("a script address is refused", gotoWebPage("javascript://alert(1)"), "0");
check("an address that reads as an option is refused", gotoWebPage("-x://y"), "0");

// Only on the loopback address: the tests of this machine stay on it.
$Pref::Net::BindAddress = "127.0.0.1";
check("the datagram port opens", setNetPort(0), "1");
check("the debugger's protocol version", $dbgVersion, "2");
check("no debugger client", dbgIsConnected(), "0");
// Port 0 opens nothing, and the debugger has nobody to wait for.
telnetSetParameters(0, "console", "listen");
dbgSetParameters(0, "password", true);
dbgDisconnect();
// A number past the port range is no port: it once wrapped to another one (-2147483649 to 0, a free port the
// system picked, and the debugger then waited there for a client).
check("a datagram port past the range is refused", setNetPort(65536 + 7), "0");
// console: setNetPort: 65543 is no port number.
telnetSetParameters("-2147483649", "console", "listen");
// console: TelnetConsole - unable to listen on port -2147483648.
dbgSetParameters(65536, "password", true);
// console: TelnetDebugger - unable to listen on port 65536.
check("the datagram port opens again", setNetPort(0), "1");

function onExecuteDone(%ended)
{
   $executeCalls++;
   check("the program's end is reported", %ended, "1");
   schedule(300, 0, finish);
}

function finish()
{
   check("reported once", $executeCalls, "1");
   finishChecks();
}

function timedOut()
{
   check("onExecuteDone was called", $executeCalls > 0, "1");
   finishChecks();
}

check("a real program is started", shellExecute("/bin/sh", "-c \"exit 3\""), "1");
schedule(30000, 0, timedOut);
