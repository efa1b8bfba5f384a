#!/usr/bin/env bash
# Runs a script test against a master server of its own on 127.0.0.1:
#   tools/run-master-test.sh <vorant> <test folder with main.cs>
# The master (engine/tests/game/net/masterFixture.py) picks a free UDP port; the test folder is copied with a file
# port.cs beside main.cs that sets $MasterPort, then run as tools/run-script-test.sh runs it. Afterwards every
# "// master-match: <extended regex>" line of main.cs must match a line of the master's log, in order.
set -uo pipefail
vorant=$1 target=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
master_pid=""
cleanup() { [ -n "$master_pid" ] && kill "$master_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
# It outlives the slowest run of the test on a busy machine, and goes with this script.
python3 "$here/../engine/tests/game/net/masterFixture.py" "$work/port" "$work/master.log" --lifetime 900 &
master_pid=$!
# Python starting up on a loaded machine may take seconds: waited for while it runs, a minute at most.
for _ in $(seq 1200); do [ -s "$work/port" ] && break; kill -0 "$master_pid" 2>/dev/null || break; sleep 0.05; done
[ -s "$work/port" ] || { echo "master test: the master did not start"; exit 1; }
mkdir "$work/test"
cp -r "$target/." "$work/test/"
echo "\$MasterPort = $(cat "$work/port");" > "$work/test/port.cs"
"$here/run-script-test.sh" "$vorant" "$work/test"
rc=$?
echo "==== master"
cat "$work/master.log"
status=$rc
line=1
while IFS= read -r pattern; do
  found=$(tail -n "+$line" "$work/master.log" | grep -n -E -m 1 -- "$pattern" | cut -d: -f1)
  if [ -z "$found" ]; then
    echo "master test: the master saw no line matching: $pattern"
    status=1
  else
    line=$((line + found))
  fi
done < <(sed -n 's|^// master-match: ||p' "$target/main.cs")
exit $status
