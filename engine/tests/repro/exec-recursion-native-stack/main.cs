// A script file that runs itself without end stops with the interpreter's depth error, whatever the size of the
// native stack (CTest runs this folder once more under a 4 MB stack): a file run takes far more native stack than
// a script call, so the depth guard also counts what the stack can still hold. The same through eval.
exec("harness/check.cs");
$Pref::timeManagerProcessInterval = 0;

function writeSelf(%name, %how)
{
   %f = new FileObject();
   %f.openForWrite(%name);
   %f.writeLine("$depth++;");
   %f.writeLine("if ($depth < 100000) " @ %how @ ";");
   %f.close();
   %f.delete();
}
writeSelf("self.cs", "exec(\"self.cs\")");
writeSelf("selfEval.cs", "eval(\"exec(\\\"selfEval.cs\\\");\")");

new ConsoleLogger(DepthErrors, "depth.log");
DepthErrors.level = "error";
DepthErrors.detach();
for (%i = 0; %i < 2; %i++)
{
   %file = getWord("self.cs selfEval.cs", %i);
   $depth = 0;
   DepthErrors.attach();
   exec(%file);
   DepthErrors.detach();
   %log = new FileObject();
   %log.openForRead("depth.log");
   %first = %log.readLine();
   %log.close();
   %log.delete();
   check(%file @ ": ran itself many times", $depth > 100, 1);
   check(%file @ ": stopped well before the end", $depth < 100000, 1);
   check(%file @ ": stopped by the depth guard", strstr(%first, "; unwinding.") > 0, 1);
}
DepthErrors.delete();
finishChecks();
