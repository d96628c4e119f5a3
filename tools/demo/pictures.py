"""The contact sheet of the panel pictures."""

from pylib.png_image import Picture, read_png, write_png

BACKGROUND = (24, 24, 26, 255)


def halved(picture):
    """Every second pixel of every second row: a picture drawn at scale 2 back at scale 1."""
    kept = [bytearray(b"".join(bytes(row[x * 4:x * 4 + 4]) for x in range(0, picture.width, 2)))
            for row in picture.rows[::2]]
    return Picture((picture.width + 1) // 2, (picture.height + 1) // 2, kept)


def contact_sheet(paths, out_path, columns=2, gap=12, shrink=True):
    """The pictures in reading order on one sheet, columns wide."""
    pictures = [read_png(path) for path in paths]
    if shrink:
        pictures = [halved(picture) for picture in pictures]
    tile_w = max(p.width for p in pictures)
    tile_h = max(p.height for p in pictures)
    count_rows = (len(pictures) + columns - 1) // columns
    width = columns * tile_w + (columns + 1) * gap
    height = count_rows * tile_h + (count_rows + 1) * gap
    sheet = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    for index, picture in enumerate(pictures):
        left = gap + (index % columns) * (tile_w + gap)
        top = gap + (index // columns) * (tile_h + gap)
        for y in range(picture.height):
            sheet[top + y][left * 4:(left + picture.width) * 4] = picture.rows[y]
    write_png(out_path, Picture(width, height, sheet))
    return width, height
