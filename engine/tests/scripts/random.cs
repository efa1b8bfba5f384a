exec("harness/check.cs");

setRandomSeed(1);
check("seed", getRandomSeed(), 1);
check("equal bounds", getRandom(5, 5), 5);
check("negative max", getRandom(-3), 0);
%bad = 0;
for (%i = 0; %i < 200; %i++)
{
   %f = getRandom();
   if (%f <= 0 || %f > 1)
      %bad++;
   %r = getRandom(10, 1);
   if (%r < 1 || %r > 10)
      %bad++;
}
check("in range", %bad, 0);

setRandomSeed(1234);
%a = getRandom(1000);
%b = getRandom(1000);
setRandomSeed(1234);
check("repeat a", getRandom(1000), %a);
check("repeat b", getRandom(1000), %b);

// Seeds the generator cannot use are replaced rather than sticking or leaving [0, 1].
setRandomSeed(0);
check("seed 0 moves", getRandomSeed() != 0, 1);
setRandomSeed(-1);
%f = getRandom();
check("negative seed", %f > 0 && %f < 1, 1);

finishChecks();
