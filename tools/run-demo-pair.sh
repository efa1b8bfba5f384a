#!/usr/bin/env bash
# Runs the example game twice on this machine, a host and a guest, both headless on SDL's offscreen driver:
#   tools/run-demo-pair.sh <vorant> <work folder> "<host arguments>" "<guest arguments>"
# The work folder must hold host/ and guest/, each a copy of games/demo (the caller may change a copy first). The
# host starts first; once it prints "UDP initialized on port N" the guest starts, with every @PORT@ of its arguments
# replaced by N. Each has its own player's folder, outside its game's folder as on a player's machine
# (XDG_DATA_HOME is <work folder>/<side>-home), and at most VORANT_SCRIPT_TIMEOUT seconds of processor time (60).
# What each prints goes to host.out and guest.out in the work folder; the script ends with the lines
# "host exit <code>" and "guest exit <code>" (124: it did not quit in time; "stopped": see DEMO_PAIR_HOST_GRACE).
# With DEMO_PAIR_STALL_GUEST=<seconds> the guest is stopped (SIGSTOP) that long once its round has started, as a
# loaded machine may stall it, while the host plays on.
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
source "$(dirname "$0")/waitForUdpPort.sh"
vorant=$1 work=$2 host_args=$3 guest_args=$4
limit=${VORANT_SCRIPT_TIMEOUT:-60}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1
# Under the sanitizers both engines are checked for leaks at exit, the GL driver's own allocations aside.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/gl-driver-leaks.supp}
host_pid=""
guest_pid=""
engine_pid=""
trap '[ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null; [ -n "$engine_pid" ] && kill -CONT "$engine_pid" 2>/dev/null' EXIT

# shellcheck disable=SC2086
XDG_DATA_HOME="$work/host-home" "$limited" "$limit" "$vorant" -project "$work/host" $host_args \
  >"$work/host.out" 2>&1 </dev/null &
host_pid=$!
port=$(wait_for_udp_port "$work/host.out" "$host_pid" 1200)
if [ -z "$port" ]; then
  echo "the host opened no port"
  port=1
fi
# shellcheck disable=SC2086
XDG_DATA_HOME="$work/guest-home" "$limited" "$limit" "$vorant" -project "$work/guest" \
  ${guest_args//@PORT@/$port} >"$work/guest.out" 2>&1 </dev/null &
guest_pid=$!
if [ -n "${DEMO_PAIR_STALL_GUEST:-}" ]; then
  # The engine itself, not the hang detector that runs it (nor that one's timer).
  for _ in $(seq 1 $((limit * 10))); do
    [ -z "$engine_pid" ] && engine_pid=$(pgrep -P "$guest_pid" -x "$(basename "$vorant" | cut -c1-15)" | head -n 1)
    grep -q '^Demo: a two-player round starts' "$work/guest.out" && break
    kill -0 "$guest_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$engine_pid" ] && kill -STOP "$engine_pid" 2>/dev/null; then
    echo "the guest is stopped for $DEMO_PAIR_STALL_GUEST s"
    sleep "$DEMO_PAIR_STALL_GUEST"
    kill -CONT "$engine_pid" 2>/dev/null
  fi
fi
wait "$guest_pid"
guest_rc=$?
guest_pid=""
# With DEMO_PAIR_HOST_GRACE the host has that many seconds after the guest to quit; then it is stopped.
host_rc=""
if [ -n "${DEMO_PAIR_HOST_GRACE:-}" ]; then
  for _ in $(seq 1 $((DEMO_PAIR_HOST_GRACE * 10))); do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$host_pid" 2>/dev/null; then
    kill "$host_pid" 2>/dev/null
    wait "$host_pid"
    host_rc=stopped
  fi
fi
if [ -z "$host_rc" ]; then
  wait "$host_pid"
  host_rc=$?
fi
host_pid=""
echo "host exit $host_rc"
echo "guest exit $guest_rc"
