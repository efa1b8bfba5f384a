#!/usr/bin/env bash
# The collision benchmark: the same scenes stepped by the engine and by Box2D 2.4 in one process, printed as
# milliseconds per 32 ms step and the ratio engine / Box2D. Installs Box2D (Debian package libbox2d-dev) when it
# is missing; the engine's own set-up does not need it.
# Usage: engine/bench/physics/run-physics-bench.sh [steps per round] [rounds]
set -euo pipefail
cd "$(dirname "$0")/../../.."
if ! dpkg-query -W -f='${Status}' libbox2d-dev 2>/dev/null | grep -q 'install ok installed'; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "physics bench: installing libbox2d-dev"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends libbox2d-dev
fi
tools/build.sh release >/dev/null
exec build/release/vorant_physics_bench "$@"
