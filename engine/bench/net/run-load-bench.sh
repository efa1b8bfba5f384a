#!/usr/bin/env bash
# The load benchmark: one engine server and N engine clients on 127.0.0.1 sending guaranteed-ordered remote
# commands, without and with the engine's fault injection (see loadBench.py for what is measured). Prints the table
# and fails when any command was lost, repeated or run out of order.
# Usage: engine/bench/net/run-load-bench.sh [path to vorant] [client counts ...]   (default: release build; 4 8 16)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
shift || true
python3 engine/bench/net/loadBench.py "$vorant" "$@"
