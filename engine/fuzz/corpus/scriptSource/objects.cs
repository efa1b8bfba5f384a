new ScriptObject(Thing) { class = "ThingClass"; count = 3; list[0] = "zero"; list[1, 2] = "pair"; };
function ThingClass::bump(%this, %by) { %this.count += %by; return %this.count; }
Thing.bump(2);
%set = new SimSet(Things);
%set.add(Thing);
%group = new SimGroup(Holder) { new ScriptObject(Inner) { internalName = "in"; }; };
$inner = Holder-->in;
$count = Things.getCount() + Thing.list[0].length;
Thing.dyn = Thing.count * 2;
Holder.delete();
Thing.delete();
