// Scheduled events run in simulated time, in order of their due time; cancel and isEventPending.
exec("harness/check.cs");

$order = "";
function mark(%text)
{
   $order = $order @ %text;
}

function finish()
{
   check("events ran in time order", $order, "abc");
   check("cancelled event did not run", strstr($order, "x"), "-1");
   check("time moved forward", getSimTime() - $startTime >= 300, "1");
   finishChecks();
}

$startTime = getSimTime();
schedule(200, 0, mark, "c");
schedule(50, 0, mark, "a");
schedule(100, 0, mark, "b");
%cancelled = schedule(150, 0, mark, "x");
check("event is pending", isEventPending(%cancelled), "1");
cancel(%cancelled);
check("cancelled event is not pending", isEventPending(%cancelled), "0");
check("nothing ran yet", $order, "");
schedule(300, 0, finish);
