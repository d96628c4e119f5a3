"""The contact sheet of the panel pictures: PNG read and written with the standard library."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
BACKGROUND = (24, 24, 26, 255)


def _chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(SIGNATURE):
        raise ValueError(path + " is no PNG file")
    idat = b""
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(path + ": only 8-bit RGB or RGBA pictures are read")
        elif kind == b"IDAT":
            idat += body
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, corner)) & 0xFF
        previous = line
        if channels == 3:
            line = bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        rows.append(line)
    return width, height, rows


def write_png(path, width, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as file:
        file.write(SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0))
                   + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def halved(width, height, rows):
    """Every second pixel of every second row: a picture drawn at scale 2 back at scale 1."""
    kept = [bytearray(b"".join(bytes(row[x * 4:x * 4 + 4]) for x in range(0, width, 2)))
            for row in rows[::2]]
    return (width + 1) // 2, (height + 1) // 2, kept


def contact_sheet(paths, out_path, columns=2, gap=12, shrink=True):
    """The pictures in reading order on one sheet, columns wide."""
    pictures = [read_png(path) for path in paths]
    if shrink:
        pictures = [halved(*picture) for picture in pictures]
    tile_w = max(p[0] for p in pictures)
    tile_h = max(p[1] for p in pictures)
    count_rows = (len(pictures) + columns - 1) // columns
    width = columns * tile_w + (columns + 1) * gap
    height = count_rows * tile_h + (count_rows + 1) * gap
    sheet = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    for index, (w, h, rows) in enumerate(pictures):
        left = gap + (index % columns) * (tile_w + gap)
        top = gap + (index // columns) * (tile_h + gap)
        for y in range(h):
            sheet[top + y][left * 4:(left + w) * 4] = rows[y]
    write_png(out_path, width, sheet)
    return width, height
