#!/usr/bin/env bash
# Runs a test of two engine processes on 127.0.0.1:
#   tools/run-peer-test.sh <vorant> <folder with server/main.cs and client/main.cs>
# The server runs in the background and opens its datagram port on 127.0.0.1 (setNetPort(0) picks a free port, so
# tests run side by side never share one). Once it prints "UDP initialized on port N", port.cs beside the client's
# script sets $serverPort to N and the client runs as a script test (tools/run-script-test.sh) and decides the
# result; the server is stopped after it.
set -uo pipefail
vorant=$1 target=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cp -r "$target/server" "$work/server"
cp -r "$target/client" "$work/client"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1 XDG_DATA_HOME="$work/.server" \
  timeout -k 5 120 "$vorant" -project "$work/server" > "$work/server.log" 2>&1 </dev/null &
server_pid=$!
# An engine starting up on a loaded machine may take many seconds: waited for while it runs, a minute at most.
port=""
for _ in $(seq 1 600); do
  port=$(sed -n 's/^UDP initialized on port \([0-9]*\)$/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  cat "$work/server.log"; echo "peer test: the server opened no port"; exit 1
fi
echo "\$serverPort = $port;" > "$work/client/port.cs"
"$here/run-script-test.sh" "$vorant" "$work/client"
rc=$?
[ $rc -ne 0 ] && { echo "--- server output"; tail -40 "$work/server.log"; }
exit $rc
