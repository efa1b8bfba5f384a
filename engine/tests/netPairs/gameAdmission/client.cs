// The client of a game-admission run: each refusal reason, a kick, a message and a goodbye; and a connection to a
// port where nobody answers, which gives up after five challenge requests.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$server = "127.0.0.1:" @ $serverPort;

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   $rejected = %reason;
   schedule(100, 0, nextStep);
}

function GameConnection::onConnectionAccepted(%this)
{
   $accepted++;
   if ($step == 4)
      schedule(1000, 0, leave, %this);
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   $dropped = %reason;
   schedule(100, 0, nextStep);
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   $timedOut++;
}

function newClient(%password, %a, %b)
{
   %client = new GameConnection();
   %client.setJoinPassword(%password);
   %client.setConnectArgs(%a, %b);
   %client.connect($server);
   return %client;
}

function nextStep()
{
   $step++;
   switch ($step)
   {
   case 1:
      newClient("secret", "hello", "Ann");
   case 2:
      check("a password differing in case is refused", $rejected, "CHR_PASSWORD");
      newClient("Secret", "veto", "Bob");
   case 3:
      check("the server's veto reaches the client", $rejected, "Server full for Bob");
      newClient("Secret", "kick", "Cy");
   case 4:
      check("the kick's reason reaches the client", $dropped, "kicked");
      newClient("Secret", "stay", "Di");
   }
}

function leave(%client)
{
   check("the server connection", %client.getServerConnection(), %client);
   %client.delete("bye");
   $left = true;
}

function poll()
{
   if (($left && $timedOut) || $polls++ > 80)
   {
      check("accepted twice", $accepted, 2);
      check("the silent port timed out once", $timedOut, 1);
      finishChecks();
   }
   schedule(500, 0, poll);
}

// Port 1 of this machine answers nothing.
%silent = new GameConnection();
%silent.connect("127.0.0.1:1");
nextStep();
schedule(500, 0, poll);
// console: Connection with server lost.
