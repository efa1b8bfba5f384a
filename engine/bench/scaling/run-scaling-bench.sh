#!/usr/bin/env bash
# The GUI scaling benchmark: the list box, tree view, text list, menu bar (titles and the items of one menu),
# pop-up menu, markup text (chat lines added one at a time, laid out when drawn), message vector shown in its
# control, stack control and on-screen console, each filled from script with 1 000, 10 000 and 100 000 items and
# drawn once after (engine/bench/scaling/main.cs). Prints per control the time per item at each size and its
# growth from one size to the next: a control that scales linearly keeps the growth near 1; the goal is at most 2.
# This measures the engine against itself (the same work at three sizes), so it runs no peer program. A control
# stops before a size that would take longer than the budget (ms, default 60000) even at a linear cost; times of
# 1 ms are at the clock's resolution, so the growth from 1 000 items is rough.
# Usage: engine/bench/scaling/run-scaling-bench.sh [path to vorant] [budget ms] [controls...]
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
budget=${2:-60000}
shift $(( $# > 2 ? 2 : $# ))
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy VORANT_HEADLESS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scaling"
{ printf '$Bench::budget = %d;\n' "$budget"; [ $# -gt 0 ] && printf '$Bench::only = "%s";\n' "$*"; cat engine/bench/scaling/main.cs; } \
  >"$work/scaling/main.cs"
XDG_DATA_HOME="$work/.data" HOME="$work" "$vorant" -project "$work/scaling" >"$work/out.log" 2>&1 || true
grep -q '^scaling done' "$work/out.log" || { echo "scaling: no figures"; grep -v '^Item ' "$work/out.log" | tail -n 20; exit 1; }
echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "driver $SDL_VIDEODRIVER"
printf '%-14s %12s %12s %12s %8s %8s\n' control "1k us/item" "10k us/item" "100k us/item" growth growth
grep '^kind ' "$work/out.log" | awk -F' [|] ' '
  { split($1, k, " "); printf "%-14s", k[2]; n = 0; g = ""
    for (i = 2; i <= NF; i++) {
      if ($i ~ /^stopped/) continue
      m = split($i, f, " "); n++; printf " %12s", f[6]
      if (m >= 8) g = g sprintf(" %8s", f[8])
    }
    for (; n < 3; n++) printf " %12s", "-"
    print g }'
