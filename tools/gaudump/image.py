"""A loaded view of a 32-bit gauge module's file: its bytes at virtual addresses, what kind of
section an address lies in, its exports and its bitmap resources."""

from tools.pylib import pe_file

BITMAP_RESOURCE = 2


class DumpError(Exception):
    pass


class Region:
    """A stretch of the image: [start, start + size) with the first initialised_size bytes
    held in data, the rest zero. kind is "code", "data" (writable) or "rodata"."""

    def __init__(self, name, start, size, data, kind):
        self.name, self.start, self.size, self.data, self.kind = name, start, size, data, kind

    def holds(self, address, size=1):
        return self.start <= address and address + size <= self.start + self.size


class ModuleImage:
    """Regions, exports {name: address} and the numeric ids of the bitmap resources."""

    def __init__(self, regions, exports, bitmaps):
        self.regions, self.exports, self.bitmaps = regions, exports, bitmaps

    def region_of(self, address, size=1):
        for region in self.regions:
            if region.holds(address, size):
                return region
        return None

    def read(self, address, size):
        region = self.region_of(address, size)
        if region is None:
            raise DumpError("%d bytes at 0x%x lie in no section of the module" % (size, address))
        start = address - region.start
        held = region.data[start:start + size]
        return held + bytes(size - len(held))

    def kind_of(self, address):
        region = self.region_of(address)
        return region.kind if region else None


# The sections a module's records may lie in; the rest (imports, exports, resources,
# relocations, debugging data) hold none.
RECORD_SECTIONS = (".text", ".data", ".rdata", ".bss")


def load_pe(path):
    with open(path, "rb") as module:
        data = module.read()
    try:
        pe = pe_file.PeFile(data)
        exported = pe.exports()
        resources, _ = pe.resources()
    except pe_file.PeError as error:
        raise DumpError("%s: %s" % (path, error))
    if pe.machine != pe_file.MACHINE_I386:
        raise DumpError("%s: not a 32-bit x86 module" % path)
    regions = []
    for section in pe.sections:
        if section.name not in RECORD_SECTIONS:
            continue
        if section.characteristics & pe_file.SECTION_CODE:
            kind = "code"
        elif section.characteristics & pe_file.SECTION_WRITE:
            kind = "data"
        else:
            kind = "rodata"
        held = data[section.raw_pointer:section.raw_pointer + min(section.raw_size, section.size)]
        if section.characteristics & pe_file.SECTION_UNINITIALISED:
            held = b""
        regions.append(Region(section.name, pe.image_base + section.virtual_address,
                              section.size, held, kind))
    exports = {}
    if exported:
        exports = {name: pe.image_base + rva for name, rva in exported[1].items()}
    bitmaps = {key for kind, key in resources if kind == BITMAP_RESOURCE and isinstance(key, int)}
    return ModuleImage(regions, exports, bitmaps)
