#!/usr/bin/env bash
# Records the demo's journal: games/demo/tools/record-journal.sh [vorant binary]
# Plays a short game under a private X server: xdotool moves the mouse, holds keys, clicks, saves and loads, while
# the game records every event into a journal. The journal is written to games/demo/journal/demo.jrn; playing it
# back (tools/run-demo.sh without a display, or the demo's replay test) shows the same game and ends on the same
# frame. Run it again whenever the game changes, and draw the reference picture anew (see run-demo.sh).
set -euo pipefail
demo=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$demo/../.." && pwd)
vorant=${1:-$root/build/release/vorant}
ticks=${DEMO_TICKS:-$(head -n 1 "$demo/journal/ticks")}
command -v xdotool >/dev/null || { echo "record-journal: xdotool is not installed (tools/setup.sh installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$demo/." "$work/game"
rm -rf "$work/game/journal"; mkdir -p "$work/game/journal"

# The game under the X server; the input comes from xdotool while it runs.
cat >"$work/play.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
vorant=$1 game=$2 ticks=$3
export ALSOFT_DRIVERS=null XDG_DATA_HOME=$game/.userdata
"$vorant" -project "$game" -record journal/demo.jrn -ticks "$ticks" -shot shots/recorded.png >"$game/run.log" 2>&1 &
pid=$!
wid=
for _ in $(seq 200); do
  wid=$(xdotool search --name "Bumper Garden" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
  sleep 0.05
done
# The window opens before the garden is loaded: wait for the start screen (a slow build takes seconds).
for _ in $(seq 600); do grep -q "^Demo: the start screen" "$game/run.log" && break; sleep 0.05; done
sleep 0.5
# Three xdotool runs play the whole session (separate runs are slow to start on a busy machine; "type" takes every
# argument after it as text, so it runs alone). Mouse points are the window's own; without a window manager the
# keys go to the window under the pointer.
# The start screen: a name typed into the field; the options opened, the volume slider clicked, the key list's tab
# shown, closed with OK; a click on Play starts the round.
# The round: keys, a save, a click, keys, a load and a click.
xdotool mousemove --window "$wid" 400 211 click 1 sleep 0.3 key End \
  key BackSpace key BackSpace key BackSpace key BackSpace key BackSpace key BackSpace sleep 0.2
xdotool type --delay 80 "Robin"
xdotool sleep 0.3 \
  mousemove --window "$wid" 400 370 click 1 sleep 0.6 \
  mousemove --window "$wid" 442 235 click 1 sleep 0.4 \
  mousemove --window "$wid" 418 178 click 1 sleep 0.6 \
  mousemove --window "$wid" 400 438 click 1 sleep 0.4 \
  mousemove --window "$wid" 400 270 click 1 sleep 0.5 \
  mousemove --window "$wid" 400 300 sleep 0.3 \
  keydown Right sleep 0.6 keyup Right \
  keydown Up sleep 0.5 keyup Up \
  key F5 sleep 0.2 \
  mousemove --window "$wid" 180 470 click 1 sleep 1.0 \
  keydown a sleep 0.3 keyup a \
  keydown s sleep 0.4 keyup s sleep 0.3 \
  key F9 sleep 0.3 \
  mousemove --window "$wid" 620 150 click 1 sleep 1.5
wait $pid
INNER
chmod +x "$work/play.sh"
"$root/tools/run-with-xvfb.sh" "$work/play.sh" "$vorant" "$work/game" "$ticks"
cat "$work/game/run.log" | grep "^Demo:" || true
journal=$(find "$work/game" -name demo.jrn | head -1)
if [ -z "$journal" ] || [ ! -s "$journal" ]; then
  echo "record-journal: no journal was written"; cat "$work/game/run.log"; exit 1
fi
mkdir -p "$demo/journal"
cp "$journal" "$demo/journal/demo.jrn"
echo "record-journal: wrote $demo/journal/demo.jrn ($(stat -c %s "$demo/journal/demo.jrn") bytes, $ticks ticks)"
