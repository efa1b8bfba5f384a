#!/usr/bin/env python3
"""Draws the first game's GUI pictures: the bitmap arrays of its check box, window frame and slider, and its cursor.

    python3 games/first-game/tools/make-gui-art.py            writes the files into games/first-game/art (and the
                                                              guide's enlarged picture of one into docs/images)
    python3 games/first-game/tools/make-gui-art.py OUTDIR     writes them below OUTDIR instead of the repository
    python3 games/first-game/tools/make-gui-art.py --check    exits 1 when a committed file differs from what is drawn

A bitmap array is one picture cut into rectangles: the colour of its top-left pixel is the separator, and every
block of other pixels between separator lines is one rectangle. Rectangles are numbered row by row, left to right;
each row begins at the left edge (column 0), under a separator line. The pictures are written and checked by the
demo's writer (games/demo/tools/make-media.py), from fixed formulas only.
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "demo_media", os.path.join(HERE, "..", "..", "demo", "tools", "make-media.py"))
media = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(media)

SEPARATOR = (255, 0, 255, 255)
CLEAR = (0, 0, 0, 0)
INK = (60, 50, 20, 255)
GOLD = (230, 200, 90, 255)
PALE = (250, 250, 240, 255)


def box(width, height, draw):
    """A rectangle's pixels: draw(x, y) gives each one."""
    return [[draw(x, y) for x in range(width)] for y in range(height)]


def sheet(rows, separator=SEPARATOR):
    """A bitmap array from rows of rectangles (each a list of pixel rows): a separator line above every row and a
    separator column after every rectangle; every row starts at column 0. The cutter finds the next row below the
    height of a row's first rectangle, so no rectangle of a row may be higher than its first. The separator is any
    colour that no piece uses."""
    width = max(sum(len(r[0]) + 1 for r in row) for row in rows)
    pic = []
    for row in rows:
        pic.append([separator] * width)
        height = len(row[0])
        assert all(len(r) <= height for r in row), "a rectangle higher than its row's first"
        lines = [[] for _ in range(height)]
        for r in row:
            for y in range(height):
                # a shorter rectangle's column below its end is separator, so its height is measured right
                lines[y] += (r[y] if y < len(r) else [separator] * len(r[0])) + [separator]
        for line in lines:
            pic.append(line + [separator] * (width - len(line)))
    return pic


def checkbox():
    """Four 18 x 18 boxes: off, on, off and held down, on and held down."""
    cells = []
    for index in range(4):
        on, held = index % 2 == 1, index >= 2
        face = (210, 220, 200, 255) if held else PALE

        def draw(x, y, on=on, face=face):
            if x in (0, 17) or y in (0, 17):
                return INK
            if on:
                # a tick: down from (4, 9) to (7, 13), then up to (14, 4), two pixels thick
                if 4 <= x <= 14:
                    ty = 9 + (x - 4) * 4 // 3 if x <= 7 else 13 - (x - 7) * 9 // 7
                    if ty <= y <= ty + 1:
                        return (30, 110, 40, 255)
            return face
        cells.append(box(18, 18, draw))
    return sheet([cells])


def window_button(kind, pressed):
    """A 16 x 16 title-bar button: close (a cross), maximize (a box), restore (two boxes), minimize (a bar)."""
    face = (200, 170, 70, 255) if pressed else (250, 225, 130, 255)

    def draw(x, y):
        if x in (0, 15) or y in (0, 15):
            return INK
        if kind == "close" and 4 <= x <= 11 and (x - y in (0, 1) or x + y in (15, 16)) and 4 <= y <= 11:
            return INK
        if kind == "maximize" and 4 <= x <= 11 and 4 <= y <= 11 and (x in (4, 11) or y in (4, 5, 11)):
            return INK
        if kind == "restore" and ((3 <= x <= 9 and 6 <= y <= 12 and (x in (3, 9) or y in (6, 12))) or
                                  (6 <= x <= 12 and 3 <= y <= 9 and (x in (6, 12) or y in (3, 9)) and
                                   not (x < 9 and y > 6))):
            return INK
        if kind == "minimize" and 4 <= x <= 11 and 10 <= y <= 11:
            return INK
        return face
    return box(16, 16, draw)


def window():
    """A window frame of 23 pieces: the title-bar buttons (close, maximize, restore, minimize: normal, held, and a
    third that is not drawn), the title bar of a window with the focus and without it (left end, right end,
    stretched middle), the left and right borders and the bottom (left corner, stretched edge, right corner)."""
    buttons = []
    for kind in ("close", "maximize", "restore", "minimize"):
        buttons += [window_button(kind, False), window_button(kind, True), window_button(kind, False)]

    def title(fill):
        dark = media.shade(fill[:3], 0.7) + (255,)
        left = box(6, 24, lambda x, y: INK if x == 0 or y == 0 else (dark if y == 23 else fill))
        right = box(6, 24, lambda x, y: INK if x == 5 or y == 0 else (dark if y == 23 else fill))
        middle = box(4, 24, lambda x, y: INK if y == 0 else (dark if y == 23 else fill))
        return [left, right, middle]

    side = lambda edge: box(4, 8, lambda x, y: INK if x == edge else GOLD)
    bottom_left = box(4, 4, lambda x, y: INK if x == 0 or y == 3 else GOLD)
    bottom = box(4, 4, lambda x, y: INK if y == 3 else GOLD)
    bottom_right = box(4, 4, lambda x, y: INK if x == 3 or y == 3 else GOLD)
    # The borders are stretched to the window's height from their whole rectangle, and a smoothed stretch takes a
    # little of the separator line above and below them in: a separator of the window's inside colour goes unseen.
    return sheet([buttons, title(GOLD), title((170, 160, 120, 255)), [side(0), side(3)],
                  [bottom_left, bottom, bottom_right]], separator=(44, 78, 58, 255))


def slider():
    """A slider: the track's left end, stretched middle and right end (a groove across the middle of 20 clear rows:
    every rectangle of a row is as high as the row's first), and the thumb (8 x 20), plain and under the mouse."""
    groove = lambda x, y: INK if y in (6, 11) else ((120, 100, 50, 255) if 6 < y < 11 else CLEAR)
    left = box(4, 20, lambda x, y: CLEAR if x == 0 and y in (6, 11) else groove(x, y))
    middle = box(4, 20, groove)
    right = box(4, 20, lambda x, y: CLEAR if x == 3 and y in (6, 11) else groove(x, y))

    def thumb(face):
        return box(8, 20, lambda x, y: INK if x in (0, 7) or y in (0, 19) else face)
    return sheet([[left, middle, right, thumb(GOLD), thumb((255, 240, 170, 255))]])


def enlarged(draw, factor):
    """A picture drawn by draw, each pixel made a factor x factor square (for the guide)."""
    def big():
        return [[p for p in row for _ in range(factor)] for row in draw() for _ in range(factor)]
    return big


# Paths from the top of the repository.
FILES = {
    "games/first-game/art/checkbox.png": checkbox,
    "games/first-game/art/window.png": window,
    "games/first-game/art/slider.png": slider,
    "games/first-game/art/cursor.png": media.cursor,
    "docs/images/window-bitmap-array.png": enlarged(window, 4),
}


def main(argv):
    return media.draw_pictures(argv, FILES, os.path.dirname(os.path.dirname(os.path.dirname(HERE))), "make-gui-art.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
