// The program that a quit-signal pair stops (the net pair runner puts this file beside each side's main.cs): once
// its peer is in, a child process sends it SIGTERM, and it must shut down as quit() does: onExit runs and finds its
// one peer was in, and the peer hears it go (the other side's script).

// A server on 127.0.0.1 that lets every client in.
function serveEveryone()
{
   $Pref::Net::BindAddress = "127.0.0.1";
   setNetPort(0);
   allowConnections(true);
}

function GameConnection::onConnectRequest(%this, %address, %name)
{
   return "";
}

// Called as the peer comes in: counts it, and has a child shell run %stops, a line in which $PPID is this program.
function stopOnArrival(%what, %stops)
{
   $peersIn++;
   check(%what, shellExecute("/bin/sh", "-c \"" @ %stops @ "\""), true);
}

function onExecuteDone(%success)
{
}

// The stopped program's onExit: it says so and checks that its one peer was in.
function checkOnExit(%side, %what)
{
   echo("The " @ %side @ " runs onExit.");
   check(%what, $peersIn, 1);
   finishChecks();
}

// Fails the run, with the check %what, when no stop has ended the program within %ms.
function failUnlessStoppedWithin(%ms, %what)
{
   schedule(%ms, 0, stopNeverCame, %what);
}

function stopNeverCame(%what)
{
   check(%what, false, true);
   quit();
}
