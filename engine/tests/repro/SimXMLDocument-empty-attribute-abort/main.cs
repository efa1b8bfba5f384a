// An attribute named "" once reached the XML library, which then aborted at the next new attribute of the element.
exec("harness/check.cs");
%x = new SimXMLDocument();
%x.pushNewElement("e");
%x.setAttribute("", "1");
%x.setAttribute("a", "2");
check("attribute a", %x.attribute("a"), "2");
check("the empty name was refused", %x.firstAttribute() SPC %x.nextAttribute(), "a ");
%x.delete();
finishChecks();
