// The ban list as a server script uses it: bans written out with BanList::export and run again with exec give
// the same list back.
exec("harness/check.cs");

function readAll(%file)
{
   %f = new FileObject();
   %f.openForRead(%file);
   %text = "";
   while (!%f.isEOF())
      %text = %text @ %f.readLine() @ "|";
   %f.delete();
   return %text;
}

BanList::add(11, "IP:127.0.0.1:28000", -1);
BanList::add(12, "a \"quoted\" name; echo(\"injected\");", 3600);
BanList::add(13, "IP:127.0.0.2:1", 3600);
BanList::add(11, "IP:127.0.0.9:5", -1);
check("banned for ever", BanList::isBanned(11, ""), 1);
check("banned for an hour", BanList::isBanned(12, ""), 1);
check("never banned", BanList::isBanned(99, ""), 0);

BanList::export("bans/first.cs");
%first = readAll("bans/first.cs");
check("the permanent ban is written with 0 and the first address, its port as *",
      getSubStr(%first, 0, strlen("BanList::addAbsolute(11, \"IP:127.0.0.1:*\", 0);")),
      "BanList::addAbsolute(11, \"IP:127.0.0.1:*\", 0);");

BanList::removeBan(11, "");
BanList::removeBan(12, "");
BanList::removeBan(13, "");
check("removed", BanList::isBanned(11, "") + BanList::isBanned(12, "") + BanList::isBanned(13, ""), 0);

exec("bans/first.cs");
check("restored", BanList::isBanned(11, "") + BanList::isBanned(12, "") + BanList::isBanned(13, ""), 3);
BanList::export("bans/second.cs");
check("the restored list writes the same file", readAll("bans/second.cs"), %first);

// A ban that ended a second ago is not taken.
BanList::addAbsolute(14, "IP:127.0.0.3:1", 1);
check("a time in the past adds nothing", BanList::isBanned(14, ""), 0);

finishChecks();
