#!/usr/bin/env bash
# The scene tick benchmark: one tick of 1k, 10k and 100k moving objects without collision, beside Box2D 2.4
# stepping as many bodies in the same process (bare bodies, and bodies with a box each that collides with
# nothing). Installs Box2D (Debian package libbox2d-dev) when it is missing. Extra arguments go to Google
# Benchmark (for example --benchmark_repetitions=5).
# Usage: engine/bench/run-scene-tick-bench.sh [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/../.."
source engine/bench/benchCommon.sh
bench_install_debs "scene tick bench" libbox2d-dev
cmake --preset release >/dev/null
cmake --build --preset release --target vorant_bench -j "${VORANT_JOBS:-$(nproc)}" >/dev/null
exec build/release/vorant_bench --benchmark_filter='SceneTick|Box2DStep' "$@"
