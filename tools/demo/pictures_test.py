"""The contact sheet: every picture whole under a label of its number and moment."""

import os
import tempfile
import unittest

from tools.demo import label_font, pictures
from tools.pylib.png_image import Picture, read_png, write_png

RED, BLUE = (200, 30, 30, 255), (30, 30, 200, 255)


def plain(width, height, colour):
    return Picture(width, height, [bytearray(bytes(colour) * width) for _ in range(height)])


def inked(sheet, left, top, width, height):
    """The label ink's pixels in the box, relative to its top left corner."""
    return {(x, y) for y in range(height) for x in range(width)
            if sheet.rgb(left + x, top + y) == pictures.LABEL_INK[:3]}


class ContactSheetTest(unittest.TestCase):
    def test_each_picture_sits_whole_under_its_own_label(self):
        with tempfile.TemporaryDirectory() as folder:
            renders = []
            for name, picture in (("a", plain(300, 20, RED)), ("b", plain(40, 30, BLUE))):
                path = os.path.join(folder, name + ".png")
                write_png(path, picture)
                renders.append((path, "smoke-on" if name == "a" else "end"))
            out = os.path.join(folder, "sheet.png")
            width, height = pictures.contact_sheet(renders, out, shrink=False)
            sheet = read_png(out)
        gap, label_h = 12, label_font.HEIGHT * pictures.LABEL_SCALE + pictures.LABEL_GAP
        self.assertEqual((sheet.width, sheet.height), (width, height))
        self.assertEqual(height, 2 * gap + label_h + 30)
        second_left = gap + 300 + gap
        for left, size, colour in ((gap, (300, 20), RED), (second_left, (40, 30), BLUE)):
            for y in range(size[1]):
                for x in (0, size[0] - 1):
                    self.assertEqual(sheet.rgb(left + x, gap + label_h + y), colour[:3])
        # The labels: each the scaled letters of its own text, and nothing past its tile.
        first = inked(sheet, gap, gap, 300, label_h)
        second = inked(sheet, second_left, gap, 300, label_h)
        scale = pictures.LABEL_SCALE
        for ink, text in ((first, "1 SMOKE-ON"), (second, "2 END")):
            want = {(x * scale + dx, y * scale + dy) for x, y in label_font.ink_pixels(text)
                    for dx in range(scale) for dy in range(scale)}
            self.assertEqual(ink, want, text)
        self.assertEqual(inked(sheet, gap + 300, gap, gap, label_h), set())

    def test_a_long_label_is_cut_at_its_tile(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "a.png")
            write_png(path, plain(30, 10, RED))
            pictures.contact_sheet([(path, "radios-tuned"), (path, "end")],
                                   os.path.join(folder, "sheet.png"), shrink=False)
            sheet = read_png(os.path.join(folder, "sheet.png"))
        label_h = label_font.HEIGHT * pictures.LABEL_SCALE + pictures.LABEL_GAP
        self.assertTrue(inked(sheet, 12, 12, 30, label_h))
        self.assertEqual(inked(sheet, 42, 12, 12, label_h), set())

    def test_a_moment_the_font_cannot_write_is_refused(self):
        with self.assertRaises(ValueError):
            list(label_font.ink_pixels(pictures.label_text(1, "fuel\u2013dump")))  # an en dash


if __name__ == "__main__":
    unittest.main()
