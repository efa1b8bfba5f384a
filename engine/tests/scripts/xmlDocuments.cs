// XML documents: a document built from script and saved (every byte of the file checked), read back with its
// entities and CDATA, navigation and attributes, errors of the parser, and texts longer than any fixed buffer.
exec("harness/check.cs");

// The lines of a file under the user folder, "|"-separated, and its size in bytes.
function fileLines(%name)
{
   %path = findFirstFile("*/" @ %name);
   %s = new FileStreamObject();
   if (!%s.open(%path, "Read"))
      return "missing";
   %size = %s.getStreamSize();
   %lines = "";
   while (!%s.isEOS())
   {
      %line = %s.readLine();
      if (%s.isEOS() && %line $= "")
         break;
      %lines = %lines @ %line @ "|";
   }
   %s.delete();
   return %size SPC %lines;
}

// ---- building and saving ------------------------------------------------------------------------------------------

%x = new SimXMLDocument();
%x.addHeader();
%x.addComment("saved by the test");
%x.pushNewElement("Root");
%x.setAttribute("version", "2");
%x.setAttribute("say", "he said \"hi\"");
%x.pushNewElement("Item");
%x.addText("a < b & c");
%x.addNewElement("Empty");
%x.setAttribute("k", "v");
%x.addNewElement("Blob");
%x.addData("x<y]]>z");
%x.addNewElement("Outer");
%x.pushNewElement("Inner");
%x.setAttribute("n", 1);
check("save", %x.saveFile("xml/doc.xml"), 1);

// Every line ends with CR LF: the size counts two bytes after each line.
%want[0] = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>";
%want[1] = "<!--saved by the test-->";
%want[2] = "<Root version=\"2\" say='he said &quot;hi&quot;'>";
%want[3] = "   <Item>a &lt; b &amp; c</Item>";
%want[4] = "   <Empty k=\"v\" />";
%want[5] = "   <Blob>";
%want[6] = "<![CDATA[x&lt;y]]&gt;z]]>";
%want[7] = "   </Blob>";
%want[8] = "   <Outer>";
%want[9] = "      <Inner n=\"1\" />";
%want[10] = "   </Outer>";
%want[11] = "</Root>";
%size = 0;
%lines = "";
for (%i = 0; %i < 12; %i++)
{
   %size += strlen(%want[%i]) + 2;
   %lines = %lines @ %want[%i] @ "|";
}
check("saved bytes", fileLines("xml/doc.xml"), %size SPC %lines);

// ---- reading back -------------------------------------------------------------------------------------------------

%r = new SimXMLDocument();
check("load", %r.loadFile("xml/doc.xml"), 1);
check("no error", %r.getErrorDesc(), "");
check("comment of the document", %r.readComment(1), "saved by the test");
check("declaration is no comment", %r.readComment(0), "");
check("root", %r.pushFirstChildElement("Root"), 1);
check("element value", %r.elementValue(), "Root");
check("attributes", %r.attribute("version") @ "|" @ %r.attribute("say") @ "|" @ %r.attribute("none"),
      "2|he said \"hi\"|");
check("attribute numbers", %r.attributeS32("version") + %r.attributeF32("version") @ " " @ %r.attributeS32("none"),
      "4 0");
check("exists", %r.attributeExists("say") @ %r.attributeExists("nope"), "10");
check("attribute walk", %r.firstAttribute() @ "," @ %r.nextAttribute() @ "," @ %r.nextAttribute(), "version,say,");
check("attribute walk back", %r.lastAttribute() @ "," @ %r.prevAttribute() @ "," @ %r.prevAttribute(),
      "say,version,");
check("text with entities", %r.pushFirstChildElement("Item") @ %r.getText(), "1a < b & c");
check("text is not data", %r.getData(), "");
check("sibling by name", %r.nextSiblingElement("Blob") @ %r.elementValue(), "1Blob");
check("CDATA value survives", %r.getData(), "x<y]]>z");
check("data is not text", %r.getText(), "");
check("no further Blob", %r.nextSiblingElement("Blob"), 0);
check("null top answers empty", %r.elementValue() @ %r.attribute("k") @ %r.getText() @ %r.firstAttribute(), "");
check("nothing below a null top", %r.pushChildElement(0) @ %r.pushFirstChildElement("Inner"), "00");
%r.popElement();
check("child by index", %r.pushChildElement(3) @ %r.pushChildElement(0) @ %r.attributeS32("n"), "111");
%r.popElement();
%r.popElement();
check("index past the elements", %r.pushChildElement(4), 0);
check("back at the root", %r.elementValue(), "Root");
%r.delete();

// entities and CDATA in a parsed text; a CDATA section keeps its white space
%p = new SimXMLDocument();
check("parse", %p.parse("<a>&lt;&#x41;&#66;&amp;&gt;&quot;&apos;</a><b><![CDATA[  raw  &lt; ]]></b>"), 1);
%p.pushFirstChildElement("a");
check("entities decoded", %p.getText(), "<AB&>\"'");
%p.popElement();
%p.pushFirstChildElement("b");
check("CDATA white space kept, entities decoded", %p.getData(), "  raw  < ");

// removeText only takes a text first child
%p.parse("<t>words<c/></t>");
%p.pushFirstChildElement("t");
%p.removeText();
check("text removed", %p.getText() @ %p.pushChildElement(0), "1");
%p.popElement();
%p.addText("new words");
check("text added after the child", %p.getText(), "");

// readComment on an element: every child node counts
%p.parse("<e><!--one--><!--two--><f/></e><g><!--c--><h/><!--d--></g>");
%p.pushFirstChildElement("e");
check("second child comment", %p.readComment(1), "two");
check("an element is no comment", %p.readComment(2), "");
%p.popElement();
%p.pushFirstChildElement("g");
check("comment after an element", %p.readComment(1) @ "|" @ %p.readComment(2) @ "|" @ %p.readComment(-1), "|d|");
%p.delete();

// ---- errors -------------------------------------------------------------------------------------------------------

%e = new SimXMLDocument();
check("parse answers 1 on errors too", %e.parse("<a><b></a>"), 1);
check("parse error text", %e.getErrorDesc(), "Error reading end tag.");
%e.clearError();
check("cleared", %e.getErrorDesc(), "");
%cases = "<a x='1' x='2'/>" TAB "Error parsing Element." NL
         "<a" TAB "Failed to read Element name" NL
         "<a>text" TAB "Error reading Element value." NL
         "<a x=\"1\" y/>" TAB "Error reading Attributes." NL
         "" TAB "Error document empty." NL
         "<a><![CDATA[x" TAB "Error reading Element value.";
for (%i = 0; %i < getRecordCount(%cases); %i++)
{
   %case = getRecord(%cases, %i);
   %e.parse(getField(%case, 0));
   check("error of " @ getField(%case, 0), %e.getErrorDesc(), getField(%case, 1));
}
// reset keeps the error; a good parse clears it
%e.parse("<a");
%e.reset();
check("reset keeps the error", %e.getErrorDesc(), "Failed to read Element name");
%e.parse("<ok/>");
check("good parse clears it", %e.getErrorDesc(), "");

check("missing file", %e.loadFile("xml/none.xml"), 0);
check("name the resource manager will not write", %e.saveFile("xml/noExtension"), 0);
check("relative name", %e.saveFile("../up.xml"), 0);
// console: getPrefsPath - Filename (../up.xml) cannot be relative.

// ---- long texts ---------------------------------------------------------------------------------------------------

%long = "";
for (%i = 0; %i < 40; %i++)
   %long = %long @ "0123456789";
%e.reset();
%e.pushNewElement("e" @ %long);
%e.setAttribute("long", %long);
%e.addText(%long);
check("long element name", %e.elementValue(), "e" @ %long);
check("long attribute", %e.attribute("long"), %long);
check("long text", %e.getText(), %long);
%e.saveFile("xml/long.xml");
%e.loadFile("xml/long.xml");
%e.pushChildElement(0);
check("long values read back", strlen(%e.attribute("long")) SPC strlen(%e.getText()), "400 400");
%e.delete();

// ---- object fields ------------------------------------------------------------------------------------------------

new ScriptObject(Thing) { class = "ThingClass"; internalName = "inside"; colour = "red"; };
%o = new SimXMLDocument();
%o.setObjectAttributes(Thing);
check("nothing without a current element", %o.pushChildElement(0), 0);
%o.pushNewElement("Object");
%o.setObjectAttributes(Thing);
check("object name", %o.attribute("Name"), "Thing");
%got = "";
for (%i = 0; %o.pushChildElement(%i); %i++)
{
   %got = %got @ %o.elementValue() @ ":" @ %o.attribute("name") @ "/" @ %o.attribute("type") @ "/" @
          %o.attribute("data") @ " ";
   %o.popElement();
}
check("persistent fields with values", %got,
      "Property:canSaveDynamicFields/TypeBool/1 Property:internalName/TypeString/inside " @
      "Property:class/TypeString/ThingClass ");
%o.delete();
Thing.delete();

// a field whose escaped value is longer than any fixed area is written whole
%quoted = "";
for (%i = 0; %i < 300; %i++)
   %quoted = %quoted @ "a\"\n";
%big = new ScriptObject() { internalName = %quoted; };
%o = new SimXMLDocument();
%o.pushNewElement("Object");
%o.setObjectAttributes(%big);
%o.pushChildElement(1);
check("long escaped field", %o.attribute("name") SPC strlen(%o.attribute("data")) SPC
      getSubStr(%o.attribute("data"), 0, 10), "internalName 1500 a\\\"\\na\\\"\\n");
%o.delete();
%big.delete();

// Element and attribute names are checked before the XML library sees them: an empty name (beside which the
// library cannot add another attribute) or one that a saved document could not be read back with is refused.
%o = new SimXMLDocument();
%o.pushNewElement("e");
%o.setAttribute("", "1");
// console: SimXMLDocument::setAttribute - "" is no element or attribute name.
%o.setAttribute("a", "2");
%o.setAttribute("ns:b-2.x", "3");
check("attributes beside a refused name", %o.firstAttribute() SPC %o.nextAttribute() SPC %o.nextAttribute() SPC
      %o.attribute("a"), "a ns:b-2.x  2");
%refused = 0;
%names = "1a" TAB "-a" TAB ".a" TAB "a b" TAB "a=b" TAB "a\"" TAB "a>" TAB "a/";
for (%i = 0; %i < getFieldCount(%names); %i++)
{
   %o.setAttribute(getField(%names, %i), "x");
   %refused += !%o.attributeExists(getField(%names, %i));
}
check("names the library cannot read", %refused, 8);
%o.pushNewElement("");
// console: SimXMLDocument::pushNewElement - "" is no element or attribute name.
%o.addNewElement("a b");
// console: SimXMLDocument::addNewElement - "a b" is no element or attribute name.
check("refused elements", %o.elementValue(), "e");
%o.pushNewElement("_inner");
check("an element with a good name", %o.elementValue(), "_inner");
%o.delete();

finishChecks();
