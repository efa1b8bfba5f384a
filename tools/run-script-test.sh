#!/usr/bin/env bash
# Runs one script test: tools/run-script-test.sh <vorant> <file.cs or folder with main.cs>
# The test runs as the entry script of a scratch project folder that also holds harness/check.cs (the shared check
# helpers; a test execs it first). It passes when the engine exits 0, its last "N passed, N failed" line reports no
# failure, and every line of the test's main file of the form
#     // console: <text>
# was printed by the engine as a whole line, in the order the comments stand in the file.
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
vorant=$1 target=$2
scripts=$(cd "$(dirname "$0")/../engine/tests/scripts" && pwd)
work=$(mktemp -d)
# What the engine prints, kept outside the project folder the test may look at.
output=$(mktemp)
trap 'rm -rf "$work" "$output"' EXIT
if [ -d "$target" ]; then
  cp -r "$target/." "$work/"
else
  cp "$target" "$work/main.cs"
fi
mkdir -p "$work/harness"
cp "$scripts/harness/check.cs" "$work/harness/"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1 XDG_DATA_HOME="$work/.userdata"
# A script that never reaches quit() fails here instead of hanging: once it has used VORANT_SCRIPT_TIMEOUT seconds of
# processor time, or run five times that long waiting (tools/run-with-time-limit.sh), so a busy machine, which
# stretches a run's real time but not the processor time it needs, does not stop a test that works. One whose entry
# script (main.cs) or the shared check script does not compile never runs at all, while the engine goes on as a game
# does: the compiler's error line ("<file> Line: <n> - <error>") stops the test at once, naming the file of the
# repository and the line.
limit=${VORANT_SCRIPT_TIMEOUT:-120}
# The first compiler error line of the entry script or the check script, if any.
compile_error() {
  awk -v harness="$work/harness/check.cs Line: " '
    (index($0, "main.cs Line: ") == 1 || index($0, harness) == 1) && / Line: [0-9]+ - / { print; exit }' "$output"
}
"$limited" "$limit" "$vorant" -project "$work" >"$output" 2>&1 </dev/null &
engine=$!
broken=""
while kill -0 "$engine" 2>/dev/null; do
  broken=$(compile_error)
  [ -n "$broken" ] && break
  sleep 0.1
done
[ -n "$broken" ] && kill "$engine" 2>/dev/null
wait "$engine"
rc=$?
[ -z "$broken" ] && broken=$(compile_error)
if [ -n "$broken" ]; then
  cat "$output"
  file=${broken%% Line: *}
  number=${broken#* Line: }
  number=${number%% - *}
  if [ "$file" != main.cs ]; then
    file="$scripts/harness/check.cs"
  elif [ -d "$target" ]; then
    file="$target/main.cs"
  else
    file=$target
  fi
  echo "script test: $file line $number does not compile: ${broken#* Line: $number - }"
  exit 1
fi
out=$(cat "$output")
printf '%s\n' "$out"
line=$(printf '%s\n' "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed' | tail -n 1)
if [ $rc -eq 124 ]; then
  echo "script test: no quit() within $limit s of processor time (or five times that of real time)"
  exit 1
fi
if [ $rc -ne 0 ]; then echo "script test: engine exited with $rc"; exit 1; fi
if [ -z "$line" ]; then echo "script test: no 'N passed, N failed' line"; exit 1; fi
case "$line" in *" 0 failed"*) ;; *) echo "script test: $line"; exit 1 ;; esac

# Expected console lines, matched in order against the printed output.
missing=$(awk '
  FNR == NR { if (match($0, /^[ \t]*\/\/ console: /)) want[++n] = substr($0, RLENGTH + 1); next }
  k < n && $0 == want[k + 1] { k++ }
  END { if (k < n) print want[k + 1] }
' "$work/main.cs" <(printf '%s\n' "$out"))
if [ -n "$missing" ]; then
  echo "script test: expected console line not printed (or out of order): $missing"
  exit 1
fi
exit 0
