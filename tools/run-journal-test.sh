#!/usr/bin/env bash
# Journal replay test: tools/run-journal-test.sh <vorant> <folder with main.cs>
# Runs the folder's main.cs twice in one scratch project folder. The first run records a journal (the script calls
# saveJournal) and gets the lines of input.txt, when the folder has one, on its standard input as console lines;
# the second run plays the journal back (the script calls playJournal when the journal exists) and gets the lines
# of playback-input.txt instead, which the playback must ignore. Passes when both runs exit 0 and print the same
# lines from the script's line "== journal run ==" on, byte for byte.
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
vorant=$1 target=$2
work=$(mktemp -d)
# The player's folder lies outside the project, as on a player's machine: what the first run saves there, the
# second finds only through the engine's own search.
home=$(mktemp -d)
trap 'rm -rf "$work" "$home"' EXIT
cp -r "$target/." "$work/"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1 XDG_DATA_HOME="$home/.local/share"
input=/dev/null
[ -f "$work/input.txt" ] && input="$work/input.txt"

limit=${VORANT_SCRIPT_TIMEOUT:-120}
"$limited" "$limit" "$vorant" -project "$work" <"$input" >"$work/recorded.out" 2>&1
rc=$?
echo "== recorded run (exit $rc)"; cat "$work/recorded.out"
if [ $rc -ne 0 ]; then echo "journal test: the recording run exited with $rc"; exit 1; fi
if [ ! -s "$work/run.jrn" ]; then echo "journal test: no journal was written"; exit 1; fi

input=/dev/null
[ -f "$work/playback-input.txt" ] && input="$work/playback-input.txt"
"$limited" "$limit" "$vorant" -project "$work" <"$input" >"$work/played.out" 2>&1
rc=$?
echo "== played run (exit $rc)"; cat "$work/played.out"
if [ $rc -ne 0 ]; then echo "journal test: the playback run exited with $rc"; exit 1; fi

# Start-up lines before the script (processor timing among them) may differ; the script's output may not.
sed -n '/^== journal run ==$/,$p' "$work/recorded.out" >"$work/recorded.cut"
sed -n '/^== journal run ==$/,$p' "$work/played.out" >"$work/played.cut"
if [ ! -s "$work/recorded.cut" ]; then echo "journal test: the script did not run"; exit 1; fi
if ! cmp -s "$work/recorded.cut" "$work/played.cut"; then
  echo "journal test: the playback printed something else:"
  diff "$work/recorded.cut" "$work/played.cut"
  exit 1
fi
echo "journal test: playback printed the recorded $(wc -l <"$work/recorded.cut") lines"
exit 0
