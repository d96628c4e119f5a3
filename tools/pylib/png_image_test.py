"""The PNG reader on pictures built here byte by byte, one row per filter."""

import os
import struct
import tempfile
import unittest
import zlib

from tools.pylib.png_image import Picture, decode_png, read_png, write_png


def png(width, height, rows, colour=2, depth=8, interlace=0):
    """A PNG file of the given filtered rows: (filter, bytes) each."""
    def chunk(kind, body):
        check = struct.pack(">I", zlib.crc32(kind + body))
        return struct.pack(">I", len(body)) + kind + body + check

    raw = b"".join(bytes([kind]) + bytes(line) for kind, line in rows)
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


# Two RGB pixels a row. The Paeth row's second pixel takes its predictor from above, from the
# corner (a tie of left and above) and from the left.
FILTERED_ROWS = [(0, [10, 20, 30, 40, 50, 60]), (1, [5, 5, 5, 250, 1, 2]),
                 (2, [1, 2, 3, 1, 250, 0]), (3, [100, 100, 100, 3, 3, 3]),
                 (4, [7, 49, 200, 9, 1, 130])]
PIXELS = [[(10, 20, 30), (40, 50, 60)], [(5, 5, 5), (255, 6, 7)], [(6, 7, 8), (0, 0, 7)],
          [(103, 103, 104), (54, 54, 58)], [(110, 152, 48), (63, 104, 178)]]


class PngImageTest(unittest.TestCase):
    def test_every_filter_is_undone(self):
        picture = decode_png(png(2, 5, FILTERED_ROWS))
        self.assertEqual((picture.width, picture.height), (2, 5))
        self.assertEqual([[picture.rgb(x, y) for x in range(2)] for y in range(5)], PIXELS)
        self.assertEqual(picture.rows[0], bytearray([10, 20, 30, 255, 40, 50, 60, 255]))

    def test_rgba_keeps_its_alpha_and_filters_by_four_bytes(self):
        picture = decode_png(png(2, 1, [(1, [1, 2, 3, 4, 1, 1, 1, 1])], colour=6))
        self.assertEqual(picture.rows[0], bytearray([1, 2, 3, 4, 2, 3, 4, 5]))

    def test_what_it_cannot_read_is_refused(self):
        good = png(2, 5, FILTERED_ROWS)
        for name, data in (
                ("no signature", b"GIF89a" + good[6:]),
                ("16-bit", png(1, 1, [(0, [0] * 6)], depth=16)),
                ("palette", png(1, 1, [(0, [0])], colour=3)),
                ("interlaced", png(1, 1, [(0, [0, 0, 0])], interlace=1)),
                ("unknown filter", png(1, 1, [(5, [0, 0, 0])])),
                ("rows missing", png(2, 6, FILTERED_ROWS)),
                ("no header", good[:8] + good[33:])):
            with self.subTest(name), self.assertRaises(ValueError):
                decode_png(data)

    def test_a_written_picture_reads_back(self):
        picture = Picture(2, 2, [bytearray(range(8)), bytearray(range(100, 108))])
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "sheet.png")
            write_png(path, picture)
            self.assertEqual(read_png(path), picture)


if __name__ == "__main__":
    unittest.main(verbosity=2)
