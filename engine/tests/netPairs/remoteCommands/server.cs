// The server of a remote-command run: serverCmd functions receive the client's connection first, tagged
// arguments arrive expanded, and the server answers with a clientCmd.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function serverCmdAdd(%client, %a, %b, %c)
{
   $adds++;
   check("the client's connection comes first", %client.getClassName() SPC ClientGroup.isMember(%client),
         "GameConnection 1");
   check("the argument", %a, 2);
   check("trailing empty arguments are not sent", %b @ %c, "");
   commandToClient(%client, 'Sum', %a + 40, 'The sum is %1', -5, "007");
}

function serverCmdNote(%client, %text, %n)
{
   $notes = $notes + (detag(%text) $= ("note number " @ %n));
   $noteCount++;
}

function GameConnection::onDrop(%this, %reason)
{
   check("every add arrived once", $adds, 1);
   check("forty tagged notes arrived, each with its own text", $noteCount SPC $notes, "40 40");
   finishChecks();
}

schedule(60000, 0, finishChecks);
// console: Mapping string: Add to index: 0
