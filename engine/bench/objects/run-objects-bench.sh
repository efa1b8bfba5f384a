#!/usr/bin/env bash
# The object-system scaling benchmark: schedules due at one time (made, then cancelled last first), adds to one
# set, deletes one at a time (in the order made and the reverse), deleting a big group (with and without its
# members in a set too), quitting with many objects, chains of nested groups and of GUI controls (made, then
# deleted), named objects (made, then deleted), clearScene, taking lines from the front of a message vector, and
# packing an image map cut into one-pixel cells (engine/bench/objects/main.cs). Each case runs at three sizes, n, 2n
# and 4n, each in a process of its own, and the table gives the time of each size and its growth from one size to
# the next: about 2 is linear, about 4 quadratic. This measures the engine against itself (the same work at three
# sizes), so it runs no peer program. A case stops before a size that could take longer than the budget (s,
# default 120) if it grew with the square of the size; a run that crashes or passes the budget is marked so.
# Usage: engine/bench/objects/run-objects-bench.sh [path to vorant] [budget s] [case[=n]...]
# (a case named with "=n" runs at n, 2n and 4n instead of its own sizes)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
case "$vorant" in /*) ;; *) vorant="$(pwd)/$vorant" ;; esac
budget=${2:-120}
shift $(( $# > 2 ? 2 : $# ))
cases=("$@")
# case name, n, and what its one or two timed steps are called
all=(
  "schedules 10000 make|cancel-reverse"
  "setAdd 25000 add"
  "deletes 250000 in-order|reverse"
  "groupDelete 50000 delete|in-a-set-too"
  "quit 50000 quit"
  "groupChain 12500 make|delete"
  "guiChain 12500 make|delete"
  "named 250000 make|delete"
  "clearScene 25000 clear"
  "popFront 250000 1000-pops"
  "cells 4096 pack"
)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy VORANT_HEADLESS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/objects" "$work/home"

# A grey w x h PNG, every pixel different enough that nothing is merged.
make_png() {
  python3 - "$1" "$2" "$3" <<'EOF'
import struct, sys, zlib
w, h, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
rows = b"".join(b"\0" + bytes((x * 7 + y * 13) & 0xff for x in range(w)) for y in range(h))
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
EOF
}

# run <case> <n>: prints the step times in ms ("-" each when the run failed), or "crash"/"budget"
run() {
  local name=$1 n=$2 start end rc
  if [ "$name" = cells ]; then
    local w=64 h=$(( $2 / 64 ))
    [ $h -gt 128 ] && { w=$(( $2 / 128 )); h=128; }
    make_png $w $h "$work/objects/cells$n.png"
  fi
  { printf '$Bench::case = "%s";\n$Bench::n = %d;\n' "$name" "$n"; cat engine/bench/objects/main.cs; } >"$work/objects/main.cs"
  start=$(date +%s%N)
  rc=0
  XDG_DATA_HOME="$work/home/.data" HOME="$work/home" timeout -k 5 "$budget" "$vorant" -project "$work/objects" \
    >"$work/out.log" 2>&1 </dev/null || rc=$?
  end=$(date +%s%N)
  if [ $rc = 124 ] || [ $rc = 137 ]; then echo budget; return; fi
  if ! grep -q '^case done' "$work/out.log"; then echo "crash($rc)"; return; fi
  if [ "$name" = quit ]; then
    local at
    at=$(sed -n 's/^quitting at //p' "$work/out.log")
    # The real-time clock counts from the process's start: what the process took after the script quit.
    echo $(( (end - start) / 1000000 - at ))
    return
  fi
  local ms ms2
  ms=$(sed -n 's/^ms //p' "$work/out.log")
  ms2=$(sed -n 's/^ms2 //p' "$work/out.log")
  echo "$ms${ms2:+|$ms2}"
}

echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %-15s %9s %9s %9s %9s %9s %7s %7s\n' case step n "ms" "ms 2n" "ms 4n" "4n us/1" growth growth
for entry in "${all[@]}"; do
  read -r name n steps <<<"$entry"
  if [ ${#cases[@]} -gt 0 ]; then
    chosen=$(printf '%s\n' "${cases[@]}" | grep -E -m1 "^$name(=[0-9]+)?\$" || true)
    [ -z "$chosen" ] && continue
    case "$chosen" in *=*) n=${chosen#*=} ;; esac
  fi
  IFS='|' read -r -a stepNames <<<"$steps"
  results=()
  size=$n
  for k in 0 1 2; do
    r=$(run "$name" $size)
    results+=("$r")
    case "$r" in budget|crash*) break ;; esac
    # The next size, at worst quadratic, would pass the budget: stop.
    worst=0
    IFS='|' read -r -a parts <<<"$r"
    for p in "${parts[@]}"; do [ "$p" -gt "$worst" ] && worst=$p; done
    [ $(( worst * 4 )) -gt $(( budget * 1000 )) ] && { [ $k -lt 2 ] && results+=("stopped"); break; }
    size=$(( size * 2 ))
  done
  for s in "${!stepNames[@]}"; do
    line=()
    prev=""
    growth=()
    last=""
    for k in 0 1 2; do
      r=${results[$k]:-}
      case "$r" in
        ""|stopped) line+=("-") ;;
        budget|crash*) line+=("$r") ;;
        *) IFS='|' read -r -a parts <<<"$r"; v=${parts[$s]}; line+=("$v")
           if [ -n "$prev" ]; then growth+=("$(awk -v a="$v" -v b="$prev" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"); fi
           prev=$v; last=$(awk -v a="$v" -v n=$(( n * (1 << k) )) 'BEGIN { printf "%.3f", a * 1000 / n }') ;;
      esac
    done
    printf '%-12s %-15s %9s %9s %9s %9s %9s %7s %7s\n' "$name" "${stepNames[$s]}" "$n" "${line[0]}" "${line[1]}" \
      "${line[2]}" "${last:--}" "${growth[0]:--}" "${growth[1]:--}"
  done
done
