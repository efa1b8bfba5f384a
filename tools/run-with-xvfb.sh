#!/usr/bin/env bash
# Runs one command under a private X server: tools/run-with-xvfb.sh <command> [args...]
# Xvfb picks a free display itself (-displayfd), so parallel runs do not race for one; the command sees that
# display with SDL's X11 driver and no window manager. The server goes when the command ends.
set -uo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "run-with-xvfb: Xvfb is not installed (tools/setup.sh installs it)"
  exit 1
fi
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$work/auth" 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=
# Read as soon as the server is up: the limit is for a server that never comes, with room for a busy machine.
if ! read -r -t 120 display <"$work/display" || [ -z "$display" ]; then
  echo "run-with-xvfb: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$@"
