// A path longer than the engine's path buffers is refused; it never turns into "/" (and never walks the disk).
exec("harness/check.cs");
%long = "A";
for (%i = 0; %i < 11; %i++)
   %long = %long @ %long;
%long = getSubStr(%long, 0, 1100);
check("one level", getDirectoryList(%long, 0), "");
// console: getDirectoryList: the path is too long: AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...
check("every level", getDirectoryList(%long, -1), "");
check("an ordinary path still lists", strstr(getDirectoryList("", 0), "harness") >= 0, 1);
finishChecks();
