// The server of a run where connections are deleted inside their own callbacks (the cases are listed in
// client.cs). Its own deletes reach the client with the reason; the client's deletes reach its onDrop with the
// reason within four seconds of onConnect (a second or less on an idle machine), so before any time-out (5 s at the
// least), never at a time-out or at the client's next connection.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectRequest(%this, %address, %case)
{
   if (%case $= "veto")
      %this.delete("banned");
   else if (%case $= "vetoSilent")
      %this.delete();
   else if (%case $= "refused")
      return "full";
   return "";
}

function GameConnection::onConnect(%this, %case)
{
   %this.caseName = %case;
   %this.connectedAt = getRealTime();
   if (%case $= "")
      return; // this server's own in-process connection
   $connects = trim($connects SPC %case);
   if (%case $= "kick")
      %this.delete("kicked");
   else if (%case $= "clientCommand")
      commandToClient(%this, 'Bye', "cmd-bye");
   else if (%case $= "otherDrop")
   {
      $victim = %this;
      schedule(0, 0, dropLocal);
   }
}

function dropLocal()
{
   LocalClientConnection.delete("local-gone");
}

function serverCmdLeaveMe(%client)
{
   %client.delete("cmd-kick");
}

function GameConnection::onDrop(%this, %reason)
{
   $drops = trim($drops SPC %this.caseName @ "=" @ %reason);
   %elapsed = getRealTime() - %this.connectedAt;
   if (%this.caseName !$= "" && %elapsed >= 4000)
      $late = trim($late SPC %this.caseName @ "=" @ %elapsed);
   if (%reason $= "local-gone")
      $victim.delete("other-dropped");
   if (%this.caseName $= "done")
      schedule(300, 0, finish);
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("onConnect ran once for each case that got past the request", $connects,
         "accepted kick serverCommand clientCommand otherDrop done");
   check("onDrop heard each end with its reason",  $drops,
         "accepted=bye-accepted kick=kicked serverCommand=cmd-kick clientCommand=cmd-bye =local-gone " @
         "otherDrop=other-dropped done=done");
   check("every end was heard within four seconds of onConnect", $late, "");
   check("nobody is left", ClientGroup.getCount(), 0);
   finishChecks();
}

// A connection of this server to itself, in-process: the "other connection" of one case.
new GameConnection(LocalClient);
check("the in-process connection", LocalClient.connectLocal(), "");
schedule(60000, 0, finish);
// console: Got Connect Request
// console: Issuing Disconnect packet.
