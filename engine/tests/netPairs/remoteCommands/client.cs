// The client of a remote-command run: commandToServer('Add', 2, "", "") reaches serverCmdAdd with the client's
// connection first; the answer comes back as a clientCmd with its tags expanded; forty distinct tagged texts
// reuse the connection's 32 slots; and an untagged command name is refused before anything is sent.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectionAccepted(%this)
{
   commandToServer("Add", 2);
   commandToServer('Add', 2, "", "");
}

function clientCmdSum(%value, %text, %minus, %padded)
{
   check("a number", %value, 42);
   check("a tag expanded with the argument after it", detag(%text), "The sum is -5");
   check("a negative number", %minus, -5);
   check("a number with a leading zero stays text", %padded, "007");
   for (%i = 0; %i < 40; %i++)
      commandToServer('Note', addTaggedString("note number " @ %i), %i);
   schedule(1500, 0, leave);
}

function leave()
{
   $server.delete();
   finishChecks();
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   check("admitted", %reason, "");
   finishChecks();
}

$server = new GameConnection();
$server.connect("127.0.0.1:" @ $serverPort);
schedule(60000, 0, finishChecks);
// console: Remote Command Error - command must be a tag.
// console: Mapping string: The sum is %1 to index: 1
