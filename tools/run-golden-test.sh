#!/usr/bin/env bash
# Golden run: tools/run-golden-test.sh <vorant> <folder with main.cs>
# Runs the folder as a script test twice, each time as a fresh engine process. Passes when both runs pass and
# print the same "dump" lines, byte for byte: the same script and the same time events give the same results.
set -uo pipefail
vorant=$1 target=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in 1 2; do
  if ! "$here/run-script-test.sh" "$vorant" "$target" >"$work/run$run.out" 2>&1; then
    cat "$work/run$run.out"
    echo "golden test: run $run failed"
    exit 1
  fi
  grep '^dump ' "$work/run$run.out" >"$work/dump$run.txt"
done
if [ ! -s "$work/dump1.txt" ]; then echo "golden test: the script printed no dump lines"; exit 1; fi
if ! cmp -s "$work/dump1.txt" "$work/dump2.txt"; then
  echo "golden test: the two runs differ:"
  diff "$work/dump1.txt" "$work/dump2.txt" | head -20
  exit 1
fi
echo "golden test: both runs printed the same $(wc -l <"$work/dump1.txt") dump lines"
