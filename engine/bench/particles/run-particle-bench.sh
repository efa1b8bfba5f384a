#!/usr/bin/env bash
# The particle benchmark: the engine (release build, SDL's offscreen driver) and Lua 5.4 doing the same particle
# work, printed side by side. Usage: engine/bench/particles/run-particle-bench.sh [counts...]
set -euo pipefail
cd "$(dirname "$0")/../../.."
counts=${*:-"1000 5000 10000 20000 40000"}
tools/build.sh release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp engine/bench/particles/main.cs "$work/"
# An 8 x 8 white PNG for the particles.
python3 - "$work/particle.png" <<'PY'
import struct, sys, zlib
def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
rows = b"".join(b"\x00" + b"\xff\xff\xff\xff" * 8 for _ in range(8))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 6, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
printf '$benchCounts = "%s";\n' "$counts" | cat - "$work/main.cs" > "$work/main.tmp" && mv "$work/main.tmp" "$work/main.cs"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1 XDG_DATA_HOME="$work/.data" \
  build/release/vorant -project "$work" 2>&1 | grep -E '^engine' || true
lua5.4 engine/bench/particles/particles.lua $counts
