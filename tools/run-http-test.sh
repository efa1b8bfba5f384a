#!/usr/bin/env bash
# Runs a script test against the HTTP test's own server on 127.0.0.1:
#   tools/run-http-test.sh <vorant> <test folder with main.cs>
# The server (engine/tests/game/net/httpFixtureServer.py) picks a free port; the test folder is copied with a
# file port.cs beside main.cs that sets $HttpFixturePort, then run as tools/run-script-test.sh runs it.
set -uo pipefail
vorant=$1 target=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
# It outlives the slowest run of the test on a busy machine, and goes with this script.
python3 "$here/../engine/tests/game/net/httpFixtureServer.py" "$work/port" --lifetime 900 &
server_pid=$!
# Python starting up on a loaded machine may take seconds: waited for while it runs, a minute at most.
for _ in $(seq 1200); do [ -s "$work/port" ] && break; kill -0 "$server_pid" 2>/dev/null || break; sleep 0.05; done
[ -s "$work/port" ] || { echo "http test: the fixture server did not start"; exit 1; }
mkdir "$work/test"
cp -r "$target/." "$work/test/"
echo "\$HttpFixturePort = $(cat "$work/port");" > "$work/test/port.cs"
"$here/run-script-test.sh" "$vorant" "$work/test"
