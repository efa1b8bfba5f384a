// A string holds at most 64 MiB: a join or a function's result that would be longer is refused with a console
// error and gives the empty string, and the script goes on. (Doubling a string without end is the repro test
// huge-string-bad-alloc-abort.)
exec("harness/check.cs");

%s = "0123456789abcdef0123456789abcdef";
for (%i = 0; %i < 20; %i++)
   %s = %s @ %s;
check("a 32 MiB string", strlen(%s), 33554432);
%t = %s @ %s;
check("a string of the longest length", strlen(%t), 67108864);

%u = %t @ "x";
// console: A script string of 67108865 characters is refused: a string holds at most 67108864. It is left empty.
check("a join past the longest length is empty", strlen(%u), 0);
%u = "a" SPC %t;
// console: A script string of 67108866 characters is refused: a string holds at most 67108864. It is left empty.
check("a join with a space past it too", strlen(%u), 0);
check("the script goes on with what it had", strlen(%t) SPC getSubStr(%t, 67108860, 10), "67108864 cdef");

check("a function's long result within the limit", strlen(strreplace(%s, "a", "aa")), 35651584);
%r = strreplace(%t, "0", "0000");
// console: strreplace - out of memory for its result (a string holds at most 67108864 characters); the call gives nothing.
check("a function's result past the limit is empty", strlen(%r), 0);
check("and the next call works", strupr(getSubStr(%t, 0, 16)), "0123456789ABCDEF");

finishChecks();
