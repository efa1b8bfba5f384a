// Namespaces of objects: the chain object name -> class -> superclass -> native class, parent calls along it,
// refused links, links released when objects go, and the script callbacks of script objects.
exec("harness/check.cs");

function Base::who(%this)
{
   return "base";
}

function Middle::who(%this)
{
   return "middle>" @ Parent::who(%this);
}

function Solo::who(%this)
{
   return "solo>" @ Parent::who(%this);
}

function Middle::onlyMiddle(%this)
{
   return "middle only";
}

// A script method that overrides a native one reaches it through the parent call.
function Middle::getName(%this)
{
   return "named " @ Parent::getName(%this);
}

%a = new ScriptObject(Solo) { class = "Middle"; superClass = "Base"; };
check("object name, class and superclass", %a.who(), "solo>middle>base");
check("parent call into a native method", %a.getName(), "named Solo");
check("namespace call with an object", Middle::who(%a), "middle>base");
check("class method", %a.onlyMiddle(), "middle only");
check("native method at the end of the chain", %a.getClassName(), "ScriptObject");
check("isMethod through the chain", isMethod(Solo, onlyMiddle) @ isMethod(Middle, who) @ isMethod(Base, onlyMiddle),
      "110");
check("isMethod of a native method", isMethod(ScriptObject, getId), "1");

function Loner::who(%this)
{
   return "loner>" @ Parent::getClassName(%this);
}
%b = new ScriptObject() { class = "Loner"; };
check("class without superclass", %b.who(), "loner>ScriptObject");

%c = new ScriptObject() { superClass = "Base"; };
check("superclass only", %c.who(), "base");

// A namespace already linked to one parent cannot be given another while objects hold the link. The object
// lands in the namespace of the last link that worked, and the refused name is dropped from the object.
function Other::who(%this)
{
   return "other";
}
%d = new ScriptObject() { class = "Middle"; superClass = "Other"; };
// console: Error: cannot change namespace parent linkage of Middle from Base to Other.
check("refused class link", %d.who() SPC %d.class SPC %d.superClass, "other  Other");
%s = new ScriptGroup() { superClass = "Base"; };
// console: Error: cannot change namespace parent linkage of Base from ScriptObject to ScriptGroup.
check("refused superclass link", %s.superClass, "");
check("the object keeps its own class", %s.getClassName() SPC %s.who(), "ScriptGroup ");

// When every object holding a link is gone, the namespace may be linked elsewhere.
%a.delete();
%d.delete();
%e = new ScriptObject() { class = "Middle"; superClass = "Other"; };
check("relinked after the objects went", %e.who(), "middle>other");

// Methods defined on the object's name apply to that object only.
function Twin::who(%this)
{
   return "twin";
}
%t = new ScriptObject(Twin) { class = "Middle"; superClass = "Other"; };
%u = new ScriptObject() { class = "Middle"; superClass = "Other"; };
check("name namespace first", %t.who() SPC %u.who(), "twin middle>other");

// A script object calls onAdd and onRemove of its namespaces with its id.
function Watched::onAdd(%this)
{
   $added = %this;
}
function Watched::onRemove(%this)
{
   $removed = %this;
}
%w = new ScriptObject() { class = "Watched"; };
check("onAdd with the id", $added, %w);
%w.delete();
check("onRemove with the id", $removed, %w);

// A script group calls them too, and removes before its members go.
function Crowd::onRemove(%this)
{
   $crowdSize = %this.getCount();
}
%g = new ScriptGroup() { class = "Crowd"; new ScriptObject(); new ScriptObject(); };
%g.delete();
check("group onRemove sees its members", $crowdSize, "2");

// Changing the class of a live object takes effect at its next link, here a new name.
%v = new ScriptObject() { class = "Base"; };
%v.class = "Middle";
check("class field alone does not relink", %v.who(), "base");

finishChecks();
