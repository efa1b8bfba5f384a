#!/usr/bin/env bash
# Records the first game's journal: games/first-game/tools/record-journal.sh [vorant binary]
# Plays a short session under a private X server: xdotool holds the arrow keys and presses F5 while the game records
# every event into a journal, written to games/first-game/journal/first-game.jrn. Played back (the replay test in
# engine/tests/gui/demoGameTest.cpp) it shows the same game and ends on the same frame. Run it again whenever the
# game changes, and draw the reference picture anew (see that test).
set -euo pipefail
game=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$game/../.." && pwd)
vorant=${1:-$root/build/release/vorant}
ticks=${GAME_TICKS:-$(head -n 1 "$game/journal/ticks")}
command -v xdotool >/dev/null || { echo "record-journal: xdotool is not installed (tools/setup.sh installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$game/." "$work/game"
rm -rf "$work/game/journal"; mkdir -p "$work/game/journal"

# The game under the X server; the input comes from xdotool while it runs.
cat >"$work/play.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
vorant=$1 game=$2 ticks=$3
export ALSOFT_DRIVERS=null XDG_DATA_HOME=$game/.userdata
"$vorant" -project "$game" -record journal/first-game.jrn -ticks "$ticks" -shot shots/recorded.png >"$game/run.log" 2>&1 &
pid=$!
wid=
for _ in $(seq 200); do
  wid=$(xdotool search --name "My first game" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
  sleep 0.05
done
sleep 0.5
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove --window "$wid" 400 300 sleep 0.2 \
  keydown Left sleep 0.5 keyup Left \
  keydown Up sleep 0.4 keyup Up sleep 0.8 \
  keydown Down sleep 0.7 keyup Down \
  keydown Right sleep 0.6 keyup Right sleep 0.5 \
  key F5 sleep 0.3 \
  keydown Left keydown Up sleep 0.5 keyup Up keyup Left sleep 0.5 \
  key F5
wait $pid
INNER
chmod +x "$work/play.sh"
"$root/tools/run-with-xvfb.sh" "$work/play.sh" "$vorant" "$work/game" "$ticks"
grep -E "^(Score|Best|First game:)" "$work/game/run.log" || true
journal=$(find "$work/game" -name first-game.jrn | head -1)
if [ -z "$journal" ] || [ ! -s "$journal" ]; then
  echo "record-journal: no journal was written"; cat "$work/game/run.log"; exit 1
fi
cp "$journal" "$game/journal/first-game.jrn"
echo "record-journal: wrote $game/journal/first-game.jrn ($(stat -c %s "$game/journal/first-game.jrn") bytes, $ticks ticks)"
