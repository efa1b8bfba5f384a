#!/usr/bin/env bash
# Configures and builds one preset (debug, release, asan, allocator, tsan, fuzz): tools/build.sh [preset]
# VORANT_WERROR=1 makes every compiler warning an error (CI sets it: the build is free of warnings).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
werror=OFF
[ "${VORANT_WERROR:-0}" = 1 ] && werror=ON
cmake --preset "$preset" -DVORANT_WERROR=$werror >/dev/null
cmake --build --preset "$preset" -j "${VORANT_JOBS:-$(nproc)}"
