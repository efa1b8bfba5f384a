%start = getRealTime();
%sum = 0;
for (%i = 0; %i < 10000000; %i++)
   %sum = (%sum + %i * 3) % 1000003;
echo("result " @ %sum);
echo("time_ms " @ (getRealTime() - %start));
quit();
