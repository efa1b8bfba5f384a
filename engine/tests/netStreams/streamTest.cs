// What the stream tests share: the checks, the peer's port, a short pass, the 64 KB text their lines carry, and
// a verdict once 30 s pass without the peer's answer.
exec("harness/check.cs");
exec("port.cs");
$Pref::timeManagerProcessInterval = 1;

$pad = "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy";
for (%k = 0; %k < 10; %k++)
   $pad = $pad @ $pad; // 64 KB

function giveUp()
{
   check("the peer answered in time", false, true);
   finishChecks();
}
schedule(30000, 0, giveUp);
