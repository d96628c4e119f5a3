"""stub_header.py EXE: marks the setup program's header, in place, as every PE file of the kit
is marked: no time stamp, and Windows XP (5.01) as the operating system and subsystem version
it asks for. makensis runs it on the header before it computes the installer's checksum."""

import struct
import sys

XP_VERSION = struct.pack("<HH", 5, 1)


def main(path):
    with open(path, "rb") as stub:
        data = bytearray(stub.read())
    if data[:2] != b"MZ":
        raise SystemExit("stub_header: %s has no MZ header" % path)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("stub_header: %s has no PE signature" % path)
    coff = pe + 4
    optional = coff + 20
    struct.pack_into("<I", data, coff + 4, 0)
    data[optional + 40:optional + 44] = XP_VERSION
    data[optional + 48:optional + 52] = XP_VERSION
    with open(path, "wb") as stub:
        stub.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
