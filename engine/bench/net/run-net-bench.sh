#!/usr/bin/env bash
# The network benchmark: the engine's game connection and ENet echo the same reliable, ordered messages through
# the same lossy UDP proxy on 127.0.0.1 (see netBench.py for what is measured and how the two are matched).
# Installs ENet's development package (Debian libenet-dev) when it is missing.
# Usage: engine/bench/net/run-net-bench.sh [path to vorant] [seconds a run]   (default: the release build, 10 s)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
bench_install_debs "net bench" libenet-dev
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/enetBench" engine/bench/net/enetBench.c -lenet
python3 engine/bench/net/netBench.py "$vorant" "$work/enetBench" "${2:-10}"
