"""PNG pictures read and written with the standard library: 8-bit RGB or RGBA, not interlaced,
as fsim, the renderer and Chromium write them."""

import struct
import zlib
from dataclasses import dataclass
from typing import List

SIGNATURE = b"\x89PNG\r\n\x1a\n"
COLOUR_RGB, COLOUR_RGBA = 2, 6
FILTER_NONE, FILTER_SUB, FILTER_UP, FILTER_AVERAGE, FILTER_PAETH = range(5)


@dataclass
class Picture:
    width: int
    height: int
    rows: List[bytearray]  # RGBA, 4 bytes a pixel

    def rgb(self, x, y):
        return tuple(self.rows[y][4 * x:4 * x + 3])


def _chunks(data):
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(kind, line, previous, channels):
    for i in range(len(line)):
        left = line[i - channels] if i >= channels else 0
        up = previous[i]
        corner = previous[i - channels] if i >= channels else 0
        if kind == FILTER_SUB:
            line[i] = (line[i] + left) & 0xFF
        elif kind == FILTER_UP:
            line[i] = (line[i] + up) & 0xFF
        elif kind == FILTER_AVERAGE:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == FILTER_PAETH:
            line[i] = (line[i] + _paeth(left, up, corner)) & 0xFF


def decode_png(data):
    """The Picture of a PNG file's bytes; ValueError for what it cannot read."""
    if not data.startswith(SIGNATURE):
        raise ValueError("no PNG signature")
    header, idat = None, b""
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (COLOUR_RGB, COLOUR_RGBA) or interlace:
        raise ValueError("only 8-bit RGB or RGBA pictures, not interlaced, are read")
    channels = 4 if colour == COLOUR_RGBA else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    if len(raw) < height * (stride + 1):
        raise ValueError("the picture data is shorter than its rows")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind > FILTER_PAETH:
            raise ValueError("row %d has the unknown filter %d" % (y, kind))
        _unfilter(kind, line, previous, channels)
        previous = line
        if channels == 3:
            line = bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        rows.append(line)
    return Picture(width, height, rows)


def read_png(path):
    with open(path, "rb") as file:
        data = file.read()
    try:
        return decode_png(data)
    except ValueError as error:
        raise ValueError("%s: %s" % (path, error)) from None


def write_png(path, picture):
    """An RGBA PNG of the picture, every row unfiltered."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in picture.rows)
    header = struct.pack(">IIBBBBB", picture.width, len(picture.rows), 8, COLOUR_RGBA, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                   + chunk(b"IEND", b""))
