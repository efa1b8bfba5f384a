// Dynamic fields read and written every way a script can: numbers stored and read back as numbers and as texts,
// fields of deleted and renamed objects, one field name on two objects in turn, array fields, names that are
// also console fields of the class, numbers around 2^24 and floats that print rounded. Every value is also seen
// through getFieldValue, the dynamic-field list and the object writer. tools/run-fast-slow-test.sh runs this
// twice, with the interpreter's fast paths on and off, and the two runs must print the same lines.
echo("fast/slow run starts");

// The fields of %o as the engine lists them, sorted by name (the list itself comes in no fixed order).
function fieldList(%o)
{
   %count = %o.getDynamicFieldCount();
   for (%i = 0; %i < %count; %i++)
      %name[%i] = %o.getDynamicField(%i);
   for (%i = 0; %i < %count; %i++)
      for (%j = %i + 1; %j < %count; %j++)
         if (strcmp(%name[%j], %name[%i]) < 0)
         {
            %swap = %name[%i];
            %name[%i] = %name[%j];
            %name[%j] = %swap;
         }
   %names = "";
   for (%i = 0; %i < %count; %i++)
      %names = %names SPC %name[%i];
   return trim(%names);
}

// A field written as a number, read as text, changed and read back as a number, in a loop and straight.
function numberThenText(%o)
{
   %log = "";
   for (%i = 0; %i < 12; %i++)
   {
      %o.v = %i % 5;
      %log = %log @ %o.v @ ",";
      %o.v = %o.v @ "x";
      %log = %log @ %o.v @ ",";
      %o.v = %i * 3;
      %log = %log @ (%o.v + 1) @ "/" @ strlen(%o.v) @ ";";
   }
   %o.w = 7;
   %o.w = %o.w + 0.5;
   %log = %log SPC %o.w SPC %o.getFieldValue("w");
   %o.w = "";
   %log = %log SPC "[" @ %o.w @ "]" SPC (%o.w + 1) SPC fieldList(%o);
   %o.w = 123;
   %o.w = "a longer text than sixteen bytes, over the old buffer";
   %log = %log SPC %o.w;
   %o.w = 4;
   %log = %log SPC %o.w SPC (%o.w * 2);
   return %log;
}
%a = new ScriptObject();
echo("number/text " @ numberThenText(%a));
%a.setFieldValue("v", "12abc");
echo("set by method " @ %a.v SPC (%a.v + 1) SPC %a.getFieldValue("v"));
%a.v = 99;
echo("read by method " @ %a.getFieldValue("v") SPC %a.v);

// One field name on two objects in turn, and on an object held by name.
new ScriptObject(FieldsNamed);
%b = new ScriptObject();
%sum = 0;
for (%i = 0; %i < 20; %i++)
{
   %target = (%i % 2) ? %a : %b;
   %target.count = %target.count + %i;
   FieldsNamed.count = FieldsNamed.count + 1;
   %sum = %sum + %a.count * 100 + %b.count;
}
echo("alternating " @ %a.count SPC %b.count SPC FieldsNamed.count SPC %sum);

// Objects deleted or renamed between accesses: the field of a gone object reads empty and a write goes nowhere.
function touch(%o, %n)
{
   %o.hits = %o.hits + %n;
   return %o.hits;
}
%c = new ScriptObject(FieldsRenamed);
%log = "";
for (%i = 0; %i < 6; %i++)
{
   %log = %log SPC touch(%c, %i) SPC FieldsRenamed.hits;
   if (%i == 2)
      %c.setName("FieldsRenamedAgain");
   if (%i == 2)
      FieldsRenamedAgain.hits = 50;
   if (%i == 4)
      %c.delete();
}
echo("renamed/deleted " @ %log SPC "[" @ %c.hits @ "]" SPC isObject(%c));
%gone = new ScriptObject();
%gone.v = 3;
%goneId = %gone.getId();
%gone.delete();
%gone.v = 4;
echo("deleted " @ "[" @ %gone.v @ "]" SPC ("" @ %goneId).v SPC (%gone.v + 1));
%fresh = new ScriptObject();
%fresh.v = 5;
echo("new after delete " @ %fresh.v SPC %gone.v);

// Array fields: the index is part of the name; numbers in them read back as numbers.
%d = new ScriptObject();
for (%i = 0; %i < 5; %i++)
{
   %d.v[%i] = %i * %i;
   %d.v[%i, "x"] = %i @ "x";
}
%d.v = "plain";
%d.v[1] = %d.v[1] + %d.v[4];
echo("arrays " @ %d.v SPC %d.v[0] SPC %d.v[1] SPC %d.v1 SPC %d.v[3] SPC %d.v[2, "x"] SPC %d.v2_x SPC fieldList(%d));

// Names that are console fields of the class go through their own get and set, whatever is stored.
%e = new ScriptObject();
for (%i = 0; %i < 3; %i++)
{
   %e.internalName = %i * 10;
   %e.canSaveDynamicFields = %i % 2;
   %e.plain = %i;
}
echo("class fields " @ %e.internalName SPC %e.getInternalName() SPC %e.canSaveDynamicFields SPC (%e.internalName + 1)
   SPC %e.getFieldValue("internalName") SPC fieldList(%e));
%e.parentGroup = 0;
echo("protected " @ "[" @ %e.parentGroup @ "]" SPC (%e.getGroup() == RootGroup.getId()));
%e.class = "FieldsClass";
echo("class namespace " @ %e.class SPC %e.getClassNamespace());

// Numbers around 2^24 (where a 32-bit float stops holding each whole number), the ends of the short texts and
// floats that print rounded, stored into a field and read back as number and text.
%f = new ScriptObject();
%values = "16777215 16777216 16777217 16777218 -16777217 9999999 10000000 -999999 -1000000 2147483647 "
   @ "-2147483648 4294967295 0 -0 0.1 0.5 1.5 3.14159265 123456.789 1e7 1e-7 -2.5 007 12abc";
for (%i = 0; %i < getWordCount(%values); %i++)
{
   %f.n = getWord(%values, %i);
   %text = %f.n;
   %f.m = %f.n + 0;
   %f.k = %f.n * 1;
   %f.j = %i;
   %f.j = %f.j + %f.n;
   %f.q = (%f.n + 0.1) / 3;
   %f.r = %f.n | 0;
   echo("number " @ %text SPC %f.m SPC %f.k SPC %f.j SPC %f.q SPC %f.r SPC (%f.m + 1) SPC (%f.r + 1) SPC strlen(%f.m));
}
// (a variable holds a 32-bit float, so the counter stays small and the big number is made from it)
for (%i = 0; %i < 12; %i++)
{
   %f.big = 16777210 + %i;
   %f.big = %f.big + 1;
   %f.half = (16777210 + %i) / 2;
   echo("big " @ %i SPC %f.big SPC %f.half SPC (%f.big - 16777210) SPC %f.getFieldValue("big"));
}

// Whole numbers from integer operations stored straight into fields: an existing dynamic field, a new one, a
// class field, long and negative numbers, fields of an object deleted on the way and of a number that names no
// object.
%h = new ScriptObject();
%h.n = 1;
%log = "";
for (%i = 0; %i < 6; %i++)
{
   %h.n = %i % 4;
   %h.m = %i | 8;
   %h.internalName = %i & 1;
   %h.deep = %h.n << 20;
   %h.big = %i << 28;
   %h.neg = ~%i;
   %log = %log SPC %h.n @ "/" @ %h.m @ "/" @ %h.internalName @ "/" @ %h.getInternalName() @ "/" @ %h.deep @ "/"
      @ %h.big @ "/" @ %h.neg @ "/" @ (%h.neg + %h.deep);
   if (%i == 3)
      %h.delete();
}
%none = 999999;
%none.v = 5 % 3;
echo("int stores" @ %log SPC "[" @ %none.v @ "]" SPC "[" @ %h.n @ "]");
// The same stores written over two lines (a place the debugger may stop at inside), of an integer operation on a
// global, and integer results taken as text elsewhere: an argument, a concatenation, a variable.
%k = new ScriptObject();
$intStoreGlobal = 5;
%log = "";
for (%i = -3; %i < 4; %i++)
{
   %k.split =
      %i % 3;
   %k.global = $intStoreGlobal % (%i == 0 ? 1 : %i);
   %k.mixed = %i ^ 6;
   %text = %i & 6;
   %log = %log SPC %k.split @ "/" @ %k.global @ "/" @ %k.mixed @ "/" @ %text @ "/" @ strlen(%i | 16) @ "/"
      @ (%i % 2) @ "x";
}
echo("int stores elsewhere" @ %log SPC fieldList(%k));
// Fields of an object held by id read as numbers and as text, stored, and named over two lines; the same id
// after its object is deleted; the id passed on as a plain value and used for a look-up by internal name.
%set = new SimSet();
%member = new ScriptObject() { internalName = "inner"; n = 4; };
%set.add(%member);
%log = "";
for (%i = 0; %i < 3; %i++)
{
   %member.n = %member.n + %i;
   %member.t = %member.n @ "t";
   %log = %log SPC (%member.n | 1) SPC (%member.n * 0.5) SPC %member.t SPC %member
      .n SPC strlen(%member) SPC %set->inner.n SPC isObject(%member);
   if (%i == 1)
      %member.delete();
}
echo("held by id" @ %log SPC "[" @ %member.n @ "]");
%set.delete();

// What the engine sees of fields the interpreter wrote as numbers: the object writer's text.
%g = new ScriptObject(FieldsSaved);
for (%i = 0; %i < 4; %i++)
{
   %g.count = %i;
   %g.total = %g.total + %i * 2.5;
}
%g.save("fieldsSaved.cs");
%file = new FileObject();
if (%file.openForRead("fieldsSaved.cs"))
   while (!%file.isEOF())
      echo("saved " @ %file.readLine());
%file.close();
%file.delete();

// Fields given a function's whole-number result, read back and added to: the result carried as a number.
function fieldNext(%v)
{
   return %v + 1;
}
%r = new ScriptObject();
for (%i = 0; %i < 6; %i++)
{
   %r.count = fieldNext(%r.count);
   %r.list = %r.list SPC fieldNext(%i * 1000);
   %r.half = fieldNext(%i) / 2;
   %r.big = fieldNext(16777214 + %i);
   %r.neg = fieldNext(-1000002 + %i);
   %r.at[fieldNext(%i)] = fieldNext(%r.count);
}
echo("returned into fields " @ %r.count SPC %r.list SPC %r.half SPC %r.big SPC %r.neg SPC %r.at[3] SPC %r.at6);
%r.delete();

// One place in the code reading and storing a field while the field and its object change under it: the field
// emptied and set again, the object deleted and another made in its place, two objects taking turns, the field
// of the other object emptied; run twice, the second time over new objects.
function fieldSites(%round)
{
   %a = new ScriptObject() { v = 1; };
   %b = new ScriptObject() { v = 10; };
   %log = "";
   for (%i = 0; %i < 8; %i++)
   {
      %o = (%i % 2) ? %a : %b;
      %o.v = %o.v + %i;
      %a.w = %i % 3;
      %log = %log SPC %o.v SPC %a.w SPC %a.v SPC %b.v;
      if (%i == 2)
         %a.w = "";
      if (%i == 4)
      {
         %a.delete();
         %a = new ScriptObject() { v = 5; };
      }
      if (%i == 6)
         %b.v = "";
   }
   echo("field sites " @ %round @ %log SPC "[" @ fieldList(%a) @ "] [" @ fieldList(%b) @ "]");
   %a.delete();
   %b.delete();
}
fieldSites(1);
fieldSites(2);

echo("fast/slow run done");
quit();
