// The console lines that failed calls, traces and variable warnings print. Each "// console:" line below must be
// printed whole, in this order (tools/run-script-test.sh checks them); calls inside the engine's entry script
// report the file as main.cs and, not standing at the start of a statement, line 0.
exec("harness/check.cs");

function voidUser()
{
   %x = echo("void result");
   return %x;
}

function noParentHere()
{
   return Parent::noParentHere();
}

function traced(%a, %b)
{
   return %a + %b;
}

function TraceSpace::method(%this, %a)
{
   return %a;
}

package TracePackage
{
   function traced(%a, %b)
   {
      return Parent::traced(%a, %b) * 2;
   }
};

datablock SimDataBlock(MessageData) { value = 1; };

// Calls that find nothing to call: each yields an empty result and the script goes on.
check("unknown function", noSuchFunction(1), "");
// console: main.cs (38): Unable to find function noSuchFunction
check("unknown namespace function", NoSuchSpace::fn(), "");
// console: main.cs (40): Unable to find function NoSuchSpace::fn
check("method of a missing object", NoSuchObject.doIt(1), "");
// console: main.cs (42): Unable to find object: 'NoSuchObject' attempting to call function 'doIt'
check("unknown method", MessageData.noMethod(), "");
// console: main.cs (44): Unknown command noMethod.
// console:   Object MessageData(3) MessageData -> SimDataBlock -> SimObject
check("call of an unknown function", call("notThere", 1), "");
// console: notThere: Unknown command.
check("parent call from a global function", noParentHere(), "");
// console: main.cs (14): Unknown command noParentHere.

// Natives called outside their argument bounds run nothing.
check("too many arguments", getSimTime(1), "");
// console: main.cs (53): ::getSimTime - wrong number of arguments.
// console: main.cs (53): usage: ()
check("method with too many arguments", MessageData.getId(1, 2), "");
// console: main.cs (56): SimObject::getId - wrong number of arguments.
check("void result used", voidUser(), "");
// console: void result
// console: main.cs (8): Call to echo in voidUser uses result of void function call.

// Trace lines show the declared parameters only, the package of a package function, the namespace of a method,
// and are indented three spaces per script frame (the entry script has one).
trace(true);
// console:    Console trace is on.
traced(1, 2, 3);
// console:    Entering traced(1, 2)
// console:    Leaving traced() - return 3
activatePackage(TracePackage);
traced(1, 2);
// console:    Entering [TracePackage]traced(1, 2)
// console:       Entering traced(1, 2)
// console:       Leaving traced() - return 3
// console:    Leaving [TracePackage]traced() - return 6
TraceSpace::method(0, 5);
// console:    Entering TraceSpace::method(0, 5)
// console:    Leaving TraceSpace::method() - return 5
deactivatePackage(TracePackage);
trace(false);
// console: Console trace is off.

// Undefined variables warn only when asked to.
%quiet = $neverSetQuiet;
$Con::warnUndefinedVariables = true;
%y = $neverSetAnywhere;
// console: Variable referenced before assignment: $neverSetAnywhere
%z = %neverLocal;
// console: Variable referenced before assignment: %neverLocal
$Con::warnUndefinedVariables = false;

// A scheduled eval runs outside any script frame, where local variables cannot be made.
schedule(1, 0, eval, "%x = 1;");
// console: Accessing local variable in global scope... failed: %x
schedule(10, 0, finishChecks);
