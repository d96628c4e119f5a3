"""The names of the gauges a built gauge module lists in its exported Linkage, read from the
module's PE image (tools/pylib/pe_file.py): the gauge header pointers from Linkage +24 until
a null one, each header's name pointer at +4, each name a zero-ended Windows-1252 text."""

LINKAGE_GAUGES_OFFSET = 24
HEADER_NAME_OFFSET = 4
MAX_GAUGES = 16


class GaugeNamesError(Exception):
    pass


def gauge_names(pe, linkage):
    """The names (bytes) of the gauges of the module whose Linkage is at the RVA linkage."""
    names = []
    for i in range(MAX_GAUGES):
        header = pe.u32_at(linkage + LINKAGE_GAUGES_OFFSET + 4 * i)
        if header == 0:
            return names
        name = pe.u32_at(pe.rva_of_address(header) + HEADER_NAME_OFFSET)
        names.append(pe.string_at(pe.rva_of_address(name)) if name else b"")
    raise GaugeNamesError("Linkage lists more than %d gauges" % MAX_GAUGES)
