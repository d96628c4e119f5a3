"""The label font: the glyph file read whole and as the build reads it, and its refusals."""

import unittest

from tools.demo import label_font

BLANK = "\n".join(["....."] * 7) + "\n"


def canonical_file(text):
    """The glyph file's lines without comments, blank lines and names: what a reader keeps."""
    kept = []
    for line in text.splitlines():
        line = line.strip()
        if line and not line.startswith(";"):
            kept.append(line.split()[0])
    return kept


class LabelFontTest(unittest.TestCase):
    def test_every_glyph_of_the_file_is_read_row_for_row(self):
        with open(label_font.FONT_FILE, encoding="ascii") as font:
            want = canonical_file(font.read())
        got = []
        for character in sorted(label_font.GLYPHS):
            got.append("U+%04X" % ord(character))
            got.extend(label_font.GLYPHS[character])
        self.assertEqual(got, want)

    def test_descenders_hang_below_the_seven_rows(self):
        pixels = set(label_font.ink_pixels("Ag"))
        self.assertIn((6 + 2, 8), pixels)
        self.assertEqual(max(y for x, y in pixels if x < 5), label_font.HEIGHT - 1)

    def test_a_faulty_file_is_refused_naming_its_line(self):
        cases = (
            ("a row before any glyph", "; glyphs\n..#..\n", ":2: a row before"),
            ("a short glyph", "U+0041 A\n" + ".....\n" * 6 + "U+0042 B\n" + BLANK,
             ":8: the glyph U+0041 has 6 rows"),
            ("a glyph past its descenders", "U+0041 A\n" + ".....\n" * 10, "has 10 rows"),
            ("a row of four dots", "U+0041 A\n....\n", ":2: neither"),
            ("a code point out of order", "U+0042 B\n" + BLANK + "U+0041 A\n" + BLANK,
             ":9: U+0041 does not come after"),
            ("a code point past Unicode", "U+110000\n" + BLANK, "past Unicode's last"),
            ("a glyph's line without a code point", "U+ A\n" + BLANK, ":1: neither"),
            ("no glyph at all", "; nothing\n", "no glyphs"),
        )
        for what, text, message in cases:
            with self.subTest(what):
                with self.assertRaises(ValueError) as caught:
                    label_font.parse_glyphs(text, "font.txt")
                self.assertIn(message, str(caught.exception))

    def test_names_comments_and_line_ends_are_left_aside(self):
        text = "; a comment ; with [brackets]\r\n\r\n  U+003B semicolon ;\r\n" + BLANK.replace(
            "\n", "\r\n") + "U+00C4\n" + BLANK
        self.assertEqual(sorted(label_font.parse_glyphs(text)), [";", "\u00c4"])


if __name__ == "__main__":
    unittest.main()
