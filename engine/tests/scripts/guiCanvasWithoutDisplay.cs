// With no display device at all (the test runs on SDL's dummy video driver, which has no GL), createCanvas
// returns 0 and says why, and no canvas exists.
exec("harness/check.cs");

function resetCanvas() {}
check("createCanvas without a display device", createCanvas("No display"), 0);
// console: createCanvas - no window could be opened: no display device could set a mode (see above).
check("no canvas", isObject(Canvas), 0);
finishChecks();
