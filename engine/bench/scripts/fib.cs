function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
%start = getRealTime();
%r = fib(27);
echo("result " @ %r);
echo("time_ms " @ (getRealTime() - %start));
quit();
