#!/usr/bin/env bash
# Runs a test of two engine processes on 127.0.0.1:
#   tools/run-peer-test.sh <vorant> <folder with server/main.cs and client/main.cs>
# The server runs in the background and opens its datagram port on 127.0.0.1 (setNetPort(0) picks a free port, so
# tests run side by side never share one). Once it prints "UDP initialized on port N", port.cs beside the client's
# script sets $serverPort to N and the client runs as a script test (tools/run-script-test.sh) and decides the
# result; the server is stopped after it.
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
vorant=$1 target=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/waitForUdpPort.sh"
work=$(mktemp -d)
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cp -r "$target/server" "$work/server"
cp -r "$target/client" "$work/client"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1 XDG_DATA_HOME="$work/.server" \
  "$limited" 120 "$vorant" -project "$work/server" > "$work/server.log" 2>&1 </dev/null &
server_pid=$!
# The server is waited for while it runs, a minute at most.
port=$(wait_for_udp_port "$work/server.log" "$server_pid" 600)
if [ -z "$port" ]; then
  cat "$work/server.log"; echo "peer test: the server opened no port"; exit 1
fi
echo "\$serverPort = $port;" > "$work/client/port.cs"
"$here/run-script-test.sh" "$vorant" "$work/client"
rc=$?
[ $rc -ne 0 ] && { echo "--- server output"; tail -40 "$work/server.log"; }
exit $rc
