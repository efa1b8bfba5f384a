#!/usr/bin/env bash
# The script test runner on tests that do not compile: tools/ctest/check-run-script-test.sh <vorant>
# A test file or a test folder whose main.cs does not parse never runs, while the engine waits as a game does: the
# runner must fail at once (well inside its time limit), naming the test's file and line. A test that compiles a
# broken script of its own on purpose still runs to its end and passes.
set -uo pipefail
vorant=$1
runner="$(cd "$(dirname "$0")/.." && pwd)/run-script-test.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The runner's limits, far beyond the seconds a failing start takes even on a busy machine: a waiting engine uses
# little processor time, so it would be stopped by the real-time limit (three times 100 s here), and a run that took
# half of that has waited for it rather than stopped at once.
export VORANT_SCRIPT_TIMEOUT=100 VORANT_TIME_LIMIT_WALL_FACTOR=3
waited=$((VORANT_SCRIPT_TIMEOUT * VORANT_TIME_LIMIT_WALL_FACTOR / 2))
failures=0

mkdir -p "$work/file" "$work/folder" "$work/helper"
printf 'echo("before");\nfunction broken( {\n' > "$work/file/brokenTest.cs"
printf '// A folder test.\necho("before");\n%%x = 1 +;\n' > "$work/folder/main.cs"
printf 'exec("harness/check.cs");\ncheck("a broken helper does not compile", exec("helper.cs"), 0);\nfinishChecks();\n' \
  > "$work/helper/main.cs"
printf 'function helper( {\n' > "$work/helper/helper.cs"

# target | the runner's exit status | a line it must print
cases=(
  "$work/file/brokenTest.cs|1|script test: $work/file/brokenTest.cs line 2 does not compile: parse error"
  "$work/folder|1|script test: $work/folder/main.cs line 3 does not compile: parse error"
  "$work/helper|0|1 passed, 0 failed"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r target want_rc want_line <<<"$entry"
  start=$SECONDS
  out=$("$runner" "$vorant" "$target" 2>&1)
  rc=$?
  took=$((SECONDS - start))
  problem=""
  if [ "$rc" -ne "$want_rc" ]; then
    problem="exit status $rc, not $want_rc"
  elif ! grep -qxF -- "$want_line" <<<"$out"; then
    problem="no line \"$want_line\""
  elif [ "$took" -ge "$waited" ]; then
    problem="took $took s: it waited for the time limit"
  fi
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "FAIL $target: $problem; the runner printed:"
    printf '%s\n' "$out"
  else
    echo "ok $target (exit $rc, $took s)"
  fi
done
[ "$failures" -eq 0 ]
