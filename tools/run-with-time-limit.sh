#!/usr/bin/env bash
# Runs a command under a hang detector that a busy machine does not trip:
#     tools/run-with-time-limit.sh <seconds> <command> [args...]
# The command is stopped (TERM, then KILL 10 s later) once it has used <seconds> of processor time (user + system,
# all its threads: what it computed, not how long it waited for a core), or once it has run for
# VORANT_TIME_LIMIT_WALL_FACTOR (default 5) times <seconds> of real time, which catches a command that hangs waiting
# rather than computing. On a machine loaded several times over a test's processor time stays what it is while its
# real time grows, so only the second limit moves closer, and it is far.
# Exits as the command does, or with 124 when it was stopped, as timeout(1) does. Standard input is the command's;
# TERM, INT and HUP sent to this script are passed on to it.
set -uo pipefail
if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds> <command> [args...]" >&2
  exit 125
fi
limit=$1
shift
factor=${VORANT_TIME_LIMIT_WALL_FACTOR:-5}
ticks=$(getconf CLK_TCK)
wallLimit=$((limit * factor))

"$@" <&0 &
pid=$!
for signal in TERM INT HUP; do
  trap "kill -$signal $pid 2>/dev/null" $signal
done

# Processor time of the command in whole seconds, its reaped children included; empty once it is gone.
processor_seconds() {
  local stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return
  # The fields after the program's name, which may itself hold blanks and parentheses.
  local fields=(${stat##*) })
  [ "${fields[0]}" = Z ] && return
  echo $(((fields[11] + fields[12] + fields[13] + fields[14]) / ticks))
}

started=$SECONDS
stopped=""
sleeper=""
while :; do
  # Sleeps a second, or less when the command ends first.
  sleep 1 &
  sleeper=$!
  ended=""
  wait -n -p ended "$pid" "$sleeper" 2>/dev/null
  rc=$?
  if [ "${ended:-}" = "$pid" ]; then
    kill "$sleeper" 2>/dev/null
    wait "$sleeper" 2>/dev/null
    exit $rc
  fi
  used=$(processor_seconds)
  [ -z "$used" ] && break
  if [ "$used" -ge "$limit" ]; then
    stopped="it used $used s of processor time (the limit is $limit s)"
  elif [ $((SECONDS - started)) -ge "$wallLimit" ]; then
    stopped="it ran $((SECONDS - started)) s, having used $used s of processor time"
    stopped+=" (it waits: the limit is $wallLimit s)"
  fi
  if [ -n "$stopped" ]; then
    echo "run-with-time-limit: stopped $1: $stopped" >&2
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 10); do
      kill -0 "$pid" 2>/dev/null || break
      [ -z "$(processor_seconds)" ] && break
      sleep 1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 124
  fi
done
wait "$pid"
