#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the sanitizer build (AddressSanitizer + UBSan) runs
# every unit, script, screenshot and repro test, then every fuzz target runs briefly over its seed corpus.
# Exits non-zero on any failure. Each stage's time and the processor time it used (user + system, all cores) are
# printed as it ends and again in a table at the end, so the cost of a new module shows in every run, and a stage
# that waits (its processor time below its time on all cores) shows as such.
#
# VORANT_TEST_PRESETS picks the stages (default "release-warnings ci fuzz"). "release-warnings" builds the engine and
# its executable as the release preset does (optimised, where the compiler finds warnings of its own, -Wrestrict
# among them) with every warning an error, into build/release-warnings, alongside the later stages at the lowest
# priority; the tests and benchmarks are compiled by the other stages, so they are left out here to spare CI's time. "ci" is the sanitizer build as CI runs it: the asan
# preset with line tables only for debug information and the unit tests one process per suite (build/ci). "asan" and
# "debug" run the same tests one process per case, e.g. VORANT_TEST_PRESETS=debug tools/test.sh.
# VORANT_JOBS sets the build and test jobs (default: all cores).
# The sanitizer and fuzz builds here are from scratch, so they compile the most used standard and test-framework
# headers once per program (VORANT_PRECOMPILED_HEADERS=1, see tools/build.sh; VORANT_PRECOMPILED_HEADERS=0 turns it
# off); the release build with warnings as errors does not (see below).
set -euo pipefail
cd "$(dirname "$0")/.."
export VORANT_PRECOMPILED_HEADERS=${VORANT_PRECOMPILED_HEADERS:-1}

stages=()
started=$(date +%s)
stage_start=$started
mkdir -p build
# Processor seconds (user + system) in the `times` report of a shell: its own and its finished programs'.
times_seconds() {
  awk '{ split($1, u, "m"); split($2, s, "m"); t += u[1] * 60 + u[2] + s[1] * 60 + s[2] } END { printf "%d", t }' "$1"
}
# run_stage <command...>: runs a stage's command in a shell of its own, whose `times` then holds the processor time
# of that command alone (the release build alongside, reaped by this shell whenever it ends, is not counted in).
# A stage's processor time beside its wall time shows whether it computes or waits.
stage_cpu=""
run_stage() {
  local rc=0
  ( set +e; "$@"; rc=$?; times > build/stage-times.txt; exit $rc ) || rc=$?
  stage_cpu=$(times_seconds build/stage-times.txt)
  return $rc
}
stage_done() {
  local now; now=$(date +%s)
  local line; line=$(printf '%-14s %5d s' "$1" $((now - stage_start)))
  [ -n "$stage_cpu" ] && line+=$(printf '  processor %5d s' "$stage_cpu")
  stages+=("$line")
  echo "== time: $1 took $((now - stage_start)) s${stage_cpu:+, processor $stage_cpu s}"
  stage_start=$now
  stage_cpu=""
}
release_pid=""
summary() {
  local rc=$?
  [ -n "$release_pid" ] && kill -- "-$release_pid" 2>/dev/null
  echo "== times (total $(( $(date +%s) - started )) s on $(nproc) cores)"
  local s; for s in "${stages[@]}"; do echo "   $s"; done
  return $rc
}
trap summary EXIT

run_stage tools/setup.sh
stage_done setup
# GL tests fail rather than skip here: the offscreen driver gives them a context.
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null VORANT_HEADLESS=1 VORANT_REQUIRE_GL=1
for preset in ${VORANT_TEST_PRESETS:-release-warnings ci fuzz}; do
  if [ "$preset" = release-warnings ]; then
    # Built alongside the other stages at the lowest priority: it takes the processor time that they leave idle (the
    # tests wait on timers, sockets and each other), so on two cores it adds little to the whole run. Its output is
    # shown if it fails; the run waits for it at the end.
    echo "== build: release (the engine and its executable), warnings as errors, alongside the other stages"
    mkdir -p build
    # Its own session, so that it can be stopped as a whole; a session is also a scheduling group of its own, whose
    # priority is set here, since a process's own niceness counts only within its group.
    # Every source reads its headers itself here, none precompiled: GCC 12 forgets the standard library's warning
    # pragmas in a precompiled header, and its optimiser then reports copies inside std::string as out of bounds.
    # So this build also checks that every source file compiles on its own.
    setsid bash -c 'start=$(date +%s)
      echo 19 > /proc/self/autogroup 2>/dev/null || true
      cmake --preset release -B build/release-warnings -DVORANT_WERROR=ON -DVORANT_BUILD_TESTS=OFF \
        -DVORANT_BUILD_BENCH=OFF -DVORANT_PRECOMPILED_HEADERS=OFF >/dev/null &&
        nice -n 19 cmake --build build/release-warnings --target vorant -j "$1"
      rc=$?
      times > build/release-warnings.times
      echo "$(( $(date +%s) - start ))" > build/release-warnings.time
      exit $rc' release-warnings "${VORANT_JOBS:-$(nproc)}" > build/release-warnings.log 2>&1 &
    release_pid=$!
    continue
  fi
  if [ "$preset" = fuzz ]; then
    # Each fuzz target over its seed corpus and a short fixed number of mutated inputs (tools/run-fuzz.sh).
    echo "== build: fuzz"
    run_stage tools/build.sh fuzz
    stage_done "build fuzz"
    echo "== fuzz: every target of engine/fuzz, briefly"
    run_stage tools/run-fuzz.sh
    stage_done "run fuzz"
    continue
  fi
  echo "== build: $preset"
  run_stage tools/build.sh "$preset"
  stage_done "build $preset"
  echo "== test: $preset"
  run_stage ctest --test-dir "build/$preset" --output-on-failure -j "${VORANT_JOBS:-$(nproc)}" --timeout 300
  stage_done "test $preset"
done
if [ -n "$release_pid" ]; then
  if ! wait "$release_pid"; then
    release_pid=""
    cat build/release-warnings.log
    echo "== the release build failed (above)"
    exit 1
  fi
  release_pid=""
  stages+=("$(printf '%-14s %5d s  processor %5d s (alongside, lowest priority)' "build release" \
    "$(cat build/release-warnings.time)" "$(times_seconds build/release-warnings.times)")")
  stage_done "wait release"
fi
