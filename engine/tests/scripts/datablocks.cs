// Datablocks: ids from their own range, the datablock group, copying from a parent datablock, redeclaration,
// methods by name, and the messages of refused declarations.
exec("harness/check.cs");

function Sword::describe(%this)
{
   return %this.getName() @ " deals " @ %this.damage;
}

datablock SimDataBlock(Sword)
{
   damage = 10;
   weight = 3;
   tags[0] = "sharp";
};
datablock SimDataBlock(FlameSword : Sword)
{
   damage = 15;
   element = "fire";
};

check("first datablock id", Sword.getId(), "3");
check("second datablock id", FlameSword.getId(), "4");
check("datablocks join DataBlockGroup", DataBlockGroup.getCount(), "2");
check("DataBlockGroup holds them in order", DataBlockGroup.getObject(0).getName() SPC DataBlockGroup.getObject(1).getName(),
      "Sword FlameSword");
check("fields", Sword.damage SPC Sword.weight SPC Sword.tags[0], "10 3 sharp");
check("copied from the parent", FlameSword.weight SPC FlameSword.tags[0], "3 sharp");
check("own fields override the parent's", FlameSword.damage SPC FlameSword.element, "15 fire");
check("the parent keeps its values", Sword.damage SPC Sword.element, "10 ");
check("methods by the datablock's name", Sword.describe(), "Sword deals 10");
check("no method through a parent datablock", FlameSword.describe(), "");
check("class name", Sword.getClassName(), "SimDataBlock");

// Declaring the same name again with the same class reuses the object and sets the given fields again.
datablock SimDataBlock(Sword)
{
   damage = 12;
};
check("redeclaration keeps the id", Sword.getId(), "3");
check("redeclaration sets fields", Sword.damage, "12");
check("fields not given keep their values", Sword.weight, "3");
check("no new datablock", DataBlockGroup.getCount(), "2");

// Refused declarations create nothing.
datablock ScriptObject(Sword) { damage = 1; };
// console: Cannot re-declare data block Sword with a different class.
check("another class under the same name", Sword.damage SPC Sword.getClassName(), "12 SimDataBlock");
datablock ScriptObject(Shield) { armor = 1; };
// console: main.cs (49): Unable to instantiate non-datablock class ScriptObject.
check("a class that is no datablock", isObject(Shield), "0");
datablock NoSuchDataClass(Bow) { range = 1; };
// console: main.cs (52): Unable to instantiate non-conobject class NoSuchDataClass.
check("an unknown class", isObject(Bow), "0");
datablock SimDataBlock(Axe : NoSuchParent) { damage = 8; };
// console: main.cs (55): Unable to find parent object NoSuchParent for SimDataBlock.
check("a missing parent still declares the datablock", Axe.damage SPC Axe.getId(), "8 5");
check("ids are not used up by refused declarations", DataBlockGroup.getCount(), "3");

// A datablock's fields may name another datablock; the value is plain text.
datablock SimDataBlock(Knight) { weapon = Sword; };
check("a datablock named in a field", Knight.weapon.damage, "12");

// Deleting every datablock empties the group and starts the ids again.
deleteDataBlocks();
check("deleteDataBlocks empties the group", DataBlockGroup.getCount(), "0");
check("the datablocks are gone", isObject(Sword) @ isObject(FlameSword), "00");
datablock SimDataBlock(Spear) { damage = 7; };
check("ids start again", Spear.getId(), "3");

// Ordinary objects take ids outside the datablock range.
%plain = new ScriptObject();
check("plain objects are no datablocks", %plain > 1026, "1");

finishChecks();
