# Sourced by the scripts that start an engine which opens a datagram port and then start its peer.
# wait_for_udp_port <log> <pid> <tries>: prints the port of the log's first "UDP initialized on port N" line,
# polling every tenth of a second while the program <pid> runs, at most <tries> times; prints nothing if the
# program ended or the time ran out first. An engine starting up on a loaded machine may take many seconds.
wait_for_udp_port() {
  local log=$1 pid=$2 tries=$3 port=""
  for _ in $(seq 1 "$tries"); do
    # The program may not have made its log yet: a missing log is an empty one.
    [ -f "$log" ] && port=$(sed -n 's/^UDP initialized on port \([0-9]*\)$/\1/p' "$log" | head -n 1)
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$port"
}
