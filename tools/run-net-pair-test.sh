#!/usr/bin/env bash
# Runs a two-program network test: tools/run-net-pair-test.sh <vorant> <folder with server.cs and client.cs>
# The server runs first, in a scratch project of its own, and opens its datagram port on 127.0.0.1 (setNetPort(0)
# picks a free port). Once it prints "UDP initialized on port N", the client starts in another scratch project
# whose port.cs sets $serverPort to N. The .cs files beside the test folders (scripts that several pairs share) lie
# beside each side's main.cs, for it to exec. Both must exit 0 and end with "N passed, 0 failed"; every
# "// console: <text>" line of server.cs or client.cs must be printed, in order, by that program, and every
# "// console-match: <extended regex>" line stands in the same order for a printed line the regex matches
# (for lines that hold a port or an id). A folder's server.status names the server's exit status when it is not 0
# (a server that a signal ends; its result line must still have been printed).
# A folder that also holds a peer.py gets a third program: python3 peer.py <server port> <port file> starts once the
# server is up, writes the port it listens on to the file (the client's port.cs then also sets $peerPort), gives
# up by itself within its own time limit, and must exit 0.
# With VORANT_NET_PAIR_RECORD naming a folder, the client talks to the server through tools/udpProxy.py, which
# writes every datagram there (how the fuzz seeds of real connections are made: tools/record-net-seeds.sh).
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
source "$(dirname "$0")/waitForUdpPort.sh"
vorant=$1 folder=$2
scripts=$(cd "$(dirname "$0")/../engine/tests/scripts" && pwd)
work=$(mktemp -d)
server_pid=""
proxy_pid=""
peer_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; [ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null; [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null; rm -rf "$work"' EXIT
limit=${VORANT_SCRIPT_TIMEOUT:-120}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1

for side in server client; do
  mkdir -p "$work/$side/harness"
  for shared in "$folder"/../*.cs; do
    if [ -f "$shared" ]; then cp "$shared" "$work/$side/"; fi
  done
  cp -r "$folder/." "$work/$side/"
  cp "$folder/$side.cs" "$work/$side/main.cs"
  # Each program rests a millisecond between main-loop passes, as a game may set in its preferences, instead of
  # polling flat out: most of a pair's time is one side waiting for the other's timers, and two programs polling
  # flat out take both cores of a small machine (and starve each other). Its timers and packets go as before.
  printf '\n$Pref::timeManagerProcessInterval = 1;\n' >> "$work/$side/main.cs"
  cp "$scripts/harness/check.cs" "$work/$side/harness/"
done

XDG_DATA_HOME="$work/server-home" "$limited" "$limit" "$vorant" -project "$work/server" \
  >"$work/server.out" 2>&1 </dev/null &
server_pid=$!
port=$(wait_for_udp_port "$work/server.out" "$server_pid" 1200)
if [ -z "$port" ]; then
  cat "$work/server.out"; echo "net pair test: the server opened no port"; exit 1
fi
if [ -n "${VORANT_NET_PAIR_RECORD:-}" ]; then
  python3 "$(dirname "$0")/udpProxy.py" "$port" "$work/proxy-port" --record "$VORANT_NET_PAIR_RECORD" &
  proxy_pid=$!
  for _ in $(seq 1 1200); do
    [ -s "$work/proxy-port" ] && break
    kill -0 "$proxy_pid" 2>/dev/null || break
    sleep 0.1
  done
  port=$(cat "$work/proxy-port")
fi
echo "\$serverPort = $port;" > "$work/client/port.cs"
if [ -f "$folder/peer.py" ]; then
  python3 "$folder/peer.py" "$port" "$work/peer-port" >"$work/peer.out" 2>&1 &
  peer_pid=$!
  for _ in $(seq 1 1200); do
    [ -s "$work/peer-port" ] && break
    kill -0 "$peer_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$work/peer-port" ]; then cat "$work/peer.out"; echo "net pair test: the peer opened no port"; exit 1; fi
  echo "\$peerPort = $(cat "$work/peer-port");" >> "$work/client/port.cs"
fi
XDG_DATA_HOME="$work/client-home" "$limited" "$limit" "$vorant" -project "$work/client" \
  >"$work/client.out" 2>&1 </dev/null
client_rc=$?
wait "$server_pid"
server_rc=$?
server_pid=""

status=0
if [ -n "$peer_pid" ]; then
  wait "$peer_pid"
  peer_rc=$?
  peer_pid=""
  echo "==== peer"
  cat "$work/peer.out"
  if [ "$peer_rc" -ne 0 ]; then echo "net pair test: the peer exited with $peer_rc"; status=1; fi
fi
for side in server client; do
  echo "==== $side"
  cat "$work/$side.out"
  rc=$([ $side = server ] && echo $server_rc || echo $client_rc)
  want_rc=0
  [ $side = server ] && [ -f "$folder/server.status" ] && want_rc=$(cat "$folder/server.status")
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$work/$side.out" | tail -n 1)
  if [ "$rc" -eq 124 ]; then
    echo "net pair test: $side did not quit within $limit s of processor time (or five times that of real time)"
    status=1
    continue
  fi
  if [ "$rc" -ne "$want_rc" ]; then echo "net pair test: $side exited with $rc"; status=1; continue; fi
  case "$line" in *" 0 failed"*) ;; *) echo "net pair test: $side: ${line:-no result line}"; status=1; continue ;; esac
  missing=$(awk '
    FNR == NR {
      if (match($0, /^[ \t]*\/\/ console: /)) { want[++n] = substr($0, RLENGTH + 1); regex[n] = 0 }
      else if (match($0, /^[ \t]*\/\/ console-match: /)) { want[++n] = substr($0, RLENGTH + 1); regex[n] = 1 }
      next
    }
    k < n && (regex[k + 1] ? $0 ~ want[k + 1] : $0 == want[k + 1]) { k++ }
    END { if (k < n) print want[k + 1] }
  ' "$folder/$side.cs" "$work/$side.out")
  if [ -n "$missing" ]; then echo "net pair test: $side did not print: $missing"; status=1; fi
done
exit $status
