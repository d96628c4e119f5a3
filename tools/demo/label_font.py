"""The 5 x 7 pixel font the gauges' panels are lettered in, for the labels of the contact sheet:
read from resources/pixel_font.txt, the glyph file the build makes fsim's and the gauge art's
table of."""

import os
import re

WIDTH, HEIGHT, SPACING = 5, 7, 1  # HEIGHT: the rows on the baseline; descenders hang below
MAX_ROWS = 9
GLYPH_LINE = re.compile(r"U\+([0-9A-Fa-f]+)(?:\s|$)")  # its code point, then a name

FONT_FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "resources", "pixel_font.txt")


def parse_glyphs(text, name="the glyph file"):
    """The glyphs of a glyph file's text as {character: rows}, each row a string of WIDTH dots,
    "#" for ink, top row first. Refuses with a ValueError naming the line what the build's table
    maker refuses: a row before any glyph, a row that is not five dots, a glyph of fewer than
    HEIGHT or more than MAX_ROWS rows, a code point out of order or past Unicode's last."""
    glyphs = {}
    code_point, rows, previous = None, [], -1

    def end_glyph(number):
        if code_point is not None:
            if not HEIGHT <= len(rows) <= MAX_ROWS:
                raise ValueError("%s:%d: the glyph U+%04X has %d rows, not %d to %d"
                                 % (name, number, code_point, len(rows), HEIGHT, MAX_ROWS))
            glyphs[chr(code_point)] = tuple(rows)

    number = 0
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        header = GLYPH_LINE.match(line)
        if header:
            end_glyph(number)
            digits = header.group(1)
            code_point, rows = int(digits, 16), []
            if code_point > 0x10FFFF:
                raise ValueError("%s:%d: U+%s is past Unicode's last code point"
                                 % (name, number, digits))
            if code_point <= previous:
                raise ValueError("%s:%d: U+%s does not come after the glyph before it"
                                 % (name, number, digits))
            previous = code_point
        elif len(line) == WIDTH and set(line) <= set(".#"):
            if code_point is None:
                raise ValueError("%s:%d: a row before the first glyph's line U+XXXX"
                                 % (name, number))
            rows.append(line)
        else:
            raise ValueError("%s:%d: neither a glyph's line U+XXXX, a row of five dots "
                             "('#' or '.') nor a comment" % (name, number))
    end_glyph(number)
    if not glyphs:
        raise ValueError("%s: no glyphs" % name)
    return glyphs


def _read_font():
    with open(FONT_FILE, encoding="ascii") as font:
        return parse_glyphs(font.read(), FONT_FILE)


GLYPHS = _read_font()


def ink_pixels(text):
    """The (x, y) of each pixel of the text at scale 1, its top left corner at 0, 0 (descenders
    at y 7 and 8); letters the font lacks are refused with a ValueError."""
    for index, character in enumerate(text):
        glyph = GLYPHS.get(character)
        if glyph is None:
            raise ValueError("the label font has no character %r" % character)
        for y, row in enumerate(glyph):
            for x, mark in enumerate(row):
                if mark == "#":
                    yield index * (WIDTH + SPACING) + x, y
