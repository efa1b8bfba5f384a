#!/usr/bin/env bash
# Runs one stream test against a peer of its own: tools/run-stream-peer-test.sh <vorant> <folder with main.cs and peer.py>
# The peer (python3 peer.py <port file>, with the peers' shared streamPeer.py) listens on a free port of 127.0.0.1
# and writes the port to the file; the folder then runs as a script test (tools/run-script-test.sh), with the
# tests' shared streamTest.cs beside its main.cs and a port.cs that sets $peerPort. Both must succeed, and every
# "// console-match: <extended regex>" line of main.cs stands, in order, for a printed line it matches (for lines
# that hold counts). The peer gives up by itself within its own time limits.
set -uo pipefail
vorant=$1 folder=$2
work=$(mktemp -d)
peer_pid=""
trap '[ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/project"
cp -r "$folder/." "$work/project/"
cp "$folder/../streamTest.cs" "$work/project/"
python3 "$folder/peer.py" "$work/port" >"$work/peer.out" 2>&1 &
peer_pid=$!
# Python starting up on a loaded machine may take seconds: waited for while it runs, a minute at most.
for _ in $(seq 1200); do [ -s "$work/port" ] && break; kill -0 "$peer_pid" 2>/dev/null || break; sleep 0.05; done
if [ ! -s "$work/port" ]; then cat "$work/peer.out"; echo "stream peer test: the peer opened no port"; exit 1; fi
echo "\$peerPort = $(cat "$work/port");" > "$work/project/port.cs"
"$(dirname "$0")/run-script-test.sh" "$vorant" "$work/project" >"$work/engine.out" 2>&1
engine_rc=$?
wait "$peer_pid"
peer_rc=$?
peer_pid=""
echo "==== engine"; cat "$work/engine.out"
echo "==== peer"; cat "$work/peer.out"
status=0
if [ $engine_rc -ne 0 ]; then echo "stream peer test: the engine's side failed"; status=1; fi
if [ $peer_rc -ne 0 ]; then echo "stream peer test: the peer exited with $peer_rc"; status=1; fi
missing=$(awk '
  FNR == NR { if (match($0, /^[ \t]*\/\/ console-match: /)) want[++n] = substr($0, RLENGTH + 1); next }
  k < n && $0 ~ want[k + 1] { k++ }
  END { if (k < n) print want[k + 1] }
' "$folder/main.cs" "$work/engine.out")
if [ -n "$missing" ]; then echo "stream peer test: no printed line matches: $missing"; status=1; fi
exit $status
