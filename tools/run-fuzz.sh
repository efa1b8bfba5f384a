#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang-14, libFuzzer, AddressSanitizer and UBSan) and runs each one.
#
#   tools/run-fuzz.sh                      every target, a short fixed number of runs over its seed corpus
#                                          (what tools/test.sh does); exits non-zero on any finding
#   tools/run-fuzz.sh --time 600 zip       a longer local run of the named targets (here 10 minutes of "zip")
#
# Options: --runs N (inputs after the seeds, default 2000), --time SECONDS (run for a time instead of a number of
# runs), --jobs J (targets run side by side, default $VORANT_FUZZ_JOBS or 2). Target names are the <name> of engine/fuzz/<name>Fuzz.cpp.
# A short run starts from the seed corpus engine/fuzz/corpus/<name> alone and keeps nothing, so it repeats exactly.
# A timed run also keeps what it found in build/fuzz/corpus/<name> and starts from there the next time.
# Findings (crash, leak, time-out, out-of-memory inputs) are written to build/fuzz/findings/<name>-*; replay one
# with build/fuzz/vorant_fuzz_<name> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=2000 seconds="" jobs=${VORANT_FUZZ_JOBS:-2} names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --time) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) echo "run-fuzz: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done

tools/build.sh fuzz
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
build=build/fuzz
if [ ${#names[@]} -eq 0 ]; then
  for f in engine/fuzz/*Fuzz.cpp; do
    [ -e "$f" ] || continue
    n=$(basename "$f" .cpp); names+=("${n%Fuzz}")
  done
fi
mkdir -p "$build/findings" "$build/logs"

one() {
  local name=$1 bin="$build/vorant_fuzz_$1" seeds="engine/fuzz/corpus/$1" work
  [ -x "$bin" ] || { echo "FAIL $name: no program $bin"; return 1; }
  # An input still running after 100 s has hung: a slow input on a machine loaded several times over stays inside it.
  local args=(-seed=1 -timeout=100 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1
              "-artifact_prefix=$build/findings/$name-")
  if [ -n "$seconds" ]; then
    work="$build/corpus/$name"; mkdir -p "$work"
    args+=(-max_total_time="$seconds" "$work")
  else
    work=$(mktemp -d); args+=(-runs="$runs" "$work")
  fi
  [ -d "$seeds" ] && args+=("$seeds")
  local log="$build/logs/$name.log" rc=0
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1} \
    LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/tools/fuzz-leaks.supp} \
    "$bin" "${args[@]}" >"$log" 2>&1 || rc=$?
  [ -z "$seconds" ] && rm -rf "$work"
  if [ $rc -ne 0 ]; then
    echo "FAIL $name (exit $rc), log $log:"
    sed -n '/ERROR\|runtime error\|deadly signal/,$p' "$log" | head -n 80
    return 1
  fi
  echo "ok   $name  $(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)  $(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1)"
}
export -f one
export build runs seconds

# The targets that save files wait for the disk at each save, as a game's saves do; a memory-backed folder keeps
# that wait out of a short run. Used when the machine has one with room to spare, else the usual temporary folder.
if [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -gt 524288 ] 2>/dev/null; then
  TMPDIR=$(mktemp -d /dev/shm/vorant-fuzz.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi

printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'one "$@"' _ {} | tee "$build/logs/summary.txt"
! grep -q '^FAIL' "$build/logs/summary.txt"
