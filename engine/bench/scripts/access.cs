%obj = new ScriptObject() { value = 3; };
$total = 0;
%start = getRealTime();
for (%i = 0; %i < 1000000; %i++)
{
   $total = $total + %obj.value;
   %obj.value = %i % 7;
}
echo("result " @ $total);
echo("time_ms " @ (getRealTime() - %start));
quit();
