#!/usr/bin/env bash
# The collision benchmark: the same scenes stepped by the engine and by Box2D 2.4 in one process, printed as
# milliseconds per 32 ms step and the ratio engine / Box2D. Installs Box2D (Debian package libbox2d-dev) when it
# is missing; the engine's own set-up does not need it.
# Usage: engine/bench/physics/run-physics-bench.sh [steps per round] [rounds]
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
bench_install_debs "physics bench" libbox2d-dev
tools/build.sh release >/dev/null
exec build/release/vorant_physics_bench "$@"
