function Counter::bump(%this, %n)
{
   return %n + 1;
}
%obj = new ScriptObject() { class = "Counter"; };
%start = getRealTime();
%n = 0;
for (%i = 0; %i < 1000000; %i++)
   %n = %obj.bump(%n);
echo("result " @ %n);
echo("time_ms " @ (getRealTime() - %start));
quit();
