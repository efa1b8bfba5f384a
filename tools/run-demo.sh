#!/usr/bin/env bash
# Installs what is missing, builds the engine and runs the bundled example game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh release
exec build/release/vorant -project games/demo "$@"
