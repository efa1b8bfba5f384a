#!/usr/bin/env bash
# The leak check at exit and the libraries the engine (or SDL, or the GL driver) loads: tools/run-library-unload-leak-test.sh <vorant>
# Runs one GL script test twice under the sanitizer build, with the leak check made strict (no stacks or registers
# scanned, so a stray copy of a pointer left on a stack hides nothing) and without the GL driver's suppressions:
#  1. as the engine runs: every library stays mapped until the process ends, so what a library keeps in its own
#     data is still referenced when the leak check runs. This run must pass without a report.
#  2. with VORANT_UNLOAD_LIBRARIES=1: libraries are unmapped when their last handle closes (SDL's video shutdown
#     unloads EGL, which unloads the driver). The blocks whose only pointers lay in their data then show as leaks,
#     allocated from code that is no longer loaded; on some machines (AMD processors here) even the plain leak check
#     reports them. This run shows that report; it is skipped (exit 77) where it cannot be raised.
set -uo pipefail
vorant=$1
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../engine/tests/scripts/guiColorPicker.cs"
export LSAN_OPTIONS=use_stacks=0:use_registers=0
unset ASAN_OPTIONS

echo "== libraries kept loaded to the end"
if ! out=$(VORANT_UNLOAD_LIBRARIES=0 "$here/run-script-test.sh" "$vorant" "$script" 2>&1); then
  printf '%s\n' "$out" | tail -n 40
  echo "library unload test: the leak check failed with every library kept loaded"
  exit 1
fi
echo "passed, no leak reported"

echo "== libraries unloaded when their last handle closes (VORANT_UNLOAD_LIBRARIES=1)"
out=$(VORANT_UNLOAD_LIBRARIES=1 "$here/run-script-test.sh" "$vorant" "$script" 2>&1)
report=$(printf '%s\n' "$out" | grep -E -A6 'LeakSanitizer: detected memory leaks|^SUMMARY: AddressSanitizer' | head -n 20)
if [ -z "$report" ]; then
  echo "this machine raises no report when the libraries are unloaded: skipped"
  exit 77
fi
printf '%s\n' "$report"
echo "the report above is what keeping the libraries loaded prevents"
exit 0
