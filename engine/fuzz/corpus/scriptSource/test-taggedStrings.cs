// Tagged strings: a 'quoted' literal becomes byte 1 followed by the id of its text in the tagged-string table,
// the same id wherever and however often the text is written; getTag and detag take such texts apart.
exec("harness/check.cs");

function tagInFunction()
{
   return 'hello';
}

function tagInLoop()
{
   %ids = "";
   for (%i = 0; %i < 3; %i++)
      %ids = %ids SPC getTag('looped');
   return trim(%ids);
}

%t = 'hello';
%id = getTag(%t);
check("starts with byte 1", getSubStr(%t, 0, 1) $= "\x01", "1");
check("the rest is the id", getSubStr(%t, 1, 10), %id);
check("ids are positive numbers", %id > 0 && (%id | 0) $= %id, "1");
check("the same text in a function has the same id", getTag(tagInFunction()), %id);
check("the same text again", getTag('hello'), %id);
check("another text has another id", getTag('world') != %id, "1");
check("texts compare with case", getTag('Hello') != %id, "1");
%l = getTag('looped');
check("a literal run many times keeps its id", tagInLoop(), %l SPC %l SPC %l);
check("a tagged text is a text like others", strlen(%t), strlen(%id) + 1);

check("getTag of a tag with text after it", getTag(%t SPC "and more"), %id);
check("detag gives the text after the tag", detag(%t SPC "and more"), "and more");
check("detag of a bare tag", detag(%t), "");
check("plain texts pass getTag unchanged", getTag("plain text"), "plain text");
check("plain texts pass detag unchanged", detag("plain text"), "plain text");
check("a plain literal is never tagged", getSubStr("hello", 0, 1), "h");

// Tagged literals in evaluated text share the table.
check("tag from evaluated text", getTag(eval("return 'hello';")), %id);

finishChecks();
