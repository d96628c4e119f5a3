"""Prints every record of built 32-bit gauge modules as a 0x262 panel host reads them, one
field a line (record, offset, field, who writes it, value), then the faults found: fields the
host owns that the module filled, pointers that lead nowhere, missing bitmaps, overlapping
records. Exits 1 when a module has a fault, 2 when one cannot be read.

usage: scripts/python tools.gaudump.gaudump MODULE.gau..."""

import os
import sys

from tools.gaudump.image import DumpError, load_pe
from tools.gaudump.walk import dump, render


def main(argv):
    if not argv or argv[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for path in argv:
        try:
            result = dump(load_pe(path))
        except DumpError as error:
            print("gaudump: %s: %s" % (path, error), file=sys.stderr)
            return 2
        sys.stdout.write("module %s\n" % os.path.basename(path))
        sys.stdout.write(render(result))
        if result.faults:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
