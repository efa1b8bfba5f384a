#!/usr/bin/env bash
# Runs a test of two engine processes on 127.0.0.1:
#   tools/run-peer-test.sh <vorant> <folder with server/main.cs and client/main.cs>
# A free UDP port is picked for the server and written to port.cs ($serverPort) beside both scripts; the server
# runs in the background (it quits by itself), the client runs as a script test (tools/run-script-test.sh) and
# decides the result.
set -uo pipefail
vorant=$1 target=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cp -r "$target/server" "$work/server"
cp -r "$target/client" "$work/client"
echo "\$serverPort = $port;" | tee "$work/server/port.cs" > "$work/client/port.cs"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1 XDG_DATA_HOME="$work/.server" \
  timeout -k 5 60 "$vorant" -project "$work/server" > "$work/server.log" 2>&1 </dev/null &
server_pid=$!
"$here/run-script-test.sh" "$vorant" "$work/client"
rc=$?
[ $rc -ne 0 ] && { echo "--- server output"; tail -40 "$work/server.log"; }
exit $rc
