"""gaudump_test.py GAUGES_FOLDER

Dumps each of the six built gauge modules in GAUGES_FOLDER and compares the dump with the
module's expected table (expected/<module>.txt and expected/common.txt: lines of record,
field and value as the dump prints them). Fails on a fault the dump finds (a host-owned
field the module filled, a pointer to nowhere, a missing bitmap, overlapping records), on an
expected field that is missing or differs, and on an element or mouse rectangle the table
does not name, or one it names that the module lacks."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
from tools.gaudump.image import DumpError, load_pe
from tools.gaudump.walk import dump

MODULES = ("Tankwise", "Zedra_adf", "ZedraQen_COM_RADIO", "kwo_smokelamp", "PMV_Vorn.tq",
           "BELDRA.Fernkompa\xdf2.Kursgeber")


def read_table(path):
    entries = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 2)
            if len(parts) != 3:
                raise SystemExit("%s:%d: not 'record field value'" % (path, number))
            entries.append(tuple(parts))
    return entries


def element_records(names):
    return {name for name in names if name == "root" or name.startswith("root.")}


def rect_records(names):
    return {name for name in names if name.startswith("mouse_rects")}


def differences(result, table):
    found = {}
    for line in result.lines:
        found.setdefault((line.record, line.field), []).append(line.value)
    problems = ["fault: " + fault for fault in result.faults]
    for record, field, value in table:
        values = found.get((record, field))
        if values is None:
            problems.append("%s %s: missing, expected %s" % (record, field, value))
        elif value not in values:
            problems.append("%s %s: %s, expected %s" % (record, field, " / ".join(values), value))
    typed_dump = {line.record for line in result.lines if line.field == "type"}
    typed_table = {record for record, field, _ in table if field == "type"}
    for kind, pick in (("element", element_records), ("mouse rectangle", rect_records)):
        for record in sorted(pick(typed_dump) - pick(typed_table)):
            problems.append("%s: a %s the table does not name" % (record, kind))
        for record in sorted(pick(typed_table) - pick(typed_dump)):
            problems.append("%s: the module has no such %s" % (record, kind))
    return problems


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = argv[0]
    common = read_table(os.path.join(HERE, "expected", "common.txt"))
    failed = 0
    for module in MODULES:
        path = os.path.join(folder, module + ".gau")
        try:
            result = dump(load_pe(path))
        except (DumpError, OSError) as error:
            print("FAIL %s: %s" % (module, error))
            failed += 1
            continue
        table = common + read_table(os.path.join(HERE, "expected", module + ".txt"))
        problems = differences(result, table)
        print("%s %s" % ("FAIL" if problems else "ok  ", module))
        for problem in problems:
            print("     " + problem)
        failed += bool(problems)
    print("%d of %d modules as expected" % (len(MODULES) - failed, len(MODULES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
