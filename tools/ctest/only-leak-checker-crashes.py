#!/usr/bin/env python3
"""Says whether every test that failed in the last CTest run of a build failed only because LeakSanitizer itself
crashed at the program's exit (its tracer, which scans the stopped threads, caught a signal), with every test case
of it passed. Such a run is not a test result: tools/test.sh runs those tests once more without the leak check.

Usage: only-leak-checker-crashes.py <build folder>. Exit 0 (and the names on standard output) when so, 1 otherwise."""
import pathlib
import re
import sys

temporary = pathlib.Path(sys.argv[1]) / "Testing" / "Temporary"
try:
    failed = [line.split(":", 1)[1].strip()
              for line in (temporary / "LastTestsFailed.log").read_text(errors="replace").splitlines() if ":" in line]
    log = (temporary / "LastTest.log").read_text(errors="replace")
except OSError:
    sys.exit(1)
if not failed:
    sys.exit(1)
for name in failed:
    match = re.search(r"^\d+/\d+ Testing: " + re.escape(name) + r"\n(.*?)^\"" + re.escape(name) + r"\" end time",
                      log, re.S | re.M)
    if not match:
        sys.exit(1)
    output = match.group(1)
    if ("LeakSanitizer has encountered a fatal error" not in output or "Tracer caught signal" not in output
            or "[  FAILED  ]" in output or "[  PASSED  ]" not in output):
        sys.exit(1)
print(" ".join(failed))
