"""Walks a gauge module's records from its exported Linkage, as a 0x262 panel host reads them,
and finds its mouse rectangle lists in its data. The result is a list of lines (record, offset,
field, writer, value) and a list of faults: fields the host owns that the module filled,
pointers that lead nowhere, bitmaps the module does not carry, records that overlap."""

import struct

from tools.gaudump import records
from tools.gaudump.image import DumpError

MAX_CHILDREN = 64
MAX_FAILURES = 32
MAX_RECTS = 256
MAX_TEXT = 256


class Pointer:
    """A pointer field's target, named once every record is known."""

    def __init__(self, address):
        self.address = address


class Line:
    def __init__(self, record, offset, field, writer, value):
        self.record, self.offset, self.field, self.writer, self.value = (
            record, offset, field, writer, value)


class Dump:
    def __init__(self, image):
        self.image = image
        self.lines = []
        self.faults = []
        self.records = []  # (start, size, name)
        self.header = None
        self.visited = set()

    # Records and their names.
    def add_record(self, name, start, size, writable=False):
        self.records.append((start, size, name))
        kind = self.image.kind_of(start)
        if kind is None or self.image.region_of(start, size) is None:
            self.fault(name, "lies outside the module's sections")
        elif writable and kind != "data":
            self.fault(name, "lies in read-only memory, but the host writes it")

    def name_of(self, address):
        if address == 0:
            return "0"
        for start, size, name in self.records:
            if address == start:
                return "-> " + name
        for start, size, name in self.records:
            if start < address < start + size:
                return "-> %s+0x%x" % (name, address - start)
        return None

    def fault(self, record, text):
        self.faults.append("%s: %s" % (record, text))

    def emit(self, record, offset, field, writer, value):
        self.lines.append(Line(record, offset, field, writer, value))

    # Fields.
    def fields(self, record, base, layout, raw_offset=0):
        """Emits the fields of layout for the record at base; returns {name: raw value}."""
        values = {}
        for field in layout:
            address = base + field.offset
            if field.kind == "var":
                sub = self.fields(record, address, records.MODULE_VAR)
                for name, value in sub.items():
                    values[field.name + "." + name] = value
                self.lines[-len(records.MODULE_VAR):] = [
                    Line(line.record, line.offset + field.offset, field.name + "." + line.field,
                         line.writer, line.value)
                    for line in self.lines[-len(records.MODULE_VAR):]]
                continue
            raw, shown = self.field_value(record, field, address)
            values[field.name] = raw
            self.emit(record, field.offset, field.name, field.writer, shown)
            self.check_writer(record, field, address, raw)
        return values

    def field_value(self, record, field, address):
        kind = field.kind
        if kind.startswith("area:"):
            data = self.image.read(address, int(kind[5:]))
            return data, "0" if not any(data) else data.hex()
        if kind == "char32":
            data = self.image.read(address, 32)
            end = data.find(b"\0")
            if end < 0:
                self.fault(record, "%s has no zero byte in its 32 bytes" % field.name)
                end = 32
            return data, quoted(data[:end])
        if kind in ("u8",):
            value = self.image.read(address, 1)[0]
            return value, str(value)
        if kind in ("u16", "s16"):
            value = struct.unpack("<H" if kind == "u16" else "<h", self.image.read(address, 2))[0]
            return value, str(value)
        if kind == "f64":
            value = struct.unpack("<d", self.image.read(address, 8))[0]
            return self.image.read(address, 8), repr(value)
        if kind == "f32":
            value = struct.unpack("<f", self.image.read(address, 4))[0]
            return self.image.read(address, 4), repr(value)
        if kind == "point":
            x, y = struct.unpack("<ii", self.image.read(address, 8))
            return (x, y), "(%d, %d)" % (x, y)
        word = struct.unpack("<I", self.image.read(address, 4))[0]
        signed = struct.unpack("<i", self.image.read(address, 4))[0]
        if kind == "u32":
            return word, "0x%x" % word
        if kind == "s32":
            return signed, str(signed)
        if kind == "fn":
            if word == 0:
                return word, "0"
            if self.image.kind_of(word) != "code":
                self.fault(record, "%s points to 0x%x, which is no code" % (field.name, word))
                return word, "not code"
            return word, "code"
        if kind == "ptr":
            return word, Pointer(word)
        if kind == "text":
            return word, self.text_at(record, field.name, word)
        if kind == "element_kind":
            name = records.ELEMENT_KINDS.get(word, ("unknown",))[0]
            return word, "%d %s" % (word, name)
        if kind == "bitmap":
            return signed, self.bitmap(record, signed)
        if kind == "rect_type":
            return word, "%d %s" % (word, records.RECT_TYPES.get(word, "unknown"))
        if kind == "cursor":
            return signed, "%d %s" % (signed, records.CURSORS.get(signed, "unknown"))
        raise AssertionError("no kind " + kind)

    def check_writer(self, record, field, address, raw):
        zero = (not any(raw)) if isinstance(raw, bytes) else raw in (0, (0, 0))
        if field.writer == "H" and not zero:
            self.fault(record, "+0x%x %s is the host's, but the module set it" %
                       (field.offset, field.name))
        elif field.writer == "Z" and not zero:
            self.fault(record, "+0x%x %s must be 0" % (field.offset, field.name))

    def text_at(self, record, field, address):
        if address == 0:
            self.fault(record, "%s is null" % field)
            return "0"
        region = self.image.region_of(address)
        if region is None or region.kind == "code":
            self.fault(record, "%s points to no text" % field)
            return "0x%x" % address
        data = self.image.read(address, min(MAX_TEXT, region.start + region.size - address))
        end = data.find(b"\0")
        if end < 0:
            self.fault(record, "%s has no end" % field)
            end = len(data)
        self.add_record(record + "." + field, address, end + 1)
        return quoted(data[:end])

    def bitmap(self, record, resource_id):
        if resource_id == -1:
            return "-1"
        if resource_id in self.image.bitmaps:
            return "%d present" % resource_id
        self.fault(record, "bitmap %d is not among the module's resources" % resource_id)
        return "%d MISSING" % resource_id

    # The walk.
    def walk(self):
        linkage = self.image.exports.get("Linkage")
        imports = self.image.exports.get("ImportTable")
        if linkage is None or imports is None:
            raise DumpError("the module exports no Linkage or no ImportTable")
        self.add_record("linkage", linkage, records.LINKAGE_SIZE)
        values = self.fields("linkage", linkage, records.LINKAGE)
        self.expect("linkage", values["module_id"], records.LINKAGE_MODULE_ID, "module_id")
        self.add_record("import_table", imports, records.IMPORT_TABLE_SIZE, writable=True)
        values_import = self.fields("import_table", imports, records.IMPORT_TABLE)
        self.expect("import_table", values_import["id"], records.PANELS_IMPORT_ID, "id")
        if values["header"] == 0:
            self.fault("linkage", "no gauge header")
        else:
            self.walk_header(values["header"])
        self.find_mouse_rects()
        self.check_overlaps()
        for line in self.lines:
            if isinstance(line.value, Pointer):
                name = self.name_of(line.value.address)
                if name is None:
                    name = "-> 0x%x, no record" % line.value.address
                    if line.writer not in ("H", "Z"):  # those are faults already
                        self.fault(line.record, "%s points to 0x%x, where no record is" %
                                   (line.field, line.value.address))
                line.value = name
        return self

    def expect(self, record, value, wanted, field):
        if value != wanted:
            self.fault(record, "%s is 0x%x, not 0x%x" % (field, value, wanted))

    def walk_header(self, address):
        self.header = address
        self.add_record("header", address, records.GAUGE_HEADER_SIZE, writable=True)
        values = self.fields("header", address, records.GAUGE_HEADER)
        self.expect("header", values["version"], records.GAUGE_HEADER_VERSION, "version")
        element_list = values["element_list"]
        if element_list == 0:
            self.fault("header", "no element list")
            return
        self.add_record("element_list", element_list, 8)
        root, end = struct.unpack("<II", self.image.read(element_list, 8))
        self.emit("element_list", 0, "[0]", "M", Pointer(root))
        self.emit("element_list", 4, "[1]", "M", Pointer(end))
        if end != 0:
            self.fault("element_list", "is not {root, 0}")
        if root == 0:
            self.fault("element_list", "has no root")
        else:
            self.walk_element(root, "root")

    def walk_element(self, address, name):
        try:
            self.walk_element_at(address, name)
        except DumpError as error:
            self.fault(name, "cannot be read: %s" % error)

    def walk_element_at(self, address, name):
        if address in self.visited:
            self.fault(name, "is already in the tree")
            return
        self.visited.add(address)
        kind = struct.unpack("<I", self.image.read(address, 4))[0]
        kind_name, layout, room = records.ELEMENT_KINDS.get(kind, ("unknown", [], 0x3C))
        if kind_name == "unknown":
            self.fault(name, "has the unknown kind %d" % kind)
        self.add_record(name, address, room, writable=True)
        values = self.fields(name, address, records.ELEMENT_HEADER)
        self.fields(name, address, layout)
        if values["gauge_header"] != self.header:
            self.fault(name, "gauge_header does not point to the gauge header")
        # Whether an element is hidden is its state, which a module may keep in the flags.
        flags = values["image_flags"]
        self.emit(name, 0x30, "image_flags_unhidden", "-",
                  "0x%x" % (flags & ~records.IMAGE_FLAG_HIDDEN))
        self.emit(name, 0x30, "hidden", "-", "yes" if flags & records.IMAGE_FLAG_HIDDEN else "no")
        if values["image_flags"] & records.IMAGE_FLAG_DRAWN:
            self.fault(name, "image_flags bit 31 is the host's, but the module set it")
        if kind_name in ("static", "needle", "slider", "icon", "moving") and \
                values["resource_id"] == -1:
            self.fault(name, "has no bitmap")
        if kind_name == "string" and values["resource_id"] != -1:
            self.fault(name, "a string's resource id must be -1")
        self.derived_bitmaps(name, kind_name, address, values["resource_id"])
        if kind_name == "needle":
            callbacks = struct.unpack("<II", self.image.read(address + 0x58, 8))
            if all(callbacks):
                self.fault(name, "sets both needle callbacks")
        self.walk_failures(name, values["failures"])
        self.walk_children(name, values["children"])

    def derived_bitmaps(self, name, kind_name, address, resource_id):
        if resource_id == -1:
            return
        if kind_name == "moving":
            self.emit(name, 0x04, "window_bitmap", "-",
                      self.bitmap(name, resource_id + records.MOVING_WINDOW_ID_STEP))
        elif kind_name == "icon":
            count = struct.unpack("<i", self.image.read(address + 0x70, 4))[0]
            if count < 1 or count > 64:
                self.fault(name, "has %d frames" % count)
                return
            frames = [self.bitmap(name, resource_id + records.ICON_FRAME_ID_STEP * i)
                      for i in range(count)]
            self.emit(name, 0x04, "frame_bitmaps", "-", ", ".join(frames))

    def walk_failures(self, name, address):
        shown = []
        if address != 0:
            list_name = name + ".failures"
            if self.image.region_of(address, records.FAILURE_RECORD_SIZE) is None:
                self.fault(list_name, "lies outside the module's sections")
                return
            for i in range(MAX_FAILURES):
                entry = address + i * records.FAILURE_RECORD_SIZE
                values = self.fields("%s[%d]" % (list_name, i), entry, records.FAILURE_RECORD)
                if values["key"] == 0:
                    break
                shown.append("%d:%d" % (values["key"], values["action"]))
            else:
                self.fault(list_name, "has no closing record")
            self.add_record(list_name, address, (len(shown) + 1) * records.FAILURE_RECORD_SIZE,
                            writable=True)
        self.emit(name, 0x2C, "failure_list", "-", "[%s]" % ", ".join(shown))

    def walk_children(self, name, address):
        if address == 0:
            return
        list_name = name + ".children"
        children = []
        if self.image.region_of(address, 4) is None:
            self.fault(list_name, "lies outside the module's sections")
            return
        for i in range(MAX_CHILDREN):
            child = struct.unpack("<I", self.image.read(address + 4 * i, 4))[0]
            self.emit(list_name, 4 * i, "[%d]" % i, "M", Pointer(child))
            if child == 0:
                break
            children.append(child)
        else:
            self.fault(list_name, "has no closing 0")
        self.add_record(list_name, address, 4 * (len(children) + 1))
        for i, child in enumerate(children):
            self.walk_element(child, "%s.%d" % (name, i))

    # Mouse rectangles: no record points to them, so they are found by their shape.
    def find_mouse_rects(self):
        found = 0
        for region in self.image.regions:
            if region.kind == "code":
                continue
            address = region.start
            while address + records.MOUSE_RECT_SIZE <= region.start + region.size:
                count = self.rect_list_at(region, address)
                if count:
                    name = "mouse_rects" if found == 0 else "mouse_rects.%d" % found
                    found += 1
                    size = count * records.MOUSE_RECT_SIZE
                    self.add_record(name, address, size, writable=True)
                    for i in range(count):
                        self.fields("%s[%d]" % (name, i),
                                    address + i * records.MOUSE_RECT_SIZE, records.MOUSE_RECT)
                    address += size
                else:
                    address += 4

    def rect_list_at(self, region, address):
        """The number of rectangles of a well-formed list starting at address, else 0: a
        parent first, children only inside a parent, known cursors, code or no function,
        ended by an end record at the outer level."""
        depth = 0
        children = 0
        for i in range(MAX_RECTS):
            start = address + i * records.MOUSE_RECT_SIZE
            if not region.holds(start, records.MOUSE_RECT_SIZE):
                return 0
            fields = struct.unpack("<IiiiiiIIIII", self.image.read(start, records.MOUSE_RECT_SIZE))
            kind, cursor, function, api = fields[0], fields[5], fields[9], fields[10]
            if (i == 0 and kind != 1) or cursor not in records.CURSORS or api != 0:
                return 0
            if function != 0 and self.image.kind_of(function) != "code":
                return 0
            if kind == 1:
                depth += 1
            elif kind == 2:
                if depth == 0:
                    return 0
                children += 1
            elif kind == 3:
                if depth == 0:
                    return 0
                depth -= 1
            elif kind == 0:
                return i + 1 if depth == 0 and children else 0
            else:
                return 0
        return 0

    def check_overlaps(self):
        ordered = sorted(self.records)
        for (start, size, name), (next_start, _, next_name) in zip(ordered, ordered[1:]):
            if next_start < start + size:
                self.fault(name, "overlaps %s (0x%x bytes from its start)" %
                           (next_name, next_start - start))


def quoted(data):
    shown = []
    for byte in data:
        if byte == 0x22 or byte == 0x5C:
            shown.append("\\" + chr(byte))
        elif 0x20 <= byte < 0x7F:
            shown.append(chr(byte))
        else:
            shown.append("\\x%02x" % byte)
    return '"%s"' % "".join(shown)


def dump(image):
    return Dump(image).walk()


def render(result):
    out = []
    for line in result.lines:
        out.append("%-22s +0x%03x  %-22s %-2s  %s" % (
            line.record, line.offset, line.field, line.writer, line.value))
    for fault in result.faults:
        out.append("fault  " + fault)
    return "\n".join(out) + "\n"
