exec("harness/check.cs");

// Words: separated by blank, tab or newline.
check("getWord 1", getWord("a b", 1), "b");
check("getWord 2", getWord("a b", 2), "");
check("getWord empty unit", getWord("a  b", 1), "");
check("getWord after empty", getWord("a  b", 2), "b");
check("getWordCount", getWordCount("a b"), 2);
check("getWordCount trailing", getWordCount("a b "), 2);
check("getWordCount double", getWordCount("a  b"), 3);
check("getWordCount empty", getWordCount(""), 0);
check("setWord pad", setWord("a", 2, "x"), "a  x");
check("setWord", setWord("a b c", 1, "x"), "a x c");
check("removeWord last", removeWord("a b c", 2), "a b");
check("removeWord beyond", removeWord("a b c", 5), "a b c");
check("getWords", getWords("a b c d", 1, 2), "b c");
check("getWords open", getWords("a b c d", 3), "d");
check("firstWord", firstWord("one two three"), "one");
check("restWords", restWords("one two three"), "two three");

// Fields: tab or newline; blanks stay inside a field.
check("getFieldCount", getFieldCount("a b" TAB "c"), 2);
check("getField", getField("a b" TAB "c", 0), "a b");
check("setField", setField("a" TAB "b", 1, "x y"), "a" TAB "x y");
check("removeField", removeField("a" TAB "b" TAB "c", 0), "b" TAB "c");
check("getFields", getFields("a" TAB "b" TAB "c", 1), "b" TAB "c");

// Records: newline only.
check("getRecordCount", getRecordCount("a b" TAB "c" NL "d"), 2);
check("getRecord", getRecord("a" NL "b", 1), "b");
check("setRecord pad", setRecord("a", 2, "x"), "a" NL "" NL "x");
check("removeRecord", removeRecord("a" NL "b" NL "c", 1), "a" NL "c");
check("getRecords", getRecords("a" NL "b" NL "c", 0, 1), "a" NL "b");

// A list longer than any fixed buffer survives whole.
%list = "";
for (%i = 0; %i < 400; %i++)
   %list = %list @ "item" @ %i @ " ";
check("long count", getWordCount(%list), 400);
check("long last", getWord(%list, 399), "item399");
check("long range", getWords(%list, 0) @ " ", %list);
check("long set", getWord(setWord(%list, 399, "end"), 399), "end");

finishChecks();
