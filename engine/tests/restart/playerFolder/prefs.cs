// The game's own preferences file; one of that name in the player's folder goes first.
$pref::Restart::value = "shipped";
