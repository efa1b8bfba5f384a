// The documentation dump: a native function with its argument list and documentation, a script function, and a
// script class that only links to a parent, printed as a stub class.
exec("harness/check.cs");

function docScriptOnly(%a, %b)
{
   return %a @ %b;
}

new ScriptObject(DocThing) { class = "DocStubClass"; };

dumpConsoleFunctions();
// console: namespace Global {
// console:    virtual Script docScriptOnly() {}
// console:    /*!  Whether a message queue of that name exists. */
// console:    virtual bool isQueueRegistered(queueName) {}
// console: };

dumpConsoleClasses();
// console: /// Stub class
// console: class  DocStubClass : public ScriptObject {
// console:   public:
// console: };
// console: class  UndoManager : public SimObject {
// console:    virtual void undo() {}
// console:    int numLevels;

check("dump takes at most two arguments", dumpConsoleClasses(1, 1, 1), "");
// console: main.cs (28): ::dumpConsoleClasses - wrong number of arguments.

DocThing.delete();
finishChecks();
