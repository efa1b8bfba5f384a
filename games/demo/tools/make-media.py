#!/usr/bin/env python3
"""Draws the demo's pictures and makes its sounds: every file under art/ and sounds/ comes from here.

    python3 games/demo/tools/make-media.py            writes the files into games/demo
    python3 games/demo/tools/make-media.py OUTDIR     writes them into OUTDIR (art/ and sounds/ below it)
    python3 games/demo/tools/make-media.py --check    exits 1 when a committed file differs from what is drawn
    ... --trophy-tool PATH                            the program that writes the trophy's shape (below)

Only the standard library is used: pictures are written as PNG (RGBA, 8 bits), sounds as WAV (mono; 16 bits, the
music 8). Everything is computed from fixed formulas. The check compares the pixels of pictures (another zlib may
pack them differently) and the bytes of sounds and of the shape.

The trophy's 3D shape, art/trophy.dts, is written by the build's vorant_make_trophy (games/demo/tools/
makeTrophy.cpp, through the tests' shape writer); its picture art/trophy.png is drawn here. Without --trophy-tool the
program is built in build/release or build/debug, whichever is configured.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# ---- file writers ------------------------------------------------------------------------------------------------


def png(width, height, pixels):
    """PNG bytes of an RGBA picture; pixels is a list of rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def wav(rate, samples, bits=16):
    """WAV bytes of mono samples in -1..1, 16 or 8 bits each."""
    if bits == 8:
        data = bytes(max(1, min(255, 128 + int(round(s * 127)))) for s in samples)
    else:
        data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * bits // 8, bits // 8, bits)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" + b"fmt " +
            struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


# ---- drawing helpers ---------------------------------------------------------------------------------------------


def canvas(width, height, colour=(0, 0, 0, 0)):
    return [[colour] * width for _ in range(height)]


def clamp(v):
    return max(0, min(255, int(round(v))))


def shade(colour, factor):
    r, g, b = colour
    return (clamp(r * factor), clamp(g * factor), clamp(b * factor))


def disc(size, colour, light=True):
    """A shaded ball lit from the top left, with a soft edge."""
    pic = canvas(size, size)
    c = (size - 1) / 2.0
    radius = size / 2.0 - 0.5
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d > radius + 0.5:
                continue
            alpha = clamp(255 * min(1.0, radius + 0.5 - d))
            factor = 1.0
            if light:
                lx, ly = (x - c) / radius + 0.35, (y - c) / radius + 0.35
                factor = 1.15 - 0.55 * min(1.0, math.hypot(lx, ly))
            r, g, b = shade(colour, factor)
            pic[y][x] = (r, g, b, alpha)
    return pic


# ---- the pictures ------------------------------------------------------------------------------------------------


def ball():
    """The bouncing balls: orange, shaded."""
    return disc(32, (250, 150, 40))


def player_frames():
    """The player: a round green critter whose eyes blink and whose mouth opens, four 32 x 32 frames side by side."""
    frames = []
    for frame in range(4):
        pic = disc(32, (90, 200, 110))
        eye_open = frame != 2
        for ex in (11, 20):
            for y in range(9, 15):
                for x in range(ex - 2, ex + 3):
                    inside = ((x - ex) ** 2) / 6.0 + ((y - 12) ** 2) / (9.0 if eye_open else 0.6) <= 1.0
                    if inside:
                        pic[y][x] = (250, 250, 250, 255)
            if eye_open:
                for y in range(11, 14):
                    for x in range(ex - 1, ex + 1):
                        pic[y][x] = (20, 30, 40, 255)
        mouth = 1 + frame % 2 * 2
        for y in range(21, 21 + mouth):
            for x in range(12, 21):
                pic[y][x] = (120, 30, 40, 255)
        frames.append(pic)
    strip = canvas(32 * 4, 32)
    for i, pic in enumerate(frames):
        for y in range(32):
            strip[y][32 * i:32 * i + 32] = pic[y]
    return strip


def player():
    """The player's first frame on its own."""
    strip = player_frames()
    return [row[:32] for row in strip]


TILE = 40


def brick(pic, left):
    """A stone wall cell at column left of a strip: bricks in two courses, mortar between."""
    half = TILE // 2
    for y in range(TILE):
        for x in range(TILE):
            course = y // half
            bx = (x + (half // 2 if course else 0)) % half
            mortar = y % half in (0, half - 1) or bx in (0, half - 1)
            if mortar:
                pic[y][left + x] = (70, 64, 80, 255)
            else:
                n = ((x * 7 + y * 13 + course * 5) % 11) / 10.0
                pic[y][left + x] = shade((120, 110, 140), 0.9 + 0.2 * n) + (255,)


def grass(pic, left, base):
    """A floor cell at column left of a strip: grass of one shade with a little noise."""
    for y in range(TILE):
        for x in range(TILE):
            n = ((x * 31 + y * 17) % 7) / 6.0
            pic[y][left + x] = shade(base, 0.92 + 0.16 * n) + (255,)


def tiles():
    """The tile layer's cells, 40 x 40 each, side by side: two shades of grass (a checkered floor) and the wall."""
    pic = canvas(TILE * 3, TILE)
    grass(pic, 0, (36, 70, 52))
    grass(pic, TILE, (40, 78, 58))
    brick(pic, TILE * 2)
    return pic


def spark():
    """A soft glowing dot for the particles on each hit."""
    size = 16
    pic = canvas(size, size)
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2.0)
            a = clamp(255 * max(0.0, 1.0 - d) ** 1.5)
            pic[y][x] = (255, 240, 180, a)
    return pic


def goal():
    """The goal area: a translucent golden ring."""
    size = 64
    pic = canvas(size, size)
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d <= 31.5:
                edge = 1.0 if d > 27.5 else 0.25
                pic[y][x] = (255, 214, 90, clamp(255 * edge * min(1.0, 31.5 - d + 0.5)))
    return pic


def cursor():
    """An arrow cursor: white inside a black outline; its hot spot is the top-left pixel."""
    rows = ["X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
            "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
            "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     XXX   "]
    pic = canvas(16, 16)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "X":
                pic[y][x] = (0, 0, 0, 255)
            elif ch == ".":
                pic[y][x] = (255, 255, 255, 255)
    return pic


def checkbox():
    """The option window's check box as a bitmap array: four 18 x 18 boxes (off, on, off pressed, on pressed) in a
    row under a line of the separator colour, which the top-left pixel holds (magenta); a column of it after each
    box parts them."""
    cell, sep = 18, (255, 0, 255, 255)
    pic = canvas(4 * (cell + 1), cell + 1, sep)
    for index in range(4):
        on, pressed = index % 2 == 1, index >= 2
        left = index * (cell + 1)
        face = (210, 220, 200, 255) if pressed else (250, 250, 240, 255)
        for y in range(cell):
            for x in range(cell):
                edge = x in (0, cell - 1) or y in (0, cell - 1)
                pic[1 + y][left + x] = (60, 50, 20, 255) if edge else face
        if on:
            # a tick: down from (4, 9) to (7, 13), then up to (14, 4), two pixels thick
            for x in range(4, 15):
                y = 9 + (x - 4) * 4 // 3 if x <= 7 else 13 - (x - 7) * 9 // 7
                for t in (0, 1):
                    if 0 < y + t < cell - 1:
                        pic[1 + y + t][left + x] = (30, 110, 40, 255)
    return pic


def trophy():
    """The trophy's picture, wrapped around the cup: across is once around, down runs from the middle of the bowl's
    inside over the lip and down the outside to the foot (the shape's texture coordinates). Gold with three bright
    faces around, so that its turning shows, and a red band with four white diamonds round the bowl."""
    size = 64
    pic = canvas(size, size)
    gold = (236, 184, 58)
    for y in range(size):
        v = y / (size - 1.0)
        for x in range(size):
            u = (x + 0.5) / size
            light = 1.0 + 0.18 * math.cos(2 * math.pi * 3 * u)
            if v < 0.12:  # inside the bowl and the lip's inside: in shadow
                colour = shade(gold, 0.62 + 0.25 * v / 0.12)
            elif 0.21 <= v < 0.31:  # the band round the bowl, with its diamonds
                cell = (u * 4) % 1.0
                diamond = abs(cell - 0.5) * 4 + abs(v - 0.26) / 0.05 <= 1.0
                colour = (250, 246, 235) if diamond else shade((200, 40, 45), light)
            elif v > 0.86:  # the foot, a little darker, with a line near its edge
                colour = shade(gold, (0.7 if 0.91 <= v < 0.93 else 0.85) * light)
            else:
                colour = shade(gold, light)
            pic[y][x] = colour + (255,)
    return pic


# ---- the sounds --------------------------------------------------------------------------------------------------

RATE = 22050


def note(frequency, seconds, volume=0.5, decay=8.0):
    count = int(RATE * seconds)
    return [volume * math.exp(-decay * i / RATE) * math.sin(2 * math.pi * frequency * i / RATE) for i in range(count)]


def hit():
    """A bright blip for a ball meeting the player."""
    a = note(880.0, 0.06, 0.6, 30.0)
    b = note(1320.0, 0.08, 0.6, 30.0)
    return a + b


def bounce():
    """A low knock for a ball meeting a wall or another ball."""
    count = int(RATE * 0.09)
    return [0.7 * math.exp(-40.0 * i / RATE) * math.sin(2 * math.pi * (180.0 - 600.0 * i / RATE) * i / RATE)
            for i in range(count)]


def goal_chime():
    """A rising three-note chime for a ball in the goal."""
    return note(659.25, 0.09, 0.5, 12.0) + note(783.99, 0.09, 0.5, 12.0) + note(1046.5, 0.2, 0.5, 10.0)


def music():
    """Four bars of a gentle arpeggio that loops: C, A minor, F, G, eight notes a bar at 11025 samples a second."""
    rate = 11025
    chords = [(261.63, 329.63, 392.00), (220.00, 261.63, 329.63), (174.61, 220.00, 261.63), (196.00, 246.94, 293.66)]
    out = []
    step = int(rate * 0.125)
    for chord in chords:
        pattern = [chord[0], chord[1], chord[2], chord[1] * 2, chord[2], chord[1], chord[0] * 2, chord[1]]
        for f in pattern:
            for i in range(step):
                env = min(1.0, i / 60.0) * math.exp(-6.0 * i / rate)
                bass = 0.12 * math.sin(2 * math.pi * chord[0] / 2 * (len(out)) / rate)
                out.append(0.3 * env * math.sin(2 * math.pi * f * i / rate) + bass)
    return rate, out


# ---- the list of files -------------------------------------------------------------------------------------------


def picture(draw):
    pic = draw()
    return png(len(pic[0]), len(pic), pic)


FILES = {
    "art/ball.png": lambda: picture(ball),
    "art/player.png": lambda: picture(player),
    "art/player-frames.png": lambda: picture(player_frames),
    "art/tiles.png": lambda: picture(tiles),
    "art/spark.png": lambda: picture(spark),
    "art/goal.png": lambda: picture(goal),
    "art/cursor.png": lambda: picture(cursor),
    "art/checkbox.png": lambda: picture(checkbox),
    "art/trophy.png": lambda: picture(trophy),
    "sounds/hit.wav": lambda: wav(RATE, hit()),
    "sounds/bounce.wav": lambda: wav(RATE, bounce()),
    "sounds/goal.wav": lambda: wav(RATE, goal_chime()),
    "sounds/music.wav": lambda: wav(*music(), bits=8),
}


def content(data):
    """What a file holds: a PNG's header and unpacked pixel rows, any other file's bytes."""
    if not data.startswith(b"\x89PNG"):
        return data
    pos, header, packed = 8, b"", b""
    while pos + 8 <= len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        if tag == b"IHDR":
            header = data[pos + 8:pos + 8 + length]
        elif tag == b"IDAT":
            packed += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    return header + zlib.decompress(packed)


def write_or_check(files, out, check):
    """Writes every file of files (its name below out: a function giving its bytes) below out; with check, writes
    nothing and gives the names whose file below out differs from what is made (a picture by its pixels) or cannot
    be read."""
    differ = []
    for name, make in sorted(files.items()):
        data = make()
        path = os.path.join(out, name)
        if check:
            try:
                with open(path, "rb") as f:
                    if content(f.read()) != content(data):
                        differ.append(name)
            except (OSError, ValueError, zlib.error):
                differ.append(name)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote %s (%d bytes)" % (path, len(data)))
    return differ


def pictures(drawings):
    """The files of pictures, from their drawing functions: a name -> a function giving the PNG's bytes."""
    return {name: (lambda draw=draw: picture(draw)) for name, draw in drawings.items()}


def draw_pictures(argv, drawings, default_out, tool):
    """The main program of a tool that draws pictures (drawings: a file name below the output folder -> its drawing
    function): argv is [OUTDIR] [--check], default_out the folder written without OUTDIR, tool the name its check
    message gives. Returns the exit status: 1 when --check finds a file that differs from what is drawn."""
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    out = args[0] if args else default_out
    differ = write_or_check(pictures(drawings), out, check)
    if differ:
        print("%s: these differ from what is drawn (run the script): %s" % (tool, ", ".join(differ)))
        return 1
    return 0


def find_trophy_tool(tool, here):
    """The program that writes the trophy's shape: the one given, else built in a configured build folder."""
    if tool:
        return tool
    root = os.path.dirname(os.path.dirname(here))
    for preset in ("release", "debug"):
        folder = os.path.join(root, "build", preset)
        if os.path.isfile(os.path.join(folder, "build.ninja")):
            subprocess.run(["cmake", "--build", folder, "--target", "vorant_make_trophy"], check=True,
                           stdout=subprocess.DEVNULL)
            return os.path.join(folder, "vorant_make_trophy")
    sys.exit("make-media.py: no configured build to make vorant_make_trophy in (run tools/build.sh, or give "
             "--trophy-tool)")


def trophy_shape(tool):
    """The shape file's bytes, as the program writes them."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "trophy.dts")
        subprocess.run([tool, path], check=True)
        with open(path, "rb") as f:
            return f.read()


def main(argv):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    tool = None
    if "--trophy-tool" in args:
        at = args.index("--trophy-tool")
        if at + 1 >= len(args):
            sys.exit("make-media.py: --trophy-tool needs the program's path")
        tool = args[at + 1]
        del args[at:at + 2]
    out = args[0] if args else here
    files = dict(FILES)
    files["art/trophy.dts"] = lambda: trophy_shape(find_trophy_tool(tool, here))
    differ = write_or_check(files, out, check)
    if check:
        if differ:
            print("not what make-media.py draws: " + ", ".join(differ))
            return 1
        print("%d media files are what make-media.py draws" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
