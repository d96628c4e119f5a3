"""The walk over a small module image built here: a static root with one icon child, a
failure list and a mouse rectangle list. The image as built has no fault; each planted fault
must be named."""

import struct
import unittest

from tools.gaudump.image import ModuleImage, Region
from tools.gaudump.walk import dump, render

CODE, DATA, RODATA = 0x10001000, 0x10002000, 0x10003000
LINKAGE, IMPORTS, HEADER, ELEMENTS = DATA, DATA + 0x20, DATA + 0x40, DATA + 0x90
ROOT, CHILDREN, ICON, FAILURES, RECTS = (DATA + 0xA0, DATA + 0xF0, DATA + 0x100, DATA + 0x190,
                                         DATA + 0x1B0)
NAME = RODATA


def build(plant=None):
    data = bytearray(0x400)
    rodata = bytearray(0x100)
    struct.pack_into("<8I", data, LINKAGE - DATA, 0x13, CODE, CODE, 0, 0, 0, HEADER, 0)
    struct.pack_into("<I", data, IMPORTS - DATA, 0x0F)
    struct.pack_into("<3I7I2I", data, HEADER - DATA, 0x262, NAME, ELEMENTS,
                     *([CODE + 0x10] * 7), 0, 30)
    rodata[0:5] = b"Lamp\0"
    struct.pack_into("<2I", data, ELEMENTS - DATA, ROOT, 0)
    struct.pack_into("<2i", data, CHILDREN - DATA, ICON, 0)
    for address, kind, bitmap, flags, failures, children in (
            (ROOT, 0, 100, 0x4001, 0, CHILDREN), (ICON, 4, 200, 0x4003, FAILURES, 0)):
        struct.pack_into("<Ii", data, address - DATA, kind, bitmap)
        struct.pack_into("<I", data, address - DATA + 0x20, HEADER)
        struct.pack_into("<3I", data, address - DATA + 0x28, children, failures, flags)
    struct.pack_into("<i", data, ICON - DATA + 0x70, 1)
    struct.pack_into("<6i", data, FAILURES - DATA, 1, 3, 0, 0, 0, 0)
    rects = [(1, 0, 0, 0, 0, -1, 0xA000, 0, 0, 0, 0),
             (2, 10, 20, 30, 40, 5, 0, 0x20000000, 0, CODE + 0x20, 0),
             (3, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0), (0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0)]
    for i, rect in enumerate(rects):
        struct.pack_into("<IiiiiiIIIII", data, RECTS - DATA + 44 * i, *rect)
    if plant:
        plant(data, rodata)
    regions = [Region(".text", CODE, 0x1000, bytes(0x100), "code"),
               Region(".data", DATA, len(data), bytes(data), "data"),
               Region(".rdata", RODATA, len(rodata), bytes(rodata), "rodata")]
    return dump(ModuleImage(regions, {"Linkage": LINKAGE, "ImportTable": IMPORTS}, {100, 200}))


def word(address, value, signed=False):
    def plant(data, rodata):
        struct.pack_into("<i" if signed else "<I", data, address - DATA, value)
    return plant


def failures_read_only(data, rodata):
    rodata[0x40:0x58] = data[FAILURES - DATA:FAILURES - DATA + 0x18]
    struct.pack_into("<I", data, ICON - DATA + 0x2C, RODATA + 0x40)


class WalkTest(unittest.TestCase):
    def test_a_sound_module_has_no_fault_and_shows_its_records(self):
        result = build()
        self.assertEqual(result.faults, [])
        shown = {(line.record, line.field): line.value for line in result.lines}
        for key, value in {
                ("header", "name"): '"Lamp"',
                ("header", "size_x_mm"): "30",
                ("root", "children"): "-> root.children",
                ("root.children", "[0]"): "-> root.0",
                ("root.0", "type"): "4 icon",
                ("root.0", "frame_bitmaps"): "200 present",
                ("root.0", "failures"): "-> root.0.failures",
                ("root.0", "failure_list"): "[1:3]",
                ("root.0", "gauge_header"): "-> header",
                ("mouse_rects[1]", "cursor"): "5 hand",
                ("mouse_rects[1]", "function"): "code",
                ("mouse_rects[3]", "type"): "0 end"}.items():
            self.assertEqual(shown.get(key), value, key)
        self.assertIn("root.0                 +0x02c  failures               M   -> root.0.failures",
                      render(result))

    def test_each_planted_fault_is_named(self):
        cases = [
            (word(ICON + 0x24, ROOT), "root.0: +0x24 parent is the host's"),
            (word(HEADER + 0x38, 15), "header: +0x38 scale_y is the host's"),
            (word(ICON + 0x7C, DATA), "root.0: +0x7c icon_images is the host's"),
            (word(ICON + 0x04, 201), "root.0: bitmap 201 is not among"),
            (word(ELEMENTS + 4, ICON), "element_list: is not {root, 0}"),
            (word(ICON + 0x20, 0), "root.0: gauge_header does not point"),
            (word(ICON + 0x30, 0x80004003), "root.0: image_flags bit 31"),
            (word(ROOT + 0x38, 1), "root: +0x38 reserved must be 0"),
            (word(ICON + 0x58, DATA), "root.0: callback points to 0x10002000, which is no code"),
            (word(CHILDREN + 4, ROOT), "root.1: is already in the tree"),
            (word(ICON + 0x2C, ICON + 0x40), "root.0: overlaps root.0.failures"),
            (failures_read_only, "root.0.failures: lies in read-only memory"),
        ]
        for plant, fault in cases:
            with self.subTest(fault=fault):
                faults = build(plant).faults
                self.assertTrue(any(fault in found for found in faults), faults)

    def test_a_list_that_does_not_end_is_no_mouse_rectangle_list(self):
        result = build(word(RECTS + 3 * 44, 2))
        self.assertFalse(any(line.record.startswith("mouse_rects") for line in result.lines))


if __name__ == "__main__":
    unittest.main()
