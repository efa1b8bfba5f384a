// An archive whose directory lists s.cs twice: the later record replaces the earlier one (and the earlier one is
// freed, which the leak checker of the sanitizer build sees).
exec("harness/check.cs");
$Scripts::ignoreDSOs = 1;
check("the later copy runs", exec("pak/s.cs"), 1);
// console: second
check("one file of that name", getFileCount("pak/*"), 1);
finishChecks();
