#!/usr/bin/env bash
# Configures and builds one preset (debug, release, asan, allocator): tools/build.sh [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${VORANT_JOBS:-$(nproc)}"
