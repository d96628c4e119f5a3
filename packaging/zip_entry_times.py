#!/usr/bin/env python3
"""zip_entry_times.py ZIP: gives every entry's access and change times the entry's
modification time, in place.

The ZIP writer stores the staged files' change times in each entry's extended time field,
and no one can set a file's change time; the modification time is the one the kit fixes
(normalize_kit.cmake). Only those fields change: names, data and checksums stay."""

import struct
import sys

LOCAL_HEADER = b"PK\x03\x04"
CENTRAL_HEADER = b"PK\x01\x02"
END_OF_CENTRAL_DIRECTORY = b"PK\x05\x06"
EXTENDED_TIME = 0x5455


def even_times(data, start, size):
    """Sets the access and change times in the extra fields data[start:start+size]."""
    end = start + size
    while start + 4 <= end:
        kind, length = struct.unpack_from("<HH", data, start)
        body = start + 4
        if body + length > end:
            raise SystemExit("zip_entry_times: a broken extra field")
        if kind == EXTENDED_TIME and length >= 5:
            flags = data[body]
            if flags & 1:
                modified = data[body + 1:body + 5]
                times = (length - 1) // 4
                for i in range(1, times):
                    data[body + 1 + 4 * i:body + 5 + 4 * i] = modified
        start = body + length


def main(path):
    with open(path, "rb") as archive:
        data = bytearray(archive.read())
    end = data.rfind(END_OF_CENTRAL_DIRECTORY)
    if end < 0:
        raise SystemExit("zip_entry_times: %s is no ZIP" % path)
    entries, directory_size, directory = struct.unpack_from("<HII", data, end + 10)
    at = directory
    for _ in range(entries):
        if data[at:at + 4] != CENTRAL_HEADER:
            raise SystemExit("zip_entry_times: a broken central directory")
        name_size, extra_size, comment_size = struct.unpack_from("<HHH", data, at + 28)
        local = struct.unpack_from("<I", data, at + 42)[0]
        even_times(data, at + 46 + name_size, extra_size)
        if data[local:local + 4] != LOCAL_HEADER:
            raise SystemExit("zip_entry_times: a broken local header")
        local_name, local_extra = struct.unpack_from("<HH", data, local + 26)
        even_times(data, local + 30 + local_name, local_extra)
        at += 46 + name_size + extra_size + comment_size
    with open(path, "wb") as archive:
        archive.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
