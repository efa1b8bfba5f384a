#!/usr/bin/env bash
# Configures and builds one preset (debug, release, asan, allocator, tsan, fuzz): tools/build.sh [preset]
# VORANT_WERROR=1 makes every compiler warning an error (CI sets it: the build is free of warnings).
# VORANT_PRECOMPILED_HEADERS=1 compiles the most used standard and test-framework headers once per program
# (tools/test.sh sets it for its builds from scratch). Left off otherwise: a compiler cache such as ccache does not
# keep compiles that read a precompiled header, and every source file then also compiles on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
werror=OFF
[ "${VORANT_WERROR:-0}" = 1 ] && werror=ON
pch=OFF
[ "${VORANT_PRECOMPILED_HEADERS:-0}" = 1 ] && pch=ON
cmake --preset "$preset" -DVORANT_WERROR=$werror -DVORANT_PRECOMPILED_HEADERS=$pch >/dev/null
cmake --build --preset "$preset" -j "${VORANT_JOBS:-$(nproc)}"
