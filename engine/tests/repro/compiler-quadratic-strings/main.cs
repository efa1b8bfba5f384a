// 60 000 distinct string literals in one expression compile in linear time: the constant table is not searched
// literal by literal (they once took seconds, four times as long for twice as many).
exec("harness/check.cs");
%all = "";
for (%block = 0; %block < 120; %block++)
{
   %part = "";
   for (%i = 0; %i < 500; %i++)
      %part = %part @ " @ \"s" @ (%block * 500 + %i) @ "\"";
   %all = %all @ %part;
}
$r = "";
eval("$r = \"\"" @ %all @ ";");
check("joined", strlen($r), 348890);
check("starts", getSubStr($r, 0, 6), "s0s1s2");
finishChecks();
