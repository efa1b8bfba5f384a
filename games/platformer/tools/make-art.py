#!/usr/bin/env python3
"""Draws the platformer's pictures: its tiles, its hero's frames and the spark of its dust.

    python3 games/platformer/tools/make-art.py            writes the files into games/platformer/art
    python3 games/platformer/tools/make-art.py OUTDIR     writes them below OUTDIR instead (art/ in it)
    python3 games/platformer/tools/make-art.py --check    exits 1 when a committed file differs from what is drawn

The pictures are written and checked by the demo's writer (games/demo/tools/make-media.py), from fixed formulas only;
the hero and the spark are the demo's critter and spark.
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "demo_media", os.path.join(HERE, "..", "..", "demo", "tools", "make-media.py"))
media = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(media)

TILE = 40


def earth(pic, left, grass_top):
    """A ground cell at column left of a strip: brown earth with a few stones, under a strip of grass when
    grass_top."""
    for y in range(TILE):
        for x in range(TILE):
            n = ((x * 29 + y * 13) % 9) / 8.0
            colour = media.shade((120, 82, 50), 0.88 + 0.2 * n)
            if (x * 7 + y * 11) % 23 == 0:
                colour = (150, 140, 130)
            if grass_top and y < 8 + (x * 5) % 3:
                colour = media.shade((70, 160, 60), 0.9 + 0.2 * n)
            pic[y][left + x] = colour + (255,)


def tiles():
    """The level's cells, 40 x 40 each, side by side: grass-topped ground, earth below it and a brick platform."""
    pic = media.canvas(TILE * 3, TILE)
    earth(pic, 0, True)
    earth(pic, TILE, False)
    media.brick(pic, TILE * 2)
    return pic


FILES = {
    "art/tiles.png": tiles,
    "art/hero.png": media.player_frames,
    "art/spark.png": media.spark,
}


def main(argv):
    return media.draw_pictures(argv, FILES, os.path.dirname(HERE), "make-art.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
