#!/usr/bin/env bash
# Runs one script test: tools/run-script-test.sh <vorant> <file.cs or folder with main.cs>
# Passes when the engine exits 0 and its last "N passed, N failed" line reports no failure.
set -uo pipefail
vorant=$1 target=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -d "$target" ]; then
  cp -r "$target/." "$work/"
else
  cp "$target" "$work/main.cs"
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1 XDG_DATA_HOME="$work/.userdata"
out=$("$vorant" -project "$work" 2>&1)
rc=$?
printf '%s\n' "$out"
line=$(printf '%s\n' "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed' | tail -n 1)
if [ $rc -ne 0 ]; then echo "script test: engine exited with $rc"; exit 1; fi
if [ -z "$line" ]; then echo "script test: no 'N passed, N failed' line"; exit 1; fi
case "$line" in *" 0 failed"*) exit 0 ;; *) echo "script test: $line"; exit 1 ;; esac
