"""The contact sheet of the panel pictures, each under a label naming its moment."""

from tools.demo import label_font
from tools.pylib.png_image import Picture, read_png, write_png

BACKGROUND = (24, 24, 26, 255)
LABEL_INK = (220, 220, 214, 255)
LABEL_SCALE = 2
LABEL_GAP = 6  # between a label and its picture


def halved(picture):
    """Every second pixel of every second row: a picture drawn at scale 2 back at scale 1."""
    kept = [bytearray(b"".join(bytes(row[x * 4:x * 4 + 4]) for x in range(0, picture.width, 2)))
            for row in picture.rows[::2]]
    return Picture((picture.width + 1) // 2, (picture.height + 1) // 2, kept)


def label_text(number, moment):
    """The label over the picture: its number in the sortie and its moment, in capitals."""
    return "%d %s" % (number, moment.upper())


def draw_label(sheet, left, top, text, width):
    """The text in the label font, cut off where it would pass the width."""
    for x, y in label_font.ink_pixels(text):
        for dy in range(LABEL_SCALE):
            for dx in range(LABEL_SCALE):
                px = x * LABEL_SCALE + dx
                if px < width:
                    at = (left + px) * 4
                    sheet[top + y * LABEL_SCALE + dy][at:at + 4] = bytes(LABEL_INK)


def contact_sheet(renders, out_path, columns=2, gap=12, shrink=True):
    """The pictures in reading order on one sheet, columns wide, each under its label; renders
    are (path, moment) pairs."""
    pictures = [read_png(path) for path, _ in renders]
    if shrink:
        pictures = [halved(picture) for picture in pictures]
    label_h = label_font.HEIGHT * LABEL_SCALE + LABEL_GAP
    tile_w = max(p.width for p in pictures)
    tile_h = label_h + max(p.height for p in pictures)
    count_rows = (len(pictures) + columns - 1) // columns
    width = columns * tile_w + (columns + 1) * gap
    height = count_rows * tile_h + (count_rows + 1) * gap
    sheet = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    for index, (picture, (_, moment)) in enumerate(zip(pictures, renders)):
        left = gap + (index % columns) * (tile_w + gap)
        top = gap + (index // columns) * (tile_h + gap)
        draw_label(sheet, left, top, label_text(index + 1, moment), tile_w)
        for y in range(picture.height):
            sheet[top + label_h + y][left * 4:(left + picture.width) * 4] = picture.rows[y]
    write_png(out_path, Picture(width, height, sheet))
    return width, height
