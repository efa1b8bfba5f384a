// Packages: activation order, parent calls through stacked packages, deactivation of later packages, methods in
// packages, definitions made while a package is active, and the limit on active packages.
exec("harness/check.cs");

function say()
{
   return "base";
}

function Speaker::talk(%this)
{
   return "speaker";
}

package First
{
   function say()
   {
      return "first>" @ Parent::say();
   }

   function Speaker::talk(%this)
   {
      return "first talk>" @ Parent::talk(%this);
   }

   function onlyInFirst()
   {
      return "only";
   }
};

package Second
{
   function say()
   {
      return "second>" @ Parent::say();
   }
};

function callSay()
{
   return say();
}

function callTalk(%obj)
{
   return %obj.talk();
}

%speaker = new ScriptObject() { class = "Speaker"; };

check("isPackage of a package", isPackage(First), "1");
check("isPackage ignores case", isPackage(first), "1");
check("isPackage of a function name", isPackage(say), "0");
check("isPackage of nothing", isPackage(NoSuchPackage), "0");

check("before activation", callSay(), "base");
check("package function hidden before activation", onlyInFirst(), "");
check("method before activation", callTalk(%speaker), "speaker");

activatePackage(First);
check("one package", callSay(), "first>base");
check("package-only function", onlyInFirst(), "only");
check("method in a package", callTalk(%speaker), "first talk>speaker");
activatePackage(Second);
check("stacked packages reach down", callSay(), "second>first>base");
activatePackage(First);
check("activating an active package again changes nothing", callSay(), "second>first>base");

deactivatePackage(First);
check("deactivating the first deactivates the later ones", callSay(), "base");
check("method restored", callTalk(%speaker), "speaker");
activatePackage(First);
check("re-activating brings back only that package", callSay(), "first>base");
deactivatePackage(Second);
check("deactivating an inactive package does nothing", callSay(), "first>base");

activatePackage(Second);
deactivatePackage(Second);
check("deactivating the newest leaves the older active", callSay(), "first>base");

// A function defined while a package is active replaces the base definition; the package still comes first.
eval("function say() { return \"new base\"; }");
check("definition under an active package", callSay(), "first>new base");
deactivatePackage(First);
check("the new base remains", callSay(), "new base");

// A package defined later may be activated. A name that no package carries changes no function, but it is
// entered in the list of active packages all the same.
eval("package Later { function say() { return \"later\"; } };");
activatePackage(Later);
check("package from evaluated text", callSay(), "later");
deactivatePackage(Later);
activatePackage(NoSuchPackage);
check("activating an unknown package changes nothing", callSay(), "new base");
deactivatePackage(NoSuchPackage);

// At most 512 packages are active at once.
for (%i = 0; %i < 513; %i++)
   eval("package ManyPackage" @ %i @ " { function manyFunction" @ %i @ "() { return " @ %i @ "; } };");
for (%i = 0; %i < 513; %i++)
   activatePackage("ManyPackage" @ %i);
// console: ActivatePackage(ManyPackage512) failed - Max package limit reached: 512
check("the 512th package is active", call("manyFunction511"), "511");
check("the 513th is not", call("manyFunction512"), "");
deactivatePackage(ManyPackage0);
check("all of them go with the first", call("manyFunction0") @ call("manyFunction511"), "");

finishChecks();
