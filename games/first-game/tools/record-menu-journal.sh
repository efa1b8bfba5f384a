#!/usr/bin/env bash
# Records the first game's session in its menus: games/first-game/tools/record-menu-journal.sh [vorant binary]
# Under a private X server xdotool clicks Options on the start menu while the game records every event into
# games/first-game/journal/menu.jrn. Played back (the menu test in engine/tests/gui/demoGameTest.cpp) the game shows
# its start menu at 1.5 s of game time and the options dialog at 4.5 s, the two pictures the guide shows. Run it
# again whenever the menus change, and draw the reference pictures anew (see that test).
set -euo pipefail
game=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$game/../.." && pwd)
vorant=${1:-$root/build/release/vorant}
command -v xdotool >/dev/null || { echo "record-menu-journal: xdotool is not installed (tools/setup.sh installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$game/." "$work/game"
rm -rf "$work/game/journal"; mkdir -p "$work/game/journal"

cat >"$work/play.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
vorant=$1 game=$2
export ALSOFT_DRIVERS=null XDG_DATA_HOME=$game/.userdata
"$vorant" -project "$game" -record journal/menu.jrn -shotAt 1500 shots/menu.png -shotAt 4500 shots/options.png \
  -quitAt 5000 >"$game/run.log" 2>&1 &
pid=$!
wid=
for _ in $(seq 200); do
  wid=$(xdotool search --name "My first game" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
  sleep 0.05
done
# The pictures are taken 1.5 s and 4.5 s after the start menu shows: the pointer rests off the buttons for the
# first, then clicks Options (the button at 300 275, 200 x 40).
for _ in $(seq 600); do grep -q "^First game: the start menu" "$game/run.log" && break; sleep 0.05; done
xdotool mousemove --window "$wid" 120 520 sleep 2.2 mousemove --window "$wid" 400 295 sleep 0.3 click 1 \
  sleep 0.3 mousemove --window "$wid" 680 520
wait $pid
INNER
chmod +x "$work/play.sh"
"$root/tools/run-with-xvfb.sh" "$work/play.sh" "$vorant" "$work/game"
grep -E "^First game:" "$work/game/run.log" || true
journal="$work/game/journal/menu.jrn"
if [ ! -s "$journal" ]; then
  echo "record-menu-journal: no journal was written"; cat "$work/game/run.log"; exit 1
fi
if ! grep -q "First game: the options" "$work/game/run.log"; then
  echo "record-menu-journal: the click did not open the options"; exit 1
fi
cp "$journal" "$game/journal/menu.jrn"
mkdir -p "$work/keep"; cp "$work/game/shots/"*.png "$work/keep/" 2>/dev/null && cp -R "$work/keep" /tmp/first-game-menu-shots
echo "record-menu-journal: wrote $game/journal/menu.jrn ($(stat -c %s "$game/journal/menu.jrn") bytes)"
