// A resource path outside the game's folder is refused, with an error, and nothing there is read: addResPath of a
// folder beside the game's, or of a full name elsewhere, once made the files there runnable and readable.
exec("harness/check.cs");
addResPath("..");
// console: addResPath: '..' lies outside the game's folder and the player's folder: nothing is read from there.
addResPath("/etc");
// console: addResPath: '/etc' lies outside the game's folder and the player's folder: nothing is read from there.
check("a file there is not found", isFile("/etc/hostname"), 0);
%f = new FileObject();
check("nor read", %f.openForRead("/etc/hostname"), 0);
%f.delete();
check("nothing of it is catalogued", getFileCount("/etc/*"), 0);
finishChecks();
