%start = getRealTime();
%s = "";
for (%i = 0; %i < 20000; %i++)
   %s = %s @ "ab" @ (%i % 10);
echo("result " @ strlen(%s));
echo("time_ms " @ (getRealTime() - %start));
quit();
