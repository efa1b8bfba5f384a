#!/usr/bin/env bash
# Start-up cost, side by side in one run: the processor time (user + system, all threads) from process start to
# the first line of the entry script, and to the end of the process, for
#   headless  the engine with VORANT_HEADLESS=1 and an entry script that prints one line and quits;
#   window    the engine without it, under SDL's offscreen driver, the entry script opening the main window first;
#   lua       lua5.4 printing one line: the floor.
# "first line" ends the process once its marker line has appeared (vorant_start_time; each program prints a few KB
# after the marker, which it stops in); "exit" lets it run to the end (vorant_cpu_time). Each figure is the shortest of VORANT_BENCH_RUNS runs (default 20): on a shared machine
# the load changes while the bench runs.
# Usage: engine/bench/run-startup-bench.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
bin=$(dirname "$vorant")
for tool in vorant_cpu_time vorant_start_time; do
  [ -x "$bin/$tool" ] || { echo "$bin/$tool is missing: build the release preset (it builds the benchmarks)"; exit 1; }
done
command -v lua5.4 >/dev/null || { echo "lua5.4 is missing: apt-get install lua5.4"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${VORANT_BENCH_RUNS:-20}
marker="first script line"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_DATA_HOME="$work/.userdata"

mkdir -p "$work/headless" "$work/window"
filler='for (%i = 0; %i < 100; %i++) echo("................................................................");'
printf 'echo("%s");\n%s\nquit();\n' "$marker" "$filler" >"$work/headless/main.cs"
cat >"$work/window/main.cs" <<CS
echo("$marker");
$filler
\$pref::Video::allowOpenGL = true;
\$pref::Video::fullScreen = false;
\$pref::Video::windowedRes = "640 480 32";
function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }
new GuiControlProfile(GuiDefaultProfile);
if (!createCanvas("Start-up"))
   echo("the window did not open");
quit();
CS

# the shortest of $runs processor times of one meter run: shortest METER ARGUMENT...
shortest() {
  local best="" t i
  for ((i = 0; i < runs; i++)); do
    t=$("$@") || { echo "failed: $*" >&2; cat "$work/out" >&2 2>/dev/null || true; return 1; }
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}
first() { shortest "$bin/vorant_start_time" "$marker" "$@"; }
whole() { shortest "$bin/vorant_cpu_time" "$work/out" "$@"; }

echo "processor time in ms (user + system), shortest of $runs runs each"
printf '%-10s %12s %10s\n' run first_line exit
headlessFirst=$(export VORANT_HEADLESS=1; first "$vorant" -project "$work/headless")
headlessExit=$(export VORANT_HEADLESS=1; whole "$vorant" -project "$work/headless")
printf '%-10s %12s %10s\n' headless "$headlessFirst" "$headlessExit"
windowFirst=$(unset VORANT_HEADLESS; first "$vorant" -project "$work/window")
windowExit=$(unset VORANT_HEADLESS; whole "$vorant" -project "$work/window")
if grep -q "the window did not open" "$work/out"; then echo "window run: the window did not open"; exit 1; fi
printf '%-10s %12s %10s\n' window "$windowFirst" "$windowExit"
luaScript="print('$marker') io.stdout:flush() for i = 1, 100 do print(string.rep('.', 64)) io.stdout:flush() end"
printf '%-10s %12s %10s\n' lua "$(first lua5.4 -e "$luaScript")" "$(whole lua5.4 -e "$luaScript")"
