#!/usr/bin/env bash
# The HTTP benchmark: the engine's HTTPObject and libcurl fetch the same pages from the same local server
# (engine/tests/game/net/httpFixtureServer.py on 127.0.0.1): 500 sequential 1 KB GETs and a 5 MB body. Prints
# wall and processor time per request and per MB for both, and their ratios (see httpBench.py for how).
# Installs libcurl's development package (Debian libcurl4-openssl-dev) when it is missing.
# Usage: engine/bench/http/run-http-bench.sh [path to vorant] [runs]   (default: the release build, 3 runs)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
bench_install_debs "http bench" libcurl4-openssl-dev
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/curlClient" engine/bench/http/curlClient.c -lcurl
python3 engine/bench/http/httpBench.py "$vorant" "$work/curlClient" engine/tests/game/net/httpFixtureServer.py \
  "${2:-3}"
