#!/usr/bin/env bash
# The skinned shape benchmark: 100 instances of one skinned mesh (1024 vertices, 8 bones, 2 weights a vertex,
# 30 keys a bone) advanced, animated and skinned each frame by the engine, and the same mesh built in code as an
# Irrlicht 1.8 skinned mesh on its null driver, getMesh(frame) once per instance (see shapeBench.cpp). Both run
# in one process built in release. Prints the time per frame of all 100 instances and per instance, wall and
# processor, for both sides, and the ratio engine / Irrlicht (below 1 the engine is faster).
# Installs google benchmark and Irrlicht (Debian libbenchmark-dev, libirrlicht-dev) when they are missing.
# Usage: engine/bench/shapes/run-shape-bench.sh [repetitions]   (default 5; the fastest repetition counts)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
bench_install_debs "shape bench" libbenchmark-dev libirrlicht-dev
cmake --preset release >/dev/null
cmake --build --preset release -j "${VORANT_JOBS:-$(nproc)}" --target vorant_shape_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/vorant_shape_bench --benchmark_repetitions="${1:-5}" --benchmark_format=json \
  --benchmark_out_format=json --benchmark_out="$work/out.json" >/dev/null
python3 - "$work/out.json" <<'EOF'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["run_name"]
    if name not in runs or b["cpu_time"] < runs[name]["cpu_time"]:
        runs[name] = b
engine, irr = runs.get("engine/advance+animate+skin"), runs.get("irrlicht/getMesh")
if not engine or not irr:
    sys.exit("shape bench: a side gave no figures: %s" % sorted(runs))
for b in (engine, irr):
    if b.get("error_occurred"):
        sys.exit("shape bench: %s: %s" % (b["run_name"], b.get("error_message")))
n = engine["instances"]
print("100 instances of a 1024-vertex, 8-bone skinned mesh (2 weights a vertex, 30 keys a bone), one frame each;")
print("fastest of the repetitions by processor time, microseconds")
print("%-30s %12s %12s %12s %12s %8s" % ("side", "wall/frame", "cpu/frame", "wall/inst", "cpu/inst", "moved"))
for label, b in (("engine advance+animate+skin", engine), ("irrlicht 1.8 getMesh(frame)", irr)):
    print("%-30s %12.1f %12.1f %12.2f %12.2f %8.2f" % (label, b["real_time"], b["cpu_time"], b["real_time"] / n,
                                                    b["cpu_time"] / n, b["moved"]))
print("ratio engine / irrlicht: wall %.2f, processor %.2f" % (engine["real_time"] / irr["real_time"],
                                                             engine["cpu_time"] / irr["cpu_time"]))
EOF
