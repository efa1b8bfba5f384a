// A script that doubled a string without end ended the engine with an uncaught std::bad_alloc once memory ran
// out. A string now holds at most 64 MiB: the join past that is refused with a console error and gives the empty
// string, and the script goes on.
exec("harness/check.cs");
%s = "0123456789";
for (%i = 0; %i < 27; %i++)
{
   %s = %s @ %s;
   if (%i == 21)
      check("a string of 40 MiB", strlen(%s), 41943040);
}
// console: A script string of 83886080 characters is refused: a string holds at most 67108864. It is left empty.
check("the join past the limit is empty, and the script goes on", strlen(%s), 0);
finishChecks();
