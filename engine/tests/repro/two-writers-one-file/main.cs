// Two writers of one file in one run, the second opening the name while the first is still writing: each writes a
// temporary file of its own, each close puts its own whole text in place, and neither is told it failed. The file
// holds the text of the writer that closed last.
exec("harness/check.cs");

new ConsoleLogger(Said, "said.log");
// How many "Could not write" lines the console printed since the last call.
function failuresSaid()
{
   Said.detach();
   %f = new FileObject();
   %count = 0;
   if (%f.openForRead("said.log"))
      while (!%f.isEOF())
         if (strstr(%f.readLine(), "Could not write") >= 0)
            %count++;
   %f.delete();
   Said.attach();
   return %count;
}

// "<lines>|<first line>" of a file.
function readBack(%name)
{
   %r = new FileObject();
   %n = 0;
   %first = "";
   if (%r.openForRead(%name))
      while (!%r.isEOF())
      {
         %line = %r.readLine();
         if (%n == 0)
            %first = %line;
         %n++;
      }
   %r.delete();
   return %n @ "|" @ %first;
}

function openWriter(%kind, %name)
{
   if (%kind $= "FileObject")
   {
      %w = new FileObject();
      %w.openForWrite(%name);
   }
   else
   {
      %w = new FileStreamObject();
      %w.open(%name, %kind);
   }
   return %w;
}

$kinds = "FileObject write readwrite";
for (%k = 0; %k < getWordCount($kinds); %k++)
{
   %kind = getWord($kinds, %k);
   %name = "save-" @ %kind @ ".txt";
   %old = openWriter(%kind, %name);
   %old.writeLine("OLD");
   %old.close();
   %old.delete();

   %a = openWriter(%kind, %name);
   for (%i = 0; %i < 500; %i++)
      %a.writeLine("A line " @ %i);
   %b = openWriter(%kind, %name);
   %b.writeLine("B line");
   check(%kind @ ": nothing taken before the closes", readBack(%name), "1|OLD");
   failuresSaid();
   %a.close();
   check(%kind @ ": the first close", readBack(%name), "500|A line 0");
   check(%kind @ ": the first close is not told it failed", failuresSaid(), 0);
   %b.close();
   check(%kind @ ": the second close", readBack(%name), "1|B line");
   check(%kind @ ": the second close is not told it failed", failuresSaid(), 0);
   %a.delete();
   %b.delete();
}
Said.delete();
finishChecks();
