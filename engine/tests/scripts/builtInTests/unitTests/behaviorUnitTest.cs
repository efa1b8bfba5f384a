// Behavior methods for the engine's built-in behavior test ("unitTest_runTests Components"). The test makes a
// behavior template named "aTestTemplate" whose behaviorClass is UnitTestBehavior and whose behaviorSuperClass is
// UnitTestBehaviorParent; a behavior's methods live in the namespace of its template's name, which hands the two
// calls on to those classes.

function UnitTestBehaviorParent::parent_test(%this)
{
   return true;
}

function UnitTestBehavior::test(%this)
{
   return true;
}

function aTestTemplate::test(%this)
{
   return UnitTestBehavior::test(%this);
}

function aTestTemplate::parent_test(%this)
{
   return UnitTestBehaviorParent::parent_test(%this);
}
