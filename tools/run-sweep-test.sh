#!/usr/bin/env bash
# Runs one shard of the interface sweep (engine/tests/sweep/sweep.cs):
#     tools/run-sweep-test.sh <vorant> <vorant_reference> <shard> <shards>
# The list of names is the engine's own, written at each run by `vorant_reference --interface`, so a function,
# class, method or field added to the engine is swept without anyone listing it. Shard k of n takes every n-th
# name from the k-th on, in name order.
#
# VORANT_SWEEP=long sweeps with the longer argument table (more values, each argument position on its own, every
# argument count from the least to the most) for VORANT_SWEEP_ROUNDS rounds (default 2): a local run, not CI's.
# VORANT_SWEEP_LOG=<file> keeps the whole output of the run.
# VORANT_SWEEP_CANVAS=0 sweeps without a canvas, as a headless server runs; by default a canvas is opened first
# (under SDL's offscreen driver in CI), so GUI methods reach what they draw.
#
# It passes when the engine exits 0 (no crash, no sanitizer report), its last "N passed, N failed" line reports
# no failure (every call came back within its limit: a second, a minute under the sanitizers), the process stayed under
# 1 GB (the sanitizer's own RSS limit stops it otherwise: an address-space limit cannot be used with it) and the
# whole shard ends within its time-out: VORANT_SCRIPT_TIMEOUT seconds of processor time (240; 3000 for the long
# sweep), or five times that of real time.
# On failure the last calls begun are printed: the last one names the call that crashed or hung.
set -uo pipefail
vorant=$1 lister=$2 shard=$3 shards=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project/harness" "$work/home"
cp "$here/../engine/tests/sweep/sweep.cs" "$work/project/"
cp "$here/../engine/tests/scripts/harness/check.cs" "$work/project/harness/"
if ! "$lister" --interface "$work/project/interface.cs"; then
  echo "sweep: vorant_reference --interface failed"
  exit 1
fi
long=0 rounds=1
if [ "${VORANT_SWEEP:-}" = long ]; then long=1 rounds=${VORANT_SWEEP_ROUNDS:-2}; fi
# The per-call limits are there to name a call that hangs, not to judge speed. An engine built with the sanitizers
# runs some calls hundreds of times slower (a field set to 50,000 numbers: 3 ms in the release build, 11-13 s in
# the sanitizer build on a machine loaded several times over), so its limits are sixty times as long
# (VORANT_SWEEP_TIME_SCALE sets the factor).
scale=${VORANT_SWEEP_TIME_SCALE:-}
if [ -z "$scale" ]; then
  scale=1
  grep -q -a -m 1 __asan_init "$vorant" && scale=60
fi
cat > "$work/project/main.cs" <<EOF
\$sweepShard = $shard;
\$sweepTimeScale = $scale;
\$sweepShards = $shards;
\$sweepLong = $long;
\$sweepRounds = $rounds;
\$sweepCanvas = ${VORANT_SWEEP_CANVAS:-1};
exec("sweep.cs");
EOF
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
# Resident memory above 1 GB stops the process with a report (AddressSanitizer's own limit); the peak is also read
# from here, for a build without the sanitizer. The sanitizer's quarantine of freed memory (256 MB by default) is
# held to 64 MB, so that the figure is mostly the engine's own.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=1024:quarantine_size_mb=64"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/gl-driver-leaks.supp}
timeout=${VORANT_SCRIPT_TIMEOUT:-$((long ? 3000 : 240))}
out=$work/output.txt
# The engine runs in the background; its peak resident memory (VmHWM) and its processor time are read every half
# second, and it is stopped at the time-out: its processor time, so that a busy machine does not stop a shard that
# works, or five times that of real time, for a shard that hangs waiting.
"$vorant" -project "$work/project" >"$out" 2>&1 </dev/null &
pid=$!
peak=0 timedOut=0 used=0 started=$SECONDS
ticks=$(getconf CLK_TCK)
while kill -0 $pid 2>/dev/null && ! grep -q '^State:[[:space:]]*Z' /proc/$pid/status 2>/dev/null; do
  hwm=$(sed -n 's/^VmHWM:[^0-9]*\([0-9]*\) kB/\1/p' /proc/$pid/status 2>/dev/null)
  [ -n "$hwm" ] && [ $((hwm / 1024)) -gt $peak ] && peak=$((hwm / 1024))
  # user and system time, the 14th and 15th fields, counted after the program's name
  stat=$(cat /proc/$pid/stat 2>/dev/null)
  fields=(${stat##*) })
  [ ${#fields[@]} -gt 12 ] && used=$(((fields[11] + fields[12]) / ticks))
  if [ $used -ge $timeout ] || [ $((SECONDS - started)) -ge $((timeout * 5)) ]; then
    timedOut=1
    kill -TERM $pid 2>/dev/null; sleep 5; kill -KILL $pid 2>/dev/null
    break
  fi
  sleep 0.5
done
wait $pid
rc=$?
[ $timedOut = 1 ] && rc=124
[ -n "${VORANT_SWEEP_LOG:-}" ] && cp "$out" "$VORANT_SWEEP_LOG"
grep -E '^(sweep: shard|sweep: skipped|sweep: left out|sweep: no object|FAIL )' "$out"
line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$out" | tail -n 1)
echo "sweep: peak resident memory ${peak} MB"
failed=""
if [ $rc -eq 124 ]; then
  failed="no quit() within $timeout s of processor time (used $used s in $((SECONDS - started)) s)"
elif [ $rc -ne 0 ]; then failed="engine exited with $rc"
elif [ -z "$line" ]; then failed="no 'N passed, N failed' line"
else case "$line" in *" 0 failed"*) ;; *) failed="$line" ;; esac
fi
[ "$peak" -gt 1024 ] && failed="${failed:+$failed; }resident memory reached $peak MB"
if [ -n "$failed" ]; then
  echo "---- the last lines of the run:"
  tail -n 60 "$out" | cut -c1-400
  echo "---- the last call begun: $(grep '^sweep: ' "$out" | tail -n 1 | cut -c1-400)"
  echo "sweep test: $failed"
  exit 1
fi
echo "$line"
exit 0
