// Mod paths are folders of the game's folder: "/", ".." and the like are refused (they would catalogue the disk).
exec("harness/check.cs");
setModPaths("/");
// console: setModPaths: invalid mod path directory name: '/'
check("the root is refused", getModPaths(), "");
%refused = "..\t.\tharness/../..\t/tmp\t";
for (%i = 0; %i < getFieldCount(%refused); %i++)
{
   setModPaths(getField(%refused, %i));
   check("refused: [" @ getField(%refused, %i) @ "]", getModPaths(), "");
}
setModPaths("harness");
check("a folder of the game is taken", getModPaths(), "harness");
finishChecks();
