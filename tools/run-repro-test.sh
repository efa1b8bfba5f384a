#!/usr/bin/env bash
# Runs one bad-input regression test: tools/run-repro-test.sh <vorant> <folder with main.cs>
# The folder runs as a script test (tools/run-script-test.sh: the engine must exit cleanly, which the sanitizer
# build turns into "no memory error, no undefined behaviour, no leak", and every check must pass). Besides, the
# engine must write nothing beside its project folder: the scratch project lives in a temporary folder of its own,
# which must be empty once the script test has cleaned up after itself.
set -uo pipefail
vorant=$1 target=$2
outer=$(mktemp -d)
trap 'rm -rf "$outer"' EXIT
TMPDIR=$outer "$(dirname "$0")/run-script-test.sh" "$vorant" "$target"
rc=$?
left=$(ls -A "$outer")
if [ -n "$left" ]; then
  echo "bad-input test: written beside the project folder: $left"
  exit 1
fi
exit $rc
