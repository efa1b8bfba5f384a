#!/usr/bin/env bash
# Makes the zip archives the engine's built-in zip tests read ("unitTest_runTests zip"), from contents of our own:
#   tools/make-unit-test-zips.sh <folder>     writes <folder>/zipUnitTest.zip and <folder>/zipUnitTestBaseline.zip
# The committed copies live in engine/tests/scripts/builtInTests/unitTests/zip. Entries carry a fixed date and no
# extra fields, so a rerun makes the same archives.
set -euo pipefail
out=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# zipUnitTest.zip: a short text, a console log and 12 KB of noise that deflate cannot shrink (stored).
mkdir -p read/folder
printf 'The engine reads this text back from a zip archive, in pieces of 1024 bytes,\nand compares its CRC-32 with the one the archive records.\n' > read/test.txt
for i in $(seq 1 200); do
  printf 'Console line %d: the self-test wrote this line to its log.\n' "$i"
done > read/console.log
# noise from a linear congruential generator (byte by byte in the C locale)
LC_ALL=C awk 'BEGIN { s = 12345; for (i = 0; i < 12288; i++) { s = (s * 69069 + 1) % 4294967296;
  printf "%c", int(s / 16777216) } }' > read/folder/OpenAL32.dll

# zipUnitTestBaseline.zip: a few entries of which one, the largest, compresses well.
mkdir -p baseline/data
printf 'A baseline archive for the zip self-tests.\n' > baseline/readme.txt
printf 'small\n' > baseline/data/small.txt
for i in $(seq 1 2000); do
  printf 'Row %05d of the largest entry in the baseline archive.\n' "$i"
done > baseline/data/largest.txt

find read baseline -exec touch -d '2024-01-02 03:04:06' {} +
rm -f "$out/zipUnitTest.zip" "$out/zipUnitTestBaseline.zip"
(cd read && zip -q -X -9 "$out/zipUnitTest.zip" test.txt console.log folder/OpenAL32.dll)
(cd baseline && zip -q -X -9 "$out/zipUnitTestBaseline.zip" readme.txt data/small.txt data/largest.txt)
