// Console loggers: lines copied into a file from a chosen level up, appending, attach and detach.
exec("harness/check.cs");

function readAll(%name)
{
   %s = new FileStreamObject();
   %text = "";
   if (%s.open(%name, "read"))
      while (!%s.isEOS())
      {
         %line = %s.readLine();
         if (%line !$= "" || !%s.isEOS())
            %text = %text @ %line @ "|";
      }
   %s.delete();
   return %text;
}

%all = new ConsoleLogger(AllLog, "all.log");
%warn = new ConsoleLogger(WarnLog, "warn.log");
WarnLog.level = "warning";
check("attached at creation", isObject(%all) @ isObject(%warn), "11");
check("attach twice", AllLog.attach(), 0);
echo("a normal line");
warn("a warning");
error("an error");
echo("two\nlines");
check("detach", AllLog.detach() @ WarnLog.detach(), "11");
check("detach twice", AllLog.detach(), 0);
echo("not logged");
check("everything", readAll("all.log"), "a normal line|a warning|an error|two|lines|");
check("warnings and errors", readAll("warn.log"), "a warning|an error|");

// attaching again without append starts the file afresh; with append it keeps what is there
AllLog.attach();
echo("fresh");
AllLog.detach();
check("emptied", readAll("all.log"), "fresh|");
%more = new ConsoleLogger(MoreLog, "all.log", true);
echo("more");
MoreLog.detach();
check("appended", readAll("all.log"), "fresh|more|");

// a file that cannot be opened (its folder is a file) is reported and leaves the logger detached
%bad = new ConsoleLogger(BadLog, "all.log/x.log");
check("unopenable file", BadLog.detach(), 0);
// console: ConsoleLogger::attach - cannot open the log file "all.log/x.log".

%none = new ConsoleLogger();
check("no file name refused", isObject(%none), 0);

AllLog.delete();
WarnLog.delete();
MoreLog.delete();
BadLog.delete();
finishChecks();
