// FileStreamObject opens only where the other script writers and readers do: "../" (also behind a folder or with a
// backslash) and full names outside the game and the preferences folder are refused in every mode.
exec("harness/check.cs");
%s = new FileStreamObject();
%modes = "Write ReadWrite WriteAppend Read";
%names = "../fso.txt" TAB "sub/../../fso.txt" TAB "..\\fso.txt" TAB "/tmp/vorant-fso-outside.txt" TAB
         "//tmp/vorant-fso-outside.txt" TAB "/./tmp/vorant-fso-outside.txt" TAB "\\\\tmp\\vorant-fso-outside.txt";
for (%m = 0; %m < getWordCount(%modes); %m++)
   for (%n = 0; %n < getFieldCount(%names); %n++)
      check(getWord(%modes, %m) SPC getField(%names, %n), %s.open(getField(%names, %n), getWord(%modes, %m)), 0);
check("a file outside is not read", %s.open("/etc/hostname", "Read"), 0);
// a plain name is written where FileObject writes it, and read back by both
check("plain name", %s.open("fso/plain.txt", "Write"), 1);
%s.writeLine("inside");
%s.close();
check("read back", %s.open("fso/plain.txt", "Read") SPC %s.readLine(), "1 inside");
%s.close();
%f = new FileObject();
check("FileObject reads the same file", %f.openForRead("fso/plain.txt") SPC %f.readLine(), "1 inside");
%f.delete();
%s.delete();
finishChecks();
