// Two players over the network: the chat. Lines typed into the two-player window's input line travel as remote
// commands: the guest's go to the host (serverCmdChat), and the host sends every line, its own and the guest's, to
// the guest (clientCmdChatLine), so that both histories hold the same lines in the same order. The history is a
// MessageVector that the window's message control shows; a line's tag tells who wrote it.

new MessageVector(DemoChatLog);

// Tags of the history's lines.
$Demo::Chat::said = 1;
$Demo::Chat::news = 2;
// How much of the history is kept, and how long a line may be.
$Demo::Chat::keep = 100;
$Demo::Chat::lineLength = 200;

function demoChatClear()
{
   DemoChatLog.clear();
}

function demoChatAdd(%text, %tag)
{
   DemoChatLog.pushBackLine(%text, %tag);
   while (DemoChatLog.getNumLines() > $Demo::Chat::keep)
      DemoChatLog.popFrontLine();
   echo("Demo: chat: " @ %text);
   demoLobbyShowChat();
}

// A line about the session (who came, who went, a round's score), which each side writes for itself.
function demoChatSystem(%text)
{
   demoChatAdd("* " @ %text, $Demo::Chat::news);
}

// The input line's Return.
function demoChatSend()
{
   %text = demoNetCleanText(DemoChatLine.getText(), $Demo::Chat::lineLength);
   DemoChatLine.setText("");
   if (%text $= "")
      return;
   demoChatSay(%text);
}

function demoChatSay(%text)
{
   %text = demoNetCleanText(%text, $Demo::Chat::lineLength);
   if (%text $= "")
      return;
   if ($Demo::Net::role $= "host")
      demoChatSpread($pref::Demo::playerName, %text);
   else if ($Demo::Net::role $= "guest")
      commandToServer('Chat', %text);
   else
      demoLobbyStatus("Host or join a game to talk.");
}

// On the host: a line from the guest, under the name it joined with.
function serverCmdChat(%client, %text)
{
   if (%client != $Demo::Net::guest)
      return;
   %text = demoNetCleanText(%text, $Demo::Chat::lineLength);
   if (%text !$= "")
      demoChatSpread(%client.playerName, %text);
}

// On the host: a line into its own history and the guest's.
function demoChatSpread(%name, %text)
{
   demoChatAdd(%name @ ": " @ %text, $Demo::Chat::said);
   if (isObject($Demo::Net::guest))
      commandToClient($Demo::Net::guest, 'ChatLine', %name, %text);
}

// On the guest: a line the host spread.
function clientCmdChatLine(%name, %text)
{
   %name = demoNetCleanText(%name, 24);
   %text = demoNetCleanText(%text, $Demo::Chat::lineLength);
   if (%text !$= "")
      demoChatAdd(%name @ ": " @ %text, $Demo::Chat::said);
}
