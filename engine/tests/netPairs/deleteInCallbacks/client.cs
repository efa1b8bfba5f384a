// The client of a run where connections are deleted inside their own callbacks: each case is one connection,
// made after the one before has ended. Whichever side deletes, the other side hears the end with its reason at
// once (before any time-out), as it does when the delete comes from a scheduled call. What the server hears is
// checked in server.cs.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$server = "127.0.0.1:" @ $serverPort;

// Case TAB what this client hears. The server acts on the case name (server.cs).
$case[0] = "accepted" TAB "accepted";                      // deleted here inside onConnectionAccepted
$case[1] = "kick" TAB "rejected [kicked]";                 // deleted by the server inside onConnect
$case[2] = "veto" TAB "rejected [banned]";                 // deleted by the server inside onConnectRequest
$case[3] = "vetoSilent" TAB "rejected []";                 // the same, with no reason
$case[4] = "refused" TAB "rejected [full]";                // deleted here inside onConnectRequestRejected
$case[5] = "serverCommand" TAB "accepted dropped [cmd-kick]"; // deleted by a server command handler
$case[6] = "clientCommand" TAB "accepted";                 // deleted here by a client command handler
$case[7] = "otherDrop" TAB "accepted dropped [other-dropped]"; // deleted in the onDrop of another connection
$case[8] = "done" TAB "accepted";                          // deleted here inside onConnectionAccepted; ends the run
$cases = 9;

function heard(%conn, %what)
{
   if (%conn != $conn)
      return;
   $heard = trim($heard SPC %what);
   $heardAt = getRealTime() - $start;
}

function GameConnection::onConnectionAccepted(%this)
{
   heard(%this, "accepted");
   %case = getField($case[$index], 0);
   if (%case $= "accepted")
      %this.delete("bye-accepted");
   else if (%case $= "done")
      %this.delete("done");
   else if (%case $= "serverCommand")
      commandToServer('LeaveMe');
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   heard(%this, "rejected [" @ %reason @ "]");
   if (getField($case[$index], 0) $= "refused")
      %this.delete("no matter");
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   heard(%this, "dropped [" @ %reason @ "]");
   %this.delete();
}

function GameConnection::onConnectRequestTimedOut(%this) { heard(%this, "request timed out"); }
function GameConnection::onConnectionTimedOut(%this) { heard(%this, "connection timed out"); }

function clientCmdBye(%text)
{
   $conn.delete(%text);
}

function runCase()
{
   if ($index >= $cases)
      return finishChecks();
   $heard = "";
   $heardAt = -1;
   $start = getRealTime();
   $conn = new GameConnection();
   $conn.setConnectArgs(getField($case[$index], 0));
   $conn.connect($server);
   waitForCase();
}

// A case ends 300 ms after this client heard what it expects (what arrives in that time shows in the check), or
// after 4.5 s. What it hears must come within 4 s: well before any time-out (5 s at the least), and beyond what a
// busy machine takes (a second or less on an idle one).
function waitForCase()
{
   %elapsed = getRealTime() - $start;
   if (%elapsed < 4500 && ($heard !$= getField($case[$index], 1) || %elapsed < $heardAt + 300))
      return schedule(20, 0, waitForCase);
   %case = getField($case[$index], 0);
   check(%case @ ": what this client heard", $heard, getField($case[$index], 1));
   check(%case @ ": heard within four seconds", $heardAt >= 0 && $heardAt < 4000, true);
   check(%case @ ": the connection is gone", isObject($conn), false);
   $index++;
   runCase();
}

$index = 0;
runCase();
schedule(60000, 0, finishChecks);
// console-match: ^Connection established [0-9]+$
// console: Issuing Disconnect packet.
