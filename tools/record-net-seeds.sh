#!/usr/bin/env bash
# Records the seeds of the remoteCommand fuzz target from a real connection: runs the two-program remote-command
# test through tools/udpProxy.py and keeps the connection datagrams that carry more than a header, each as a seed
# of the target's "whole datagram" form (selector 4, plus 1 when the client receives it).
# Usage: tools/record-net-seeds.sh <vorant>   (rewrites engine/fuzz/corpus/remoteCommand/recorded-*)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vorant=$(realpath "${1:?usage: record-net-seeds.sh <vorant>}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VORANT_NET_PAIR_RECORD="$work/datagrams" "$root/tools/run-net-pair-test.sh" "$vorant" \
  "$root/engine/tests/netPairs/remoteCommands" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
corpus=$root/engine/fuzz/corpus/remoteCommand
rm -f "$corpus"/recorded-*
python3 - "$work/datagrams" "$corpus" <<'PY'
import os, sys
source, corpus = sys.argv[1:3]
kept = 0
for name in sorted(os.listdir(source)):
    data = open(os.path.join(source, name), "rb").read()
    # Connection packets have bit 0 of the first byte set; a bare header (acknowledgement, ping) is 5 bytes or less.
    if len(data) <= 5 or not data[0] & 1:
        continue
    selector = 4 | (1 if name.endswith("-down") else 0)
    with open(os.path.join(corpus, "recorded-%s" % name), "wb") as f:
        f.write(bytes([selector]) + data)
    kept += 1
print("record-net-seeds: kept %d datagrams" % kept)
PY
