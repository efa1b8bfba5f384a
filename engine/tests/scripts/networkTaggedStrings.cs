// The network's tagged-string functions: addTaggedString keeps a text until removeTaggedString lets it go,
// getTaggedString reads a tag's text and buildTaggedString fills its %1..%9 with the arguments given.
exec("harness/check.cs");

%abc = addTaggedString("abc");
check("a tag is byte 1 and a number", getSubStr(%abc, 0, 1) $= "\x01" && getSubStr(%abc, 1, 8) > 0, "1");
check("the same text gives the same tag", addTaggedString("abc"), %abc);
check("another case gives another tag", addTaggedString("ABC") !$= %abc, "1");
check("the text of a tag", getTaggedString(%abc), "abc");
check("a literal shares the table", getTaggedString('literal text'), "literal text");
check("the text of a bare id", getTaggedString(getSubStr(%abc, 1, 8)), "abc");

removeTaggedString(%abc);
check("one of two script references is left", getTaggedString(%abc), "abc");
removeTaggedString(%abc);
check("a removed tag has no text", getTaggedString(%abc), "");
check("an unknown tag has no text", getTaggedString("\x01" @ "987654"), "");

%fmt = addTaggedString("%1 met %2 at %3");
check("placeholders filled", buildTaggedString(%fmt, "Ann", "Bob", "noon"), "Ann met Bob at noon");
check("stops at a placeholder without an argument", buildTaggedString(%fmt, "Ann", "Bob"), "Ann met Bob at ");
check("arguments are taken as they are", buildTaggedString(%fmt, "%2", "x", "y"), "%2 met x at y");
check("a plain format", buildTaggedString('no places'), "no places");

// With no server connection, and to no connection, nothing is sent.
commandToServer('Tagged', 1);
commandToClient(123456, 'Tagged');
check("nothing broke", 1, 1);

finishChecks();
