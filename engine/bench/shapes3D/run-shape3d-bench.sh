#!/usr/bin/env bash
# The 3D-shape object benchmark: N = 10, 50 and 100 objects showing one skinned 1024-vertex, 8-bone cyclic shape
# in 48 x 48 pixel squares of a 640 x 480 window, 200 frames timed after 20 to warm up, under a private Xvfb
# (SDL's and Irrlicht's X11 GL), against Irrlicht 1.8 drawing the same mesh, built through its skinned-mesh
# interface and drawn from client arrays, at the same size with the same texture (see shape3DBenchIrrlicht.cpp).
# Both sides animate and skin every shape every frame. Prints milliseconds per frame for both and their ratio
# (engine / Irrlicht; below 1 the engine is faster).
# Installs Irrlicht (Debian libirrlicht-dev) and google benchmark when they are missing.
# Usage: engine/bench/shapes3D/run-shape3d-bench.sh [counts...]   (default 10 50 100)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
bench_install_debs "shapes3D bench" libbenchmark-dev libirrlicht-dev
cmake --preset release >/dev/null
cmake --build --preset release -j "${VORANT_JOBS:-$(nproc)}" \
  --target vorant vorant_shape3d_bench_data vorant_shape3d_bench_irrlicht >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=engine/bench/shapes3D
mkdir -p "$work/vorant"
cp "$bench/vorant/main.cs" "$work/vorant/"
build/release/vorant_shape3d_bench_data "$work/vorant/bench.dts"
# The texture both sides draw with: a 64 x 64 RGB checker, written here.
python3 - "$work/vorant/plate.png" <<'PY'
import struct, sys, zlib
w = h = 64
rows = b"".join(b"\0" + b"".join(bytes((200, 120, 40) if (x // 8 + y // 8) % 2 else (40, 120, 200))
                                  for x in range(w)) for y in range(h))
def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
ms_of() { sed -n 's/^frames 200 ms \([0-9.]*\).*/\1/p' "$1" | tail -n 1; }
printf '%-7s %14s %14s %8s\n' objects "engine ms/fr" "irrlicht ms/fr" ratio
for n in "${@:-10 50 100}"; do
  for count in $n; do
    rm -f "$work/vorant/"*.dso
    echo "\$Bench::count = $count;" >"$work/vorant/count.cs"
    tools/run-with-xvfb.sh build/release/vorant -project "$work/vorant" >"$work/engine-$count.log" 2>&1 || true
    (cd "$work/vorant" && "$OLDPWD/tools/run-with-xvfb.sh" "$OLDPWD/build/release/vorant_shape3d_bench_irrlicht" \
      "$count" plate.png) >"$work/irrlicht-$count.log" 2>&1 || true
    engine=$(ms_of "$work/engine-$count.log")
    irr=$(ms_of "$work/irrlicht-$count.log")
    [ -n "$engine" ] || { echo "the engine's run gave no time:"; tail -n 20 "$work/engine-$count.log"; exit 1; }
    [ -n "$irr" ] || { echo "Irrlicht's run gave no time:"; tail -n 20 "$work/irrlicht-$count.log"; exit 1; }
    awk -v n="$count" -v e="$engine" -v i="$irr" 'BEGIN { printf "%-7d %14.2f %14.2f %8.2f\n", n, e / 200, i / 200, e / i }'
  done
done
