// A deflated entry that claims 4 GiB (0xFFFFFFFF) in a 197-byte archive: neither exec nor getFileCRC may buffer
// the declared size; the entry is left out.
exec("harness/check.cs");
$Scripts::ignoreDSOs = 1;
check("no CRC", getFileCRC("pak/s.cs"), -1);
check("exec fails", exec("pak/s.cs"), 0);
check("with compiled files allowed too", ($Scripts::ignoreDSOs = 0) SPC exec("pak/s.cs"), "0 0");
finishChecks();
