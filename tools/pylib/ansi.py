"""The kit's texts: script lines, offsets, settings and flight files carry Windows-1252 bytes."""


def as_ansi(text):
    return text.encode("cp1252")
