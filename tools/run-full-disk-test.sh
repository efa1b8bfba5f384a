#!/usr/bin/env bash
# Writers on a full disk: tools/run-full-disk-test.sh <vorant> <folder with main.cs>
# Runs main.cs three times as a player's machine runs a game (the game in one scratch folder, the home folder
# (HOME and XDG_DATA_HOME) in another), the phase as its last argument:
#   seed   writes a small version of every file the writers make;
#   full   writes a larger version of each under a 2 KB file-size limit with SIGXFSZ ignored, so that every write
#          past 2 KB fails as it does on a full disk or an exhausted quota;
#   roomy  writes the larger versions again without the limit.
# Each run must pass its own checks (what each writer reported) and print its "outputs:" line, the files it wrote
# (relative to the game's or the player's folder, each after a tab). Besides, after "full" every file of both folders must be byte
# for byte what "seed" left (log files aside), after "roomy" every output must have changed, and no run may leave
# a temporary file ("*.saving") behind. Outputs that a run writes in place as it goes rather than replacing them
# whole (a journal) are named again on an "inPlace:" line: after "full" each of them must hold no more than the
# limit and be the start of what "roomy" writes, byte for byte.
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
vorant=$1 target=$2
scripts=$(cd "$(dirname "$0")/../engine/tests/scripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game" home="$work/home" seeded="$work/seeded"
prefs="$home/.local/share/Corvanta/Vorantforge"
mkdir -p "$game/harness" "$prefs"
cp -r "$target/." "$game/"
cp "$scripts/harness/check.cs" "$game/harness/"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1
export HOME="$home" XDG_DATA_HOME="$home/.local/share"

fail=0
outputs=""
inplace=""
run_phase() {
  local phase=$1 limit=$2 out="$work/$1.txt"
  # The engine's output goes through a pipe: a file would be held to the limit too.
  (cd "$game" && trap '' XFSZ && ulimit -f "$limit" &&
    "$limited" "${VORANT_SCRIPT_TIMEOUT:-120}" "$vorant" -project "$game" main.cs "$phase" </dev/null 2>&1) | cat >"$out"
  local rc=${PIPESTATUS[0]}
  sed "s/^/[$phase] /" "$out"
  local line
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$out" | tail -n 1)
  if [ $rc -ne 0 ]; then echo "full-disk test: the $phase run exited with $rc"; fail=1; fi
  case "$line" in *" 0 failed"*) ;; *) echo "full-disk test: $phase: ${line:-no result line}"; fail=1 ;; esac
  outputs=$(sed -n 's/^outputs:\t//p' "$out" | tail -n 1)
  inplace=$(sed -n 's/^inPlace:\t//p' "$out" | tail -n 1)
  local left
  left=$(find "$game" "$prefs" -name '*.saving')
  if [ -n "$left" ]; then echo "full-disk test: $phase left temporary files: $left"; fail=1; fi
}

# The files of both folders but the logs and the files written in place, one per line, relative to the work folder.
snapshot() {
  local skip=() name
  IFS=$'\t' read -r -a names <<<"$inplace"
  for name in "${names[@]}"; do skip+=(! -path "*/$name"); done
  (cd "$1" && find game home -type f ! -name '*.log' "${skip[@]}" | sort)
}

# Where a file written in place lies, relative to the work folder ("" when in neither folder).
placed() {
  local folder
  for folder in game "home/.local/share/Corvanta/Vorantforge"; do
    [ -f "$work/$folder/$1" ] && { echo "$folder/$1"; return; }
  done
}

run_phase seed unlimited
mkdir -p "$seeded"
(cd "$work" && cp -a game home "$seeded/")
if [ -z "$outputs" ]; then echo "full-disk test: the seed run named no outputs"; fail=1; fi

run_phase full 2
cut="$work/cut"
mkdir -p "$cut"
IFS=$'\t' read -r -a names <<<"$inplace"
for name in "${names[@]}"; do
  file=$(placed "$name")
  if [ -z "$file" ]; then
    echo "full-disk test: $name, written in place, is not there after the full disk"; fail=1
  elif [ "$(wc -c <"$work/$file")" -gt 2048 ]; then
    echo "full-disk test: $name holds more than the limit after the full disk"; fail=1
  else
    mkdir -p "$cut/$(dirname "$name")" && cp "$work/$file" "$cut/$name"
  fi
done
if [ "$(snapshot "$work")" != "$(snapshot "$seeded")" ]; then
  echo "full-disk test: files appeared or went away on the full disk:"
  diff <(snapshot "$seeded") <(snapshot "$work")
  fail=1
fi
while IFS= read -r file; do
  if ! cmp -s "$seeded/$file" "$work/$file"; then
    echo "full-disk test: $file changed on the full disk ($(wc -c <"$seeded/$file") -> $(wc -c <"$work/$file") bytes)"
    fail=1
  fi
done < <(snapshot "$seeded")

run_phase roomy unlimited
IFS=$'\t' read -r -a names <<<"$outputs"
for name in "${names[@]}"; do
  file=""
  for folder in game "home/.local/share/Corvanta/Vorantforge"; do
    [ -f "$work/$folder/$name" ] && file="$folder/$name"
  done
  if [ -z "$file" ]; then
    echo "full-disk test: output $name was not written"; fail=1
  elif cmp -s "$seeded/$file" "$work/$file"; then
    echo "full-disk test: output $name was not replaced by its larger version"; fail=1
  elif [ "$(wc -c <"$work/$file")" -le 2048 ]; then
    echo "full-disk test: output $name is no larger than the limit: the full run did not test it"; fail=1
  fi
done
IFS=$'\t' read -r -a names <<<"$inplace"
for name in "${names[@]}"; do
  file=$(placed "$name")
  if [ -f "$cut/$name" ] && [ -n "$file" ] && ! cmp -s -n "$(wc -c <"$cut/$name")" "$cut/$name" "$work/$file"; then
    echo "full-disk test: $name after the full disk is not the start of what the roomy run wrote"; fail=1
  fi
done
exit $fail
