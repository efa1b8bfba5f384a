#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the sanitizer build (AddressSanitizer + UBSan) runs
# every unit, script, screenshot and repro test, then every fuzz target runs briefly over its seed corpus.
# A failed stage does not end the run: the stages that do not need its result still run, so that one run reports
# every failure (a failed build leaves its tests not run; the fuzz stage runs whether or not the tests passed).
# Exits non-zero on any failure. Each stage's result, time and the processor time it used (user + system, all
# cores) are printed as it ends and again in a table at the end, which names every stage, those that failed or were
# not run included, so the cost of a new module shows in every run, and a stage that waits (its processor time below
# its time on all cores) shows as such.
#
# VORANT_TEST_PRESETS picks the stages (default "release-warnings ci fuzz"). "release-warnings" builds the engine and
# its executable as the release preset does (optimised, where the compiler finds warnings of its own, -Wrestrict
# among them) with every warning an error, into build/release-warnings, alongside the later stages at the lowest
# priority; the tests and benchmarks are compiled by the other stages, so they are left out here to spare CI's
# time. "ci" is the sanitizer build as CI runs it: the asan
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
failed=0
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
# stage_done <name> <exit status, or - for a wait that has no result of its own>: the stage's line of the table,
# printed now and kept for the end.
stage_done() {
  local now; now=$(date +%s)
  local result=passed
  if [ "$2" = - ]; then result=""
  elif [ "$2" -ne 0 ]; then result="failed ($2)"; failed=1
  fi
  local line; line=$(printf '%-14s %-12s %5d s' "$1" "$result" $((now - stage_start)))
  [ -n "$stage_cpu" ] && line+=$(printf '  processor %5d s' "$stage_cpu")
  stages+=("$line")
  echo "== $1${result:+ $result}: took $((now - stage_start)) s${stage_cpu:+, processor $stage_cpu s}"
  stage_start=$now
  stage_cpu=""
}
# stage_not_run <name> <why>
stage_not_run() {
  stages+=("$(printf '%-14s %-12s (%s)' "$1" "not run" "$2")")
  echo "== $1 not run: $2"
}
release_pid=""
summary() {
  local rc=$?
  if [ -n "$release_pid" ]; then
    # The run was cut short (an interrupt, or a failure of this script itself): the build alongside goes with it.
    kill -- "-$release_pid" 2>/dev/null
    stages+=("$(printf '%-14s %-12s (the run ended before it)' "build release" "stopped")")
  fi
  echo "== times (total $(( $(date +%s) - started )) s on $(nproc) cores)"
  local s; for s in "${stages[@]}"; do echo "   $s"; done
  [ "$rc" -eq 0 ] && [ "$failed" -ne 0 ] && rc=1
  return $rc
}
trap summary EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

rc=0
run_stage tools/setup.sh || rc=$?
stage_done setup $rc
if [ $rc -ne 0 ]; then
  for preset in ${VORANT_TEST_PRESETS:-release-warnings ci fuzz}; do
    case $preset in
      release-warnings) stage_not_run "build release" "the setup failed" ;;
      fuzz) stage_not_run "build fuzz" "the setup failed"; stage_not_run "run fuzz" "the setup failed" ;;
      *) stage_not_run "build $preset" "the setup failed"; stage_not_run "test $preset" "the setup failed" ;;
    esac
  done
  exit 1
fi
# GL tests fail rather than skip here: the offscreen driver gives them a context.
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null VORANT_HEADLESS=1 VORANT_REQUIRE_GL=1
for preset in ${VORANT_TEST_PRESETS:-release-warnings ci fuzz}; do
  if [ "$preset" = release-warnings ]; then
    # Built alongside the other stages at the lowest priority: it takes the processor time that they leave idle (the
    # tests wait on timers, sockets and each other). A failed stage does not stop it; the run waits for it at the
    # end, and its output is shown if it fails.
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
    rc=0
    run_stage tools/build.sh fuzz || rc=$?
    stage_done "build fuzz" $rc
    if [ $rc -ne 0 ]; then
      stage_not_run "run fuzz" "its build failed"
      continue
    fi
    echo "== fuzz: every target of engine/fuzz, briefly"
    rc=0
    run_stage tools/run-fuzz.sh || rc=$?
    stage_done "run fuzz" $rc
    continue
  fi
  echo "== build: $preset"
  rc=0
  run_stage tools/build.sh "$preset" || rc=$?
  stage_done "build $preset" $rc
  if [ $rc -ne 0 ]; then
    stage_not_run "test $preset" "its build failed"
    continue
  fi
  echo "== test: $preset"
  # The time-out is a last guard against a test that hangs: the test runners stop a hung engine themselves, by its
  # processor time or after five times that of real time, which a busy machine stretches (see
  # tools/run-with-time-limit.sh); tests with longer limits of their own have them as CTest properties.
  rc=0
  run_stage ctest --test-dir "build/$preset" --output-on-failure -j "${VORANT_JOBS:-$(nproc)}" --timeout 1200 || rc=$?
  stage_done "test $preset" $rc
done
if [ -n "$release_pid" ]; then
  rc=0
  wait "$release_pid" || rc=$?
  release_pid=""
  result=passed
  if [ $rc -ne 0 ]; then
    cat build/release-warnings.log
    echo "== the release build failed (above)"
    result="failed ($rc)"
    failed=1
  fi
  took=0 used=0
  [ -f build/release-warnings.time ] && took=$(cat build/release-warnings.time)
  [ -f build/release-warnings.times ] && used=$(times_seconds build/release-warnings.times)
  stages+=("$(printf '%-14s %-12s %5d s  processor %5d s (alongside, lowest priority)' "build release" "$result" \
    "$took" "$used")")
  stage_cpu=""
  stage_done "wait release" -
fi
exit $failed
