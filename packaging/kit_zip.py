"""kit_zip.py STAGE ZIP: writes the kit's ZIP from its staged folder in one pass.

STAGE is the kit as its install component lays it out, its times and permissions already
fixed (normalize_kit.cmake). Every folder and file of it becomes an entry, sorted by name,
with the file's modification time (as UTC) and permissions; the files are deflated.

Windows XP's built-in extractor ignores the UTF-8 flag and reads a name in the OEM code page,
so each name is stored as its cp850 bytes, the OEM code page of Western European Windows, whose
letters outside ASCII (Ä Ö Ü ß) have the same bytes in cp437, that of US English Windows. A
name outside ASCII also carries the Unicode path extra field (version 1, the CRC-32 of the OEM
name, the UTF-8 name), which today's extractors prefer. Each entry's sizes and checksum stand
in its local header (Info-ZIP's unzip refuses a Unicode path field in a header whose sizes
follow the data)."""

import dataclasses
import os
import stat
import struct
import sys
import time
import zipfile
import zlib

OEM_CODE_PAGE = "cp850"
UTF8_FLAG = 0x0800
UNIX_SYSTEM = 3
UNICODE_PATH = 0x7075
UNICODE_PATH_VERSION = 1
EXTENDED_TIME = 0x5455
MSDOS_DIRECTORY = 0x10
EARLIEST_ZIP_TIME = 315532800  # 1980-01-01, the earliest an entry's DOS time holds


class KitZipError(Exception):
    pass


@dataclasses.dataclass(frozen=True)
class Entry:
    name: str  # with "/" between folders; a folder's name ends with "/"
    data: bytes
    mode: int  # permission bits
    mtime: int  # seconds since 1970, UTC

    @property
    def is_folder(self):
        return self.name.endswith("/")


def oem_name(name):
    try:
        return name.encode(OEM_CODE_PAGE)
    except UnicodeEncodeError:
        raise KitZipError("%s has a letter outside %s" % (name, OEM_CODE_PAGE)) from None


def unicode_path_field(oem, utf8_name):
    body = struct.pack("<BI", UNICODE_PATH_VERSION, zlib.crc32(oem)) + utf8_name
    return struct.pack("<HH", UNICODE_PATH, len(body)) + body


class _OemNamedInfo(zipfile.ZipInfo):
    """An entry whose name zipfile stores as its OEM bytes, without the UTF-8 flag, in both
    the local header and the central directory."""

    def _encodeFilenameFlags(self):
        return oem_name(self.filename), self.flag_bits & ~UTF8_FLAG


def entry_info(entry):
    if entry.mtime < EARLIEST_ZIP_TIME:
        raise KitZipError("%s is dated before 1980, which a ZIP entry cannot hold" % entry.name)
    info = _OemNamedInfo(entry.name, time.gmtime(entry.mtime)[:6])
    info.create_system = UNIX_SYSTEM
    if entry.is_folder:
        info.external_attr = (stat.S_IFDIR | entry.mode) << 16 | MSDOS_DIRECTORY
        info.compress_type = zipfile.ZIP_STORED
    else:
        info.external_attr = (stat.S_IFREG | entry.mode) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    extra = struct.pack("<HHBI", EXTENDED_TIME, 5, 1, entry.mtime)
    if not entry.name.isascii():
        extra += unicode_path_field(oem_name(entry.name), entry.name.encode("utf-8"))
    info.extra = extra
    return info


def write_zip(path, entries):
    """Writes the entries, sorted by name, to a new ZIP at path."""
    with open(path, "wb") as archive, zipfile.ZipFile(archive, "w", compresslevel=9) as zip_file:
        for entry in sorted(entries, key=lambda e: e.name):
            zip_file.writestr(entry_info(entry), entry.data)


def staged_entries(stage):
    """An entry for every folder and file below stage."""
    entries = []
    for folder, folders, files in os.walk(stage):
        folders.sort()
        relative = os.path.relpath(folder, stage).replace(os.sep, "/")
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            entry_name = name if relative == "." else relative + "/" + name
            if stat.S_ISDIR(info.st_mode):
                entries.append(Entry(entry_name + "/", b"", stat.S_IMODE(info.st_mode),
                                     int(info.st_mtime)))
            elif stat.S_ISREG(info.st_mode):
                with open(path, "rb") as staged:
                    entries.append(Entry(entry_name, staged.read(), stat.S_IMODE(info.st_mode),
                                         int(info.st_mtime)))
            else:
                raise KitZipError("%s is neither a folder nor a file" % path)
    return entries


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    stage, path = argv[1], argv[2]
    try:
        write_zip(path, staged_entries(stage))
    except (KitZipError, OSError) as error:
        if os.path.exists(path):
            os.remove(path)
        print("kit_zip: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
