#!/usr/bin/env bash
# Writes the script reference (docs/reference/functions.md and classes.md) from the engine's own tables:
#   tools/make-reference.sh                      builds vorant_reference in build/debug and rewrites docs/reference
#   tools/make-reference.sh --check <binary>     writes it into a scratch folder and fails when docs/reference differs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
docs=$root/docs/reference
if [ "${1:-}" = --check ]; then
  tool=${2:?usage: make-reference.sh --check <vorant_reference binary>}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$tool" "$work"
  stale=0
  for file in functions.md classes.md; do
    if ! cmp -s "$work/$file" "$docs/$file"; then
      echo "make-reference: docs/reference/$file is out of date:"
      diff -u "$docs/$file" "$work/$file" | head -60 || true
      stale=1
    fi
  done
  if [ $stale -ne 0 ]; then
    echo "make-reference: run tools/make-reference.sh and commit docs/reference"
    exit 1
  fi
  echo "make-reference: docs/reference is up to date"
  exit 0
fi
cd "$root"
cmake --preset debug >/dev/null
cmake --build --preset debug --target vorant_reference -j "${VORANT_JOBS:-$(nproc)}" >/dev/null
mkdir -p "$docs"
build/debug/vorant_reference "$docs"
echo "make-reference: wrote $docs/functions.md and $docs/classes.md"
