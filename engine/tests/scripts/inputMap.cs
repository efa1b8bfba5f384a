// Input maps saved as scripts: the file name is expanded like a script file name, the file must lie inside the
// writable paths, and the saved file executes back to the same bindings.
exec("harness/check.cs");

new ActionMap(keysMap);
keysMap.bind(keyboard, "ctrl w", forward);
keysMap.bindCmd(keyboard, space, "$said = \"hi\";", "");

keysMap.save("saved/keys.cs");
check("the map is saved in the project", isFile("saved/keys.cs"), "1");
keysMap.save("../outside.cs");
check("a file outside the project is refused", isFile("../outside.cs"), "0");

keysMap.delete();
check("the map is gone", isObject(keysMap), "0");
exec("saved/keys.cs");
check("the saved file recreates the map", isObject(keysMap), "1");
check("function binding", keysMap.getCommand(keyboard, "ctrl w"), "forward");
check("command binding", keysMap.getCommand(keyboard, space), "$said = \"hi\";\t");

// Appending adds the binding lines of a second map after the first map's lines.
new ActionMap(extraMap);
extraMap.bind(keyboard, x, extra);
keysMap.save("saved/both.cs");
extraMap.save("saved/both.cs", true);
keysMap.delete();
extraMap.delete();
exec("saved/both.cs");
check("first map back after append", keysMap.getCommand(keyboard, "ctrl w"), "forward");
check("appended map back", extraMap.getCommand(keyboard, x), "extra");

finishChecks();
