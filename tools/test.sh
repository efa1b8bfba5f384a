#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the debug build, then the sanitizer build, then a
# short run of every fuzz target.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# GL tests fail rather than skip here: the offscreen driver gives them a context.
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null VORANT_HEADLESS=1 VORANT_REQUIRE_GL=1
for preset in ${VORANT_TEST_PRESETS:-debug asan fuzz}; do
  if [ "$preset" = fuzz ]; then
    # Each fuzz target over its seed corpus and a short fixed number of mutated inputs (tools/run-fuzz.sh).
    echo "== fuzz: every target of engine/fuzz, briefly"
    tools/run-fuzz.sh
    continue
  fi
  echo "== build: $preset"
  tools/build.sh "$preset"
  echo "== test: $preset"
  ctest --test-dir "build/$preset" --output-on-failure -j "${VORANT_JOBS:-$(nproc)}" --timeout 300
done
