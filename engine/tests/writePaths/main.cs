// Where scripts may write: every writer against every hostile name. A refused name fails with exactly one console
// error; a name inside the game's or the player's folder is written. The runner checks afterwards that nothing
// appeared outside those two folders; "link" in both is a symbolic link to a folder outside them, and
// "dangling.txt" in both a link to a file there that does not exist yet.
exec("harness/check.cs");
// The table runs from a script in a folder of its own, so that "~/" and "./" name a folder inside the game's.
exec("mod/table.cs");
