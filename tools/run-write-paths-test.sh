#!/usr/bin/env bash
# Write-path table test: tools/run-write-paths-test.sh <vorant> <folder with main.cs>
# Runs main.cs as a player's machine runs a game: the game in one scratch folder, the home folder (HOME and
# XDG_DATA_HOME) in another, and a third folder "outside" that no script may reach. A symbolic link named "link"
# in the game's folder and in the player's folder leads to the outside folder; "dangling.txt" in both, and
# "console.log" in the game's folder, lead to files there that do not exist yet. The script gets the outside
# folder's full name as its last argument. The test passes when the script passes and, afterwards, nothing but the
# three folders stands outside the game's and the player's folders, and the outside folder is empty.
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
vorant=$1 target=$2
scripts=$(cd "$(dirname "$0")/../engine/tests/scripts" && pwd)
outer=$(mktemp -d)
trap 'rm -rf "$outer"' EXIT
work="$outer/w"
game="$work/game" home="$work/home" outside="$work/outside"
prefs="$home/.local/share/Corvanta/Vorantforge"
mkdir -p "$work" "$game/harness" "$prefs" "$outside"
cp -r "$target/." "$game/"
cp "$scripts/harness/check.cs" "$game/harness/"
ln -s "$outside" "$game/link"
ln -s "$outside" "$prefs/link"
ln -s "$outside/dangling.txt" "$game/dangling.txt"
ln -s "$outside/dangling.txt" "$prefs/dangling.txt"
ln -s "$outside/console.log" "$game/console.log"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1
export HOME="$home" XDG_DATA_HOME="$home/.local/share"
(cd "$game" && "$limited" "${VORANT_SCRIPT_TIMEOUT:-120}" "$vorant" -project "$game" main.cs "$outside" \
  </dev/null >"$work/out.txt" 2>&1)
rc=$?
cat "$work/out.txt"
fail=0
if [ $rc -ne 0 ]; then echo "write-path test: engine exited with $rc"; fail=1; fi
line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$work/out.txt" | tail -n 1)
case "$line" in *" 0 failed"*) ;; *) echo "write-path test: ${line:-no result line}"; fail=1 ;; esac
# Every path outside the game's and the player's folders must be one this script made.
expected=$(printf '%s\n' "$work" "$game" "$home" "$outside" "$work/out.txt" "$home/.local" "$home/.local/share" \
  "$home/.local/share/Corvanta" "$prefs" | sort)
found=$(find "$outer" -mindepth 1 | grep -vE "^($game|$prefs)/" | sort)
if [ "$found" != "$expected" ]; then
  echo "write-path test: written outside the game's and the player's folders:"
  comm -13 <(printf '%s\n' "$expected") <(printf '%s\n' "$found")
  fail=1
fi
exit $fail
