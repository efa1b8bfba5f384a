#!/usr/bin/env bash
# The master-list benchmark: a client's longest main-loop pass while a fake master on 127.0.0.1 sends the longest
# server list (63,240 servers), beside the same client given a list of 248 and, when named, another engine (see
# masterListBench.py).
# Usage: engine/bench/net/run-master-list-bench.sh [path to vorant] [path to a peer vorant] [seconds a run]
#        (default: the release build; 15 s a run)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
shift || true
python3 engine/bench/net/masterListBench.py "$vorant" "$@"
