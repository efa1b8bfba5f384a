#!/usr/bin/env bash
# Bunnymark: the largest number of moving, alpha-blended 32 x 32 sprites that still draw at 60 frames per second
# in an 800 x 600 window, for the engine, for LOVE 11.4 and for a plain GL program (the floor: ./floor/floor.c,
# one vertex buffer and one draw call a frame), side by side: the same sprite (made here), window, driver (SDL's
# offscreen driver unless SDL_VIDEODRIVER says otherwise), machine and search, and the same texture filter on all
# three, run once with nearest and once with bilinear filtering (set explicitly on every side).
# Prints each count, each count as a fraction of the floor's, and the engine's check at 4 x its own count: the
# frame time stays bounded (a slow frame runs more 32 ms ticks; they must not make the next frame slower still).
# With BUNNYMARK_ROUNDS=n (default 1) the three programs run n times in turn and the medians are printed: on a
# shared machine single runs are noisy. BUNNYMARK_FILTERS="nearest" (or "linear") runs one filter alone, for short
# runs on a machine others measure on too; the default is both. There, pin the whole script to a set of processors that builds do not use
# (taskset -c 4-7 engine/bench/bunnymark/run-bunnymark.sh): all three programs inherit the same set, and llvmpipe
# starts one rasteriser thread for each processor in it.
# With BUNNYMARK_COUNT=n there is no search: each program holds n sprites (a few seconds each, same rounds and
# filters) and the script prints, per program, the medians of its frame rate and of the processor milliseconds a
# frame of its main thread and of llvmpipe's rasteriser threads together (./threadTimes.py): where a frame's time
# goes, compared at one count.
# LOVE comes from the Debian package "love", and the floor is built here with the C compiler and SDL2's
# development files; both are installed when missing (root, or sudo without a password).
# Usage: engine/bench/bunnymark/run-bunnymark.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
bench_install_love
bench_install_debs bunnymark gcc libsdl2-dev
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
rounds=${BUNNYMARK_ROUNDS:-1}
filters=${BUNNYMARK_FILTERS:-nearest linear}
for filter in $filters; do
  case $filter in
  nearest | linear) ;;
  *) echo "BUNNYMARK_FILTERS: unknown filter \"$filter\" (nearest or linear)" >&2; exit 2 ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=engine/bench/bunnymark
mkdir -p "$work/vorant" "$work/love"
python3 "$bench/makeBunny.py" "$work/bunny.png" "$work/bunny.rgba"
cp "$bench/vorant/main.cs" "$work/bunny.png" "$work/vorant/"
cp "$bench/love/main.lua" "$bench/love/conf.lua" "$work/bunny.png" "$work/love/"
cc -O2 -o "$work/floor" "$bench/floor/floor.c" $(sdl2-config --cflags --libs) -lm

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors)"

run() { # name, command...: the search's count, with its steps on stderr
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 || true
  grep -E '^(count|bunnies|spiral) ' "$work/$name.log" | sed "s/^/$name: /" >&2
  sed -n 's/^bunnies //p' "$work/$name.log" | tail -n 1
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# BUNNYMARK_COUNT: the three programs held at one count, their threads' processor time a frame.
if [ -n "${BUNNYMARK_COUNT:-}" ]; then
  fixed=$BUNNYMARK_COUNT
  case $fixed in
  '' | *[!0-9]* | 0*) echo "BUNNYMARK_COUNT: \"$fixed\" is no positive number" >&2; exit 2 ;;
  esac
  settle=${BUNNYMARK_SETTLE:-2} window=${BUNNYMARK_WINDOW:-3}
  times=$bench/threadTimes.py
  declare -A fps main raster
  for round in $(seq 1 "$rounds"); do
    for filter in $filters; do
      engineFilter=NONE
      [ "$filter" = linear ] && engineFilter=SMOOTH
      for name in engine love floor; do
        case $name in
        engine) line=$(python3 "$times" "$settle" "$window" "$vorant" -project "$work/vorant" main.cs \
          -filter "$engineFilter" -count "$fixed") ;;
        love) line=$(cd "$work/love" && python3 "$OLDPWD/$times" "$settle" "$window" love . bunny.png "$filter" "$fixed") ;;
        floor) line=$(python3 "$times" "$settle" "$window" "$work/floor" "$work/bunny.rgba" "$filter" "$fixed") ;;
        esac
        echo "round $round $filter $name: $line" >&2
        set -- $line
        fps[$filter,$name]+="$2 " main[$filter,$name]+="$4 " raster[$filter,$name]+="$6 "
      done
    done
  done
  medianOf() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "$fixed sprites, medians of $rounds round(s); processor ms a frame"
  printf '%-8s %-7s %7s %7s %7s\n' filter program fps main raster
  for filter in $filters; do
    for name in engine love floor; do
      # shellcheck disable=SC2086
      printf '%-8s %-7s %7.1f %7.2f %7.2f\n' "$filter" "$name" "$(medianOf ${fps[$filter,$name]})" \
        "$(medianOf ${main[$filter,$name]})" "$(medianOf ${raster[$filter,$name]})"
    done
  done
  exit 0
fi

declare -A counts spiral
for round in $(seq 1 "$rounds"); do
  for filter in $filters; do
    engineFilter=NONE
    [ "$filter" = linear ] && engineFilter=SMOOTH
    v=$(run "engine-$filter" "$vorant" -project "$work/vorant" main.cs -filter "$engineFilter" -spiral)
    l=$(cd "$work/love" && run "love-$filter" love . bunny.png "$filter")
    f=$(run "floor-$filter" "$work/floor" "$work/bunny.rgba" "$filter")
    [ -n "$v" ] || { echo "the engine's run gave no count:"; tail -n 20 "$work/engine-$filter.log"; exit 1; }
    [ -n "$l" ] || { echo "LOVE's run gave no count:"; tail -n 20 "$work/love-$filter.log"; exit 1; }
    [ -n "$f" ] || { echo "the floor's run gave no count:"; tail -n 20 "$work/floor-$filter.log"; exit 1; }
    counts[$filter,engine]+="$v " counts[$filter,love]+="$l " counts[$filter,floor]+="$f "
    spiral[$filter]+="$(grep -E '^spiral [0-9]+ (bounded|grows)' "$work/engine-$filter.log" | tail -n 1)"$'\n'
    echo "round $round $filter: engine $v, LOVE $l, floor $f" >&2
  done
done

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %8s %8s %8s %14s %12s %12s\n' filter engine love floor engine/love engine/floor love/floor
for filter in $filters; do
  # shellcheck disable=SC2086
  v=$(median ${counts[$filter,engine]}) l=$(median ${counts[$filter,love]}) f=$(median ${counts[$filter,floor]})
  awk -v n="$filter" -v v="$v" -v l="$l" -v f="$f" \
    'BEGIN { printf "%-8s %8d %8d %8d %14.2f %12.2f %12.2f\n", n, v, l, f, v / l, v / f, l / f }'
done
for filter in $filters; do
  printf '%s' "${spiral[$filter]}" | sed "s/^/engine at 4 x its $filter count: /"
done
