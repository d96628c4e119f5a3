#!/usr/bin/env python3
"""zip_oem_names.py ZIP: stores every entry name of the ZIP so that old and new extractors
read it, in place.

Windows XP's built-in extractor ignores the UTF-8 flag and reads a name in the OEM code page,
so each name becomes its cp850 bytes, the OEM code page of Western European Windows; its
letters outside ASCII (Ä Ö Ü ß) have the same bytes in cp437, that of US English Windows.
A name outside ASCII also gets the Unicode path extra field (version 1, the CRC-32 of the
OEM name, the UTF-8 name), which today's extractors prefer. The UTF-8 flag is cleared.
Each entry's checksum and sizes move from its data descriptor into its local header (Info-ZIP's
unzip refuses a Unicode path field in a header whose sizes follow the data). Data, checksums
and times stay; the entries keep their order."""

import struct
import sys
import zlib

OEM_CODE_PAGE = "cp850"
LOCAL_HEADER = b"PK\x03\x04"
CENTRAL_HEADER = b"PK\x01\x02"
END_OF_CENTRAL_DIRECTORY = b"PK\x05\x06"
ZIP64_END_LOCATOR = b"PK\x06\x07"
UTF8_FLAG = 0x0800
DATA_DESCRIPTOR_FLAG = 0x0008
UNICODE_PATH = 0x7075
UNICODE_PATH_VERSION = 1
LOCAL_HEADER_SIZE = 30
CENTRAL_HEADER_SIZE = 46


class ZipNameError(Exception):
    pass


def extra_fields(extra):
    """The (kind, body) pairs of an extra field block."""
    fields = []
    at = 0
    while at + 4 <= len(extra):
        kind, length = struct.unpack_from("<HH", extra, at)
        if at + 4 + length > len(extra):
            raise ZipNameError("a broken extra field")
        fields.append((kind, extra[at + 4:at + 4 + length]))
        at += 4 + length
    if at != len(extra):
        raise ZipNameError("a broken extra field")
    return fields


def unicode_path_field(oem_name, utf8_name):
    body = struct.pack("<BI", UNICODE_PATH_VERSION, zlib.crc32(oem_name)) + utf8_name
    return struct.pack("<HH", UNICODE_PATH, len(body)) + body


def stored_name(raw, flags):
    """The entry's name as text: UTF-8 when flagged, else it must be plain ASCII."""
    try:
        return raw.decode("utf-8" if flags & UTF8_FLAG else "ascii")
    except UnicodeDecodeError:
        raise ZipNameError("the name %r is in no known encoding" % raw) from None


def renamed(raw, flags, extra):
    """The OEM name, the flags without UTF-8 and the extra block with its Unicode path."""
    name = stored_name(raw, flags)
    try:
        oem = name.encode(OEM_CODE_PAGE)
    except UnicodeEncodeError:
        raise ZipNameError("%s has a letter outside %s" % (name, OEM_CODE_PAGE)) from None
    kept = b"".join(struct.pack("<HH", kind, len(body)) + body
                    for kind, body in extra_fields(extra) if kind != UNICODE_PATH)
    if not name.isascii():
        kept += unicode_path_field(oem, name.encode("utf-8"))
    return oem, flags & ~(UTF8_FLAG | DATA_DESCRIPTOR_FLAG), kept


def rewrite(data):
    end = data.rfind(END_OF_CENTRAL_DIRECTORY)
    if end < 0:
        raise ZipNameError("no ZIP")
    if data.rfind(ZIP64_END_LOCATOR, 0, end) >= 0:
        raise ZipNameError("a ZIP64 archive, which the kit never needs")
    entries, directory_size, directory = struct.unpack_from("<HII", data, end + 10)
    central = []
    at = directory
    for _ in range(entries):
        if data[at:at + 4] != CENTRAL_HEADER:
            raise ZipNameError("a broken central directory")
        name_size, extra_size, comment_size = struct.unpack_from("<HHH", data, at + 28)
        size = CENTRAL_HEADER_SIZE + name_size + extra_size + comment_size
        central.append(data[at:at + size])
        at += size

    out = bytearray()
    directory_out = bytearray()
    for record in central:
        flags = struct.unpack_from("<H", record, 8)[0]
        name_size, extra_size, comment_size = struct.unpack_from("<HHH", record, 28)
        local = struct.unpack_from("<I", record, 42)[0]
        raw = record[CENTRAL_HEADER_SIZE:CENTRAL_HEADER_SIZE + name_size]
        extra = record[CENTRAL_HEADER_SIZE + name_size:CENTRAL_HEADER_SIZE + name_size + extra_size]
        comment = record[CENTRAL_HEADER_SIZE + name_size + extra_size:]
        oem, new_flags, new_extra = renamed(raw, flags, extra)

        if data[local:local + 4] != LOCAL_HEADER:
            raise ZipNameError("a broken local header")
        local_flags = struct.unpack_from("<H", data, local + 6)[0]
        local_name_size, local_extra_size = struct.unpack_from("<HH", data, local + 26)
        local_raw = data[local + LOCAL_HEADER_SIZE:local + LOCAL_HEADER_SIZE + local_name_size]
        if local_raw != raw:
            raise ZipNameError("%r: local and central names differ" % raw)
        body_start = local + LOCAL_HEADER_SIZE + local_name_size + local_extra_size
        local_extra = data[local + LOCAL_HEADER_SIZE + local_name_size:body_start]
        _, new_local_flags, new_local_extra = renamed(local_raw, local_flags, local_extra)

        crc, compressed_size, size = struct.unpack_from("<III", record, 16)
        header = bytearray(data[local:local + LOCAL_HEADER_SIZE])
        struct.pack_into("<H", header, 6, new_local_flags)
        struct.pack_into("<III", header, 14, crc, compressed_size, size)
        struct.pack_into("<HH", header, 26, len(oem), len(new_local_extra))
        new_offset = len(out)
        out += header + oem + new_local_extra + data[body_start:body_start + compressed_size]

        fixed = bytearray(record[:CENTRAL_HEADER_SIZE])
        struct.pack_into("<H", fixed, 8, new_flags)
        struct.pack_into("<HH", fixed, 28, len(oem), len(new_extra))
        struct.pack_into("<I", fixed, 42, new_offset)
        directory_out += fixed + oem + new_extra + comment

    trailer = bytearray(data[end:])
    struct.pack_into("<II", trailer, 12, len(directory_out), len(out))
    return bytes(out + directory_out + trailer)


def main(path):
    with open(path, "rb") as archive:
        data = archive.read()
    try:
        result = rewrite(data)
    except ZipNameError as error:
        raise SystemExit("zip_oem_names: %s: %s" % (path, error)) from None
    with open(path, "wb") as archive:
        archive.write(result)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
