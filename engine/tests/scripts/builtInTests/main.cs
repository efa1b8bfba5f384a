// The engine's built-in tests run from script: the prefixes (compared ignoring case), the order of a full run, the
// summary lines, and the fixtures in unitTests/ that the tests read. The zip tests run once, in the full run: each
// of their five thousand entries takes a 2 MB compression buffer, most of this test's time under the sanitizers.
exec("harness/check.cs");

unitTest_runTests("types");
// console: -- Running types tests
// console: -- Testing: Types/Vector
// console: -- 1 test run (with 2 sub-tests)
// console: -- No reported failures

// "Components" takes the behavior test twice and the simple component test, but not "Component/...".
unitTest_runTests("Components");
// console: -- Running Components tests
// console: -- Testing: Components/Composition
// console: -- Testing: Components/BehaviorComponent
// console: -- Testing: Components/SimpleComponent
// console: -- 3 tests run (with 33 sub-tests)
// console: -- No reported failures

unitTest_runTests("nothing/matches");
// console: -- Running nothing/matches tests
// console: -- 0 tests run (with 0 sub-tests)

unitTest_runTests();
// console: -- Running all unit tests
// console: -- Testing: Types/Vector
// console: -- Testing: Components/Composition
// console: -- Testing: Components/BehaviorComponent
// console: -- Testing: Zip/Write
// console: -- Testing: Zip/Read
// console: -- Testing: Zip/Misc
// console: -- Testing: Components/SimpleComponent
// console: -- Testing: Component/MoreAdvancedComponent
// console: -- 8 tests run (with 75 sub-tests)
// console: -- No reported failures

// The tests leave nothing behind in their folder, and the current directory as it was.
check("working archive removed", isFile("unitTests/zip/zipUnitTestWorking.zip"), 0);
check("five thousand entries removed", isFile("unitTests/zip/WriteTons.zip"), 0);
check("fixtures kept", isFile("unitTests/zip/zipUnitTest.zip") && isFile("unitTests/zip/zipUnitTestBaseline.zip"), 1);
finishChecks();
