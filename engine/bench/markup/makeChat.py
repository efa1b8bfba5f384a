#!/usr/bin/env python3
"""Writes the chat of the markup benchmark twice, as the same lines in two markups: chat.ml in the engine's tags
and chat.pango in Pango's. Each line is a coloured player name, then a message of 4 to 40 words; one line in four
has a word in another colour, one in five a word in a larger font, one in seven a link (coloured and underlined in
Pango, as the engine draws links). Lines are made from a fixed seed, so every run lays out the same text.
The engine's font sizes are cell heights (ascent + descent, as the OS/2 table's Windows metrics give them), Pango's
are em sizes: given the font file, the Pango markup gets the em sizes that make the same cells, and the em size of
the 14-pixel base font is printed.
Usage: makeChat.py lines outputDirectory [font file]"""
import random
import struct
import sys


def emPerCell(fontFile):
    """units per em / (usWinAscent + usWinDescent) of a TrueType or OpenType file; 1 when it cannot be read."""
    try:
        with open(fontFile, "rb") as f:
            data = f.read()
        tables = {}
        for i in range(struct.unpack(">H", data[4:6])[0]):
            tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag] = offset
        unitsPerEm = struct.unpack(">H", data[tables[b"head"] + 18:tables[b"head"] + 20])[0]
        ascent, descent = struct.unpack(">HH", data[tables[b"OS/2"] + 74:tables[b"OS/2"] + 78])
        return unitsPerEm / (ascent + descent)
    except (OSError, KeyError, struct.error, ZeroDivisionError):
        return 1.0

WORDS = ("the a to of and in is it you that was for on are with as his they be at one have this from or had by "
         "hot word but what some we can out other were all there when up use your how said an each she which do "
         "their time if will way about many then them write would like so these her long make thing see him two "
         "has look more day could go come did number sound no most people my over know water than call first who "
         "may down side been now find any new work part take get place made live where after back little only "
         "round man year came show every good me give our under name very through just form sentence great think "
         "say help low line differ turn cause much mean before move right boy old too same tell does set three "
         "want air well also play small end put home read hand port large spell add even land here must big high "
         "such follow act why ask men change went light kind off need house picture try us again animal point "
         "mother world near build self earth father head stand own page should country found answer school grow "
         "study still learn plant cover food sun four between state keep eye never last let thought city tree "
         "cross farm hard start might story saw far sea draw left late run while press close night real life "
         "few north").split()
COLOURS = ("ff8000", "40c0ff", "80ff40", "ff4080", "c080ff", "ffd040")


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    scale = emPerCell(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    rng = random.Random(57)
    ml, pango = [], []
    for i in range(count):
        name = "Player%d" % rng.randrange(1, 60)
        colour = COLOURS[i % len(COLOURS)]
        words = [rng.choice(WORDS) for _ in range(rng.randrange(4, 41))]
        mlWords, pangoWords = list(words), list(words)
        if i % 4 == 0:
            k = rng.randrange(len(words))
            c = COLOURS[(i // 4) % len(COLOURS)]
            mlWords[k] = "<color:%s>%s<color:e6e6e6>" % (c, words[k])
            pangoWords[k] = '<span foreground="#%s">%s</span>' % (c, words[k])
        if i % 5 == 0:
            k = rng.randrange(len(words))
            mlWords[k] = "<font:Arial:20>%s<font:Arial:14>" % mlWords[k]
            pangoWords[k] = '<span font_desc="Arial %.2fpx">%s</span>' % (20 * scale, pangoWords[k])
        if i % 7 == 0:
            k = rng.randrange(len(words))
            mlWords[k] = "<a:gamelink%d>%s</a>" % (i, mlWords[k])
            pangoWords[k] = '<span foreground="#4060ff" underline="single">%s</span>' % pangoWords[k]
        ml.append("<color:%s>%s:<color:e6e6e6> %s" % (colour, name, " ".join(mlWords)))
        pango.append('<span foreground="#%s">%s:</span> %s' % (colour, name, " ".join(pangoWords)))
    with open(out + "/chat.ml", "w") as f:
        f.write("\n".join(ml) + "\n")
    with open(out + "/chat.pango", "w") as f:
        f.write("\n".join(pango) + "\n")
    print("%.2f" % (14 * scale))


main()
