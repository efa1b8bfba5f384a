// The journal being recorded as scripts see it: it is there under its own name from the start, and what is
// recorded reaches the file as it is written, so a script (or the next run, after a crash) reads it all.
exec("harness/check.cs");

saveJournal("records/run.jrn");
check("the journal is there under its name at once", isFile("records/run.jrn"), 1);
check("nothing recorded yet", fileSize("records/run.jrn"), 0);

// A journal value is in the file as soon as it is written: this seed's four bytes read as the line "AAA".
setRandomSeed(172048705);
check("the seed is in the file at once", fileSize("records/run.jrn"), 4);
%f = new FileObject();
check("the journal being recorded opens for reading", %f.openForRead("records/run.jrn"), 1);
check("it holds the seed", %f.readLine(), "AAA");
%f.close();
%f.delete();

// A new recording of the name starts the file anew.
saveJournal("records/run.jrn");
check("a new recording starts empty", fileSize("records/run.jrn"), 0);
setRandomSeed(172048705);

// The time step that runs a scheduled call was recorded before it was dispatched: 8 bytes behind the seed.
function pass()
{
   check("the time step that runs this is in the file", fileSize("records/run.jrn") >= 4 + 8, 1);
   finishChecks();
}

schedule(1, 0, pass);
