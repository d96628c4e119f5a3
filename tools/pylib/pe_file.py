"""A small reader of 32-bit PE files: headers, imports, exports, resources and the bytes
behind a virtual address. Enough for the kit's checks; it trusts nothing in the file and
raises PeError on anything it cannot read."""

import collections
import struct


class PeError(Exception):
    pass


MACHINE_I386 = 0x014C
CHARACTERISTIC_32BIT = 0x0100
CHARACTERISTIC_DLL = 0x2000
OPTIONAL_MAGIC_PE32 = 0x010B

SECTION_CODE = 0x00000020
SECTION_UNINITIALISED = 0x00000080
SECTION_WRITE = 0x80000000

DIRECTORY_EXPORT = 0
DIRECTORY_IMPORT = 1
DIRECTORY_RESOURCE = 2
DIRECTORY_DELAY_IMPORT = 13


# A section: its virtual address and size (the larger of the virtual and the raw size), where
# its initialised bytes lie in the file and how many there are, and its characteristics.
Section = collections.namedtuple(
    "Section", "name virtual_address size raw_pointer raw_size characteristics")


class PeFile:
    def __init__(self, data):
        self.data = data
        if self._u16(0) != 0x5A4D:
            raise PeError("no MZ header")
        pe = self._u32(0x3C)
        if self._bytes(pe, 4) != b"PE\0\0":
            raise PeError("no PE signature")
        coff = pe + 4
        (self.machine, sections, self.timestamp, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", self._bytes(coff, 20))
        optional = coff + 20
        self.optional_magic = self._u16(optional)
        if self.optional_magic != OPTIONAL_MAGIC_PE32:
            raise PeError("optional header magic 0x%x is not PE32" % self.optional_magic)
        self.image_base = self._u32(optional + 28)
        (self.os_version, self.image_version, self.subsystem_version) = (
            struct.unpack_from("<HH", self._bytes(optional + 40, 4)),
            struct.unpack_from("<HH", self._bytes(optional + 44, 4)),
            struct.unpack_from("<HH", self._bytes(optional + 48, 4)))
        self.subsystem = self._u16(optional + 68)
        directory_count = self._u32(optional + 92)
        self.directories = []
        for i in range(min(directory_count, 16)):
            self.directories.append(struct.unpack_from("<II", self._bytes(optional + 96 + 8 * i, 8)))
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            raw = self._bytes(table + 40 * i, 40)
            name = raw[:8].rstrip(b"\0").decode("latin-1")
            virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", raw, 8)
            characteristics = struct.unpack_from("<I", raw, 36)[0]
            self.sections.append(Section(name, virtual_address, max(virtual_size, raw_size),
                                         raw_pointer, raw_size, characteristics))

    # Raw access.
    def _bytes(self, offset, size):
        if offset < 0 or size < 0 or offset + size > len(self.data):
            raise PeError("read of %d bytes at 0x%x is outside the file" % (size, offset))
        return self.data[offset:offset + size]

    def _u16(self, offset):
        return struct.unpack_from("<H", self._bytes(offset, 2))[0]

    def _u32(self, offset):
        return struct.unpack_from("<I", self._bytes(offset, 4))[0]

    def section_of(self, rva):
        for section in self.sections:
            if section.virtual_address <= rva < section.virtual_address + section.size:
                return section
        return None

    def offset_of(self, rva):
        section = self.section_of(rva)
        if section is None:
            raise PeError("RVA 0x%x is in no section" % rva)
        if rva - section.virtual_address >= section.raw_size:
            raise PeError("RVA 0x%x is in no initialised data" % rva)
        return section.raw_pointer + rva - section.virtual_address

    def at(self, rva, size):
        return self._bytes(self.offset_of(rva), size)

    def u32_at(self, rva):
        return struct.unpack("<I", self.at(rva, 4))[0]

    def string_at(self, rva, limit=4096):
        offset = self.offset_of(rva)
        end = self.data.find(b"\0", offset, offset + limit)
        if end < 0:
            raise PeError("no end of the text at RVA 0x%x" % rva)
        return self.data[offset:end]

    def rva_of_address(self, address):
        if address < self.image_base:
            raise PeError("address 0x%x is below the image base" % address)
        return address - self.image_base

    def directory(self, index):
        if index >= len(self.directories):
            return (0, 0)
        return self.directories[index]

    # Imports: {dll name: [function name or "#ordinal", ...]}, normal and delay-loaded.
    def imports(self):
        found = {}
        rva, size = self.directory(DIRECTORY_IMPORT)
        if rva:
            entry = rva
            while True:
                lookup, _, _, name, thunks = struct.unpack("<IIIII", self.at(entry, 20))
                if name == 0 and thunks == 0:
                    break
                dll = self.string_at(name).decode("latin-1")
                found.setdefault(dll, []).extend(self._thunk_names(lookup or thunks))
                entry += 20
        rva, size = self.directory(DIRECTORY_DELAY_IMPORT)
        if rva:
            entry = rva
            while True:
                fields = struct.unpack("<IIIIIIII", self.at(entry, 32))
                attributes, name, names = fields[0], fields[1], fields[4]
                if name == 0:
                    break
                if not attributes & 1:
                    raise PeError("delay-import entry with virtual addresses")
                dll = self.string_at(name).decode("latin-1")
                found.setdefault(dll, []).extend(self._thunk_names(names))
                entry += 32
        return found

    def _thunk_names(self, rva):
        names = []
        while True:
            thunk = self.u32_at(rva)
            if thunk == 0:
                return names
            if thunk & 0x80000000:
                names.append("#%d" % (thunk & 0xFFFF))
            else:
                names.append(self.string_at(thunk + 2).decode("latin-1"))
            rva += 4

    # Exports: (the directory's module name as bytes, {name: RVA}, time stamp), or None.
    def exports(self):
        rva, size = self.directory(DIRECTORY_EXPORT)
        if not rva:
            return None
        (_, timestamp, _, _, name, _, _, name_count, functions, names, ordinals) = struct.unpack(
            "<IIHHIIIIIII", self.at(rva, 40))
        exported = {}
        for i in range(name_count):
            export_name = self.string_at(self.u32_at(names + 4 * i)).decode("latin-1")
            ordinal = struct.unpack("<H", self.at(ordinals + 2 * i, 2))[0]
            exported[export_name] = self.u32_at(functions + 4 * ordinal)
        return self.string_at(name), exported, timestamp

    # Resources: ({(type, id)}, time stamps), a type or id being a number or a text.
    def resources(self):
        rva, size = self.directory(DIRECTORY_RESOURCE)
        found = set()
        stamps = []
        if not rva:
            return found, stamps

        def entries(directory):
            stamps.append(self.u32_at(directory + 4))
            named, numbered = struct.unpack("<HH", self.at(directory + 12, 4))
            for i in range(named + numbered):
                key, target = struct.unpack("<II", self.at(directory + 16 + 8 * i, 8))
                if key & 0x80000000:
                    text = rva + (key & 0x7FFFFFFF)
                    length = struct.unpack("<H", self.at(text, 2))[0]
                    key = self.at(text + 2, 2 * length).decode("utf-16-le")
                yield key, target

        for type_key, type_target in entries(rva):
            if not type_target & 0x80000000:
                raise PeError("resource type %r is no directory" % (type_key,))
            for id_key, _ in entries(rva + (type_target & 0x7FFFFFFF)):
                found.add((type_key, id_key))
        return found, stamps
