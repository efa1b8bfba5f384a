// Two players over the network: the window the start screen's "Two players" button opens. On the left: host a game
// on the port shown, join a host by its typed address, or pick one from the games a LAN query found (Refresh asks
// again). On the right: the chat, its history and the line to type into. Below: what is going on, the Start button
// (the host's, once a second player is there) and Leave.

new GuiControl(DemoLobbyDialog) {
   profile = DemoDialogProfile; position = "0 0"; extent = "800 600";
   new GuiControl() {
      profile = DemoPanelProfile; position = "60 30"; extent = "680 540";
      new GuiTextCtrl() { profile = DemoPanelTitleProfile; position = "0 6"; extent = "680 26"; text = "Two players"; };
      new GuiButtonCtrl(DemoLobbyHostButton) {
         profile = DemoButtonProfile; position = "20 44"; extent = "180 34"; text = "Host a game";
         command = "demoLobbyHost();";
      };
      new GuiTextCtrl() { profile = DemoLabelProfile; position = "212 50"; extent = "40 24"; text = "port"; };
      new GuiTextEditCtrl(DemoLobbyPortField) {
         profile = DemoFieldProfile; position = "252 46"; extent = "70 30"; maxLength = 5;
         variable = "$pref::Demo::Net::port";
      };
      new GuiTextCtrl() { profile = DemoLabelProfile; position = "20 90"; extent = "300 24"; text = "Join the host at"; };
      new GuiTextEditCtrl(DemoLobbyAddressField) {
         profile = DemoFieldProfile; position = "20 114"; extent = "220 30"; maxLength = 64;
         command = "demoLobbyJoinTyped();";
      };
      new GuiButtonCtrl(DemoLobbyJoinButton) {
         profile = DemoButtonProfile; position = "250 112"; extent = "70 34"; text = "Join";
         command = "demoLobbyJoinTyped();";
      };
      new GuiTextCtrl() {
         profile = DemoLabelProfile; position = "20 160"; extent = "300 24"; text = "Games on this network";
      };
      new GuiScrollCtrl() {
         profile = DemoScrollProfile; position = "20 184"; extent = "300 200"; hScrollBar = "alwaysOff";
         vScrollBar = "dynamic";
         new GuiTextListCtrl(DemoLobbyServerList) {
            profile = DemoListProfile; position = "0 0"; extent = "280 20"; columns = "4 200"; fitParentWidth = true;
            altCommand = "demoLobbyJoinChosen();";
         };
      };
      new GuiButtonCtrl(DemoLobbyRefreshButton) {
         profile = DemoButtonProfile; position = "20 394"; extent = "140 34"; text = "Refresh";
         command = "demoLobbyRefresh();";
      };
      new GuiButtonCtrl(DemoLobbyJoinChosenButton) {
         profile = DemoButtonProfile; position = "180 394"; extent = "140 34"; text = "Join chosen";
         command = "demoLobbyJoinChosen();";
      };
      new GuiTextCtrl() { profile = DemoLabelProfile; position = "340 50"; extent = "320 24"; text = "Chat"; };
      new GuiScrollCtrl(DemoChatScroll) {
         profile = DemoScrollProfile; position = "340 74"; extent = "320 324"; hScrollBar = "alwaysOff";
         vScrollBar = "alwaysOn";
         new GuiMessageVectorCtrl(DemoChatView) {
            profile = DemoListProfile; position = "0 0"; extent = "300 20"; lineSpacing = 2;
         };
      };
      new GuiTextEditCtrl(DemoChatLine) {
         profile = DemoFieldProfile; position = "340 406"; extent = "320 30"; maxLength = 200;
         command = "demoChatSend();";
      };
      new GuiTextCtrl(DemoLobbyStatusText) {
         profile = DemoLabelProfile; position = "20 446"; extent = "640 24"; text = "";
      };
      new GuiButtonCtrl(DemoLobbyStartButton) {
         profile = DemoButtonProfile; position = "170 486"; extent = "160 36"; text = "Start the round";
         command = "demoNetStartRound();";
      };
      new GuiButtonCtrl(DemoLobbyLeaveButton) {
         profile = DemoButtonProfile; position = "350 486"; extent = "160 36"; text = "Leave";
         command = "demoLobbyLeave();";
      };
   };
};

function demoShowLobby()
{
   // The chat view shows the history while the window is open (a control asleep lets go of its vector).
   if (!DemoLobbyDialog.isAwake())
   {
      Canvas.pushDialog(DemoLobbyDialog);
      DemoChatView.attach(DemoChatLog);
   }
   DemoLobbyAddressField.setText($pref::Demo::Net::address);
   demoLobbyUpdate();
   demoLobbyShowChat();
   echo("Demo: the two-player window");
}

function demoCloseLobby()
{
   if (DemoLobbyDialog.isAwake())
      Canvas.popDialog(DemoLobbyDialog);
}

// What can be pressed follows the session: Start is the host's once the guest is there; hosting and joining are
// for the time without a session.
function demoLobbyUpdate()
{
   %free = $Demo::Net::role $= "";
   DemoLobbyHostButton.setActive(%free);
   DemoLobbyJoinButton.setActive(%free);
   DemoLobbyJoinChosenButton.setActive(%free);
   DemoLobbyStartButton.setActive($Demo::Net::role $= "host" && isObject($Demo::Net::guest));
   DemoLobbyLeaveButton.setText(%free ? "Close" : "Leave");
}

function demoLobbyStatus(%text)
{
   DemoLobbyStatusText.setText(%text);
   echo("Demo: " @ %text);
}

// The newest chat line in view.
function demoLobbyShowChat()
{
   if (DemoLobbyDialog.isAwake())
      DemoChatScroll.scrollToBottom();
}

// The name and the port typed are kept in the preferences.
function demoLobbyHost()
{
   DemoLobbyPortField.forceValidateText();
   %port = demoNetPort();
   demoKeepName();
   demoNetHost(%port);
}

function demoLobbyJoinTyped()
{
   demoKeepName();
   demoNetJoin(DemoLobbyAddressField.getText());
}

function demoLobbyJoinChosen()
{
   %id = DemoLobbyServerList.getSelectedId();
   if (%id < 0 || $Demo::Lobby::address[%id] $= "")
   {
      demoLobbyStatus("Choose a game from the list first.");
      return;
   }
   demoKeepName();
   demoNetJoin($Demo::Lobby::address[%id]);
}

function demoLobbyLeave()
{
   if ($Demo::Net::role !$= "")
      demoNetLeave();
   else
   {
      demoCloseLobby();
      DemoTwoPlayersButton.makeFirstResponder(true);
   }
}

// ---- the games on the local network ---------------------------------------------------------------------------

// Asks the local network for games on the port of the preferences; the answers fill the list.
function demoLobbyRefresh()
{
   // A query goes out through this engine's port; without a session it opens one that takes no connections.
   if ($Demo::Net::role $= "" && !setNetPort(0))
   {
      demoLobbyStatus("No network port could be opened.");
      return;
   }
   if ($Demo::Net::role $= "")
   {
      allowConnections(false);
      $Server::ServerType = "SinglePlayer";
   }
   DemoLobbyServerList.clear();
   $Demo::Lobby::searching = true;
   queryLanServers(demoNetPort(), 0, "", "", 0, 255, 255, 0, 0, 0, 0);
}

function onServerQueryStatus(%status, %message, %progress)
{
   if (!$Demo::Lobby::searching)
      return;
   if (%status !$= "done")
   {
      DemoLobbyStatusText.setText("Looking for games...");
      return;
   }
   $Demo::Lobby::searching = false;
   demoLobbyFillServers();
   demoLobbyStatus(%message);
   demoNetScriptFound();
}

function demoLobbyFillServers()
{
   DemoLobbyServerList.clear();
   %count = getServerCount();
   for (%i = 0; %i < %count; %i++)
   {
      if (!setServerInfo(%i) || $ServerInfo::Address $= "")
         continue;
      $Demo::Lobby::address[%i] = $ServerInfo::Address;
      %name = demoNetCleanText($ServerInfo::Name, 40);
      DemoLobbyServerList.addRow(%i, %name TAB $ServerInfo::PlayerCount @ "/" @ $ServerInfo::MaxPlayers);
      echo("Demo: found the game " @ %name @ " at " @ $ServerInfo::Address);
   }
   if (DemoLobbyServerList.rowCount() > 0)
      DemoLobbyServerList.setSelectedRow(0);
}
