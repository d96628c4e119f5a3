"""check_kit.py ZIP GAUGES_LIST MORSE_FOLDER
   check_kit.py --setup SETUP_EXE

Checks the kit's ZIP as users unpack it:
- its layout: README.txt, MerrowZevFT/ with the program, its settings, the sample companion
  file, the install guides and every Morse sound file of MORSE_FOLDER, Gauges/ with exactly
  the modules of GAUGES_LIST (the build's list: NAME|FILE|EXPORT_DIRECTORY_NAME|TYPE:ID,...
  lines);
- its names: each stored in the OEM code page cp850 without the UTF-8 flag, reading the same
  in cp437, and, outside ASCII, with a Unicode path extra field (version 1, the CRC-32 of the
  stored name, the UTF-8 name) in both headers that agrees with it;
- the texts: Windows-1252 (or ASCII), every line ended by CR LF; the sample companion file
  as the program reads it; each panel configuration line of the install guides naming a
  module of the ZIP and one of its gauges;
- every PE file: 32-bit, no time stamps, Windows XP (5.01) allowed by its version fields,
  imports from system DLLs only, each imported name in xp_imports.txt;
- every module: exports exactly Linkage and ImportTable, undecorated; its export directory's
  name and its gauge names (read through Linkage from the gauge headers) as kit_modules.txt
  says, in Windows-1252; the resources of its resource list.
With --setup, checks the setup program as every PE file of the kit; its installer stub may
also import the functions of xp_imports_setup.txt.
Prints each fault and exits 1 when there is one."""

import os
import re
import struct
import sys
import zipfile
import zlib

from tools.pylib import gauge_names, panel_lines, pe_file

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCE_TYPES = {"BITMAP": 2}
# The runtimes a static build must not need beside it.
FORBIDDEN_DLL = re.compile(r"^(libgcc|libstdc\+\+|libwinpthread|libssp|libatomic|libgomp)",
                           re.IGNORECASE)
# The linkage record: module id, two routines, three reserved words, then the gauge headers.
OEM_CODE_PAGE = "cp850"
UTF8_FLAG = 0x0800
UNICODE_PATH = 0x7075
LOCAL_HEADER = b"PK\x03\x04"
COMPANION_FIELDS = 6
COMPANION_TIME = re.compile(rb"^[0-9]{2}:[0-9]{2}$")
GUIDES = ("MerrowZevFT/INSTALL-en.txt", "MerrowZevFT/INSTALL-de.txt")


def unicode_paths(extra):
    """The bodies of the Unicode path fields of an extra field block."""
    bodies = []
    at = 0
    while at + 4 <= len(extra):
        kind, length = struct.unpack_from("<HH", extra, at)
        if kind == UNICODE_PATH:
            bodies.append(extra[at + 4:at + 4 + length])
        at += 4 + length
    return bodies


def stored_name(info):
    """The name's bytes as the ZIP holds them (zipfile decodes unflagged names as cp437)."""
    return info.orig_filename.encode("utf-8" if info.flag_bits & UTF8_FLAG else "cp437")


def local_extra(archive_bytes, info):
    at = info.header_offset
    if archive_bytes[at:at + 4] != LOCAL_HEADER:
        return None
    name_size, extra_size = struct.unpack_from("<HH", archive_bytes, at + 26)
    return archive_bytes[at + 30 + name_size:at + 30 + name_size + extra_size]


def kit_names(gauge_names, morse_folder):
    """Every file the ZIP must hold, as a reader shows it."""
    wanted = {"README.txt", "MerrowZevFT/MerrowZevFT.exe", "MerrowZevFT/MerrowZevFT.ini",
              "MerrowZevFT/INSTALL-en.txt", "MerrowZevFT/INSTALL-de.txt",
              "MerrowZevFT/Sortie.csv"}
    wanted |= {"MerrowZevFT/" + sound for sound in os.listdir(morse_folder)
               if sound.lower().endswith(".wav")}
    wanted |= {"Gauges/%s.gau" % name for name in gauge_names}
    return wanted


def read_gauge_list(path):
    """The build's list of modules: each name with its resources."""
    built = {}
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            if not line.strip():
                continue
            name, _, _, resources = line.rstrip("\n").split("|")
            built[name] = [(kind, int(number)) for kind, number in
                           (item.split(":") for item in resources.split(",") if item)]
    return built


def read_table(path, columns):
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = re.split(r"\t+| {2,}", line.strip())
            if len(fields) != columns:
                raise SystemExit("%s:%d: %d fields, not %d" % (path, number, len(fields), columns))
            rows.append(fields)
    return rows


class Checker:
    def __init__(self):
        self.faults = []

    def fault(self, where, text):
        self.faults.append("%s: %s" % (where, text))

    def check_text(self, where, data):
        try:
            data.decode("ascii")
        except UnicodeDecodeError:
            try:
                data.decode("utf-8")
                self.fault(where, "is UTF-8, not Windows-1252")
            except UnicodeDecodeError:
                pass
            try:
                data.decode("cp1252")
            except UnicodeDecodeError as error:
                self.fault(where, "is not Windows-1252: %s" % error)
        lines = data.split(b"\n")
        if lines[-1] != b"":
            self.fault(where, "does not end with a line end")
        if any(not line.endswith(b"\r") for line in lines[:-1]) or b"\r" in data.replace(b"\r\n", b""):
            self.fault(where, "has line ends other than CR LF")

    def check_name(self, info, archive_bytes):
        """The entry's name as a reader shows it, after checking how it is stored."""
        where = info.orig_filename
        raw = stored_name(info)
        if info.flag_bits & UTF8_FLAG:
            self.fault(where, "is stored with the UTF-8 flag, which Windows XP's extractor "
                       "does not read")
            return info.orig_filename
        oem = raw.decode(OEM_CODE_PAGE)
        if raw.decode("cp437") != oem:
            self.fault(oem, "reads otherwise in cp437 than in cp850")
        headers = (("central", info.extra), ("local", local_extra(archive_bytes, info)))
        for header, extra in headers:
            if extra is None:
                self.fault(oem, "has a broken local header")
                continue
            fields = unicode_paths(extra)
            if raw.isascii():
                if fields:
                    self.fault(oem, "has a Unicode path field in its %s header, though plain "
                               "ASCII" % header)
                continue
            if len(fields) != 1:
                self.fault(oem, "has %d Unicode path fields in its %s header, not 1"
                           % (len(fields), header))
                continue
            field = fields[0]
            if len(field) < 5 or field[0] != 1:
                self.fault(oem, "has a Unicode path field of another version in its %s header"
                           % header)
                continue
            if struct.unpack_from("<I", field, 1)[0] != zlib.crc32(raw):
                self.fault(oem, "has a Unicode path field in its %s header whose CRC-32 is "
                           "not that of the stored name" % header)
            try:
                unicode_name = field[5:].decode("utf-8")
            except UnicodeDecodeError:
                self.fault(oem, "has a Unicode path field that is not UTF-8")
                continue
            if unicode_name != oem:
                self.fault(oem, "has the Unicode path %r in its %s header, another name"
                           % (unicode_name, header))
        return oem

    def check_companion_file(self, where, data):
        lines = data.split(b"\r\n")[:-1]
        if len(lines) < 2:
            self.fault(where, "holds no report below its heading")
        for number, line in enumerate(lines[1:], 2):
            fields = line.split(b";")
            if len(fields) < COMPANION_FIELDS:
                self.fault(where, "line %d has %d fields, not %d"
                           % (number, len(fields), COMPANION_FIELDS))
            elif not COMPANION_TIME.match(fields[1]):
                self.fault(where, "line %d is due at %r, not at a time hh:mm"
                           % (number, fields[1].decode("cp1252")))

    def check_panel_lines(self, where, data, expected_modules):
        seen = set()
        for line in data.split(b"\r\n"):
            if not panel_lines.GAUGE_KEY.match(line):
                continue
            parsed = panel_lines.parse(line)
            if parsed is None:
                self.fault(where, "panel line %r is not %s"
                           % (line.decode("cp1252"), panel_lines.GRAMMAR))
                continue
            module, gauge = parsed.module, parsed.gauge
            seen.add(module)
            if module not in expected_modules:
                self.fault(where, "panel line names the module %s, which the kit lacks" % module)
            elif gauge not in expected_modules[module]["gauges"]:
                self.fault(where, "panel line names the gauge %r, which %s lacks"
                           % (gauge, module))
        for module in sorted(set(expected_modules) - seen):
            self.fault(where, "has no panel line for %s" % module)

    def check_pe(self, where, data, allowed, module=None):
        try:
            pe = pe_file.PeFile(data)
            self._check_pe(where, pe, allowed, module)
        except pe_file.PeError as error:
            self.fault(where, "unreadable PE file: %s" % error)

    def _check_pe(self, where, pe, allowed, module):
        if pe.machine != pe_file.MACHINE_I386 or not pe.characteristics & pe_file.CHARACTERISTIC_32BIT:
            self.fault(where, "is not a 32-bit x86 file (machine 0x%x)" % pe.machine)
        if pe.timestamp != 0:
            self.fault(where, "carries the time stamp 0x%x" % pe.timestamp)
        for field, version in (("operating system", pe.os_version),
                               ("subsystem", pe.subsystem_version)):
            if version != (5, 1):
                self.fault(where, "asks for %s version %d.%02d, not 5.01 (Windows XP)"
                           % ((field,) + version))
        for dll, names in sorted(pe.imports().items()):
            if FORBIDDEN_DLL.match(dll):
                self.fault(where, "needs the runtime DLL %s" % dll)
                continue
            for name in names:
                if (dll.lower(), name) not in allowed:
                    self.fault(where, "imports %s!%s, which xp_imports.txt does not list"
                               % (dll, name))
        exports = pe.exports()
        if module is None:
            return
        if exports is None:
            self.fault(where, "exports nothing")
            return
        directory_name, exported, stamp = exports
        if sorted(exported) != ["ImportTable", "Linkage"]:
            self.fault(where, "exports %s, not exactly Linkage and ImportTable" % sorted(exported))
        if stamp != 0:
            self.fault(where, "export directory carries the time stamp 0x%x" % stamp)
        expected_directory = module["directory"]
        if expected_directory != "-" and directory_name != expected_directory.encode("cp1252"):
            self.fault(where, "export directory names %r, not %r"
                       % (directory_name.decode("cp1252", "replace"), expected_directory))
        if "Linkage" in exported:
            try:
                names = gauge_names.gauge_names(pe, exported["Linkage"])
            except gauge_names.GaugeNamesError as error:
                self.fault(where, str(error))
                names = []
            expected = [name.encode("cp1252") for name in module["gauges"]]
            if names != expected:
                self.fault(where, "gauge headers name %r, not %r (Windows-1252)"
                           % (names, expected))
        resources, stamps = pe.resources()
        if any(stamps):
            self.fault(where, "resource directory carries a time stamp")
        for kind, number in module["resources"]:
            if (RESOURCE_TYPES.get(kind, kind), number) not in resources:
                self.fault(where, "holds no %s resource %d" % (kind, number))


def read_imports(name):
    allowed = {}
    for entry, version in read_table(os.path.join(HERE, name), 2):
        dll, _, function = entry.partition("!")
        allowed[(dll.lower(), function)] = version
    return allowed


def report(checker, what):
    for fault in checker.faults:
        print("check_kit: " + fault)
    if checker.faults:
        return 1
    print("check_kit: %s: ok" % what)
    return 0


def check_setup(setup_path):
    allowed = read_imports("xp_imports.txt")
    allowed.update(read_imports("xp_imports_setup.txt"))
    checker = Checker()
    with open(setup_path, "rb") as setup:
        checker.check_pe(os.path.basename(setup_path), setup.read(), allowed)
    return report(checker, os.path.basename(setup_path))


def main(argv):
    if len(argv) == 3 and argv[1] == "--setup":
        return check_setup(argv[2])
    if len(argv) != 4:
        raise SystemExit(__doc__)
    zip_path, gauges_path, morse_folder = argv[1:]
    allowed = read_imports("xp_imports.txt")
    expected_modules = {}
    for deliverable, directory, gauges in read_table(os.path.join(HERE, "kit_modules.txt"), 3):
        expected_modules[deliverable] = {"directory": directory, "gauges": gauges.split("|")}

    built = read_gauge_list(gauges_path)

    checker = Checker()
    with open(zip_path, "rb") as archive:
        archive_bytes = archive.read()
    with zipfile.ZipFile(zip_path) as kit:
        infos = kit.infolist()
        names = [checker.check_name(info, archive_bytes) for info in infos]
        entries = {name: info for name, info in zip(names, infos) if not info.is_dir()}
        wanted = kit_names(built, morse_folder)
        for missing in sorted(wanted - set(entries)):
            checker.fault(missing, "is missing from the ZIP")
        for extra in sorted(set(entries) - wanted):
            checker.fault(extra, "is in the ZIP but no part of the kit")
        if names != sorted(names):
            checker.fault(zip_path, "entries are not sorted")
        for name in sorted(wanted & set(entries)):
            data = kit.read(entries[name])
            if name.endswith((".txt", ".ini", ".csv")):
                checker.check_text(name, data)
            if name.endswith(".csv"):
                checker.check_companion_file(name, data)
            elif name in GUIDES:
                checker.check_panel_lines(name, data, expected_modules)
            elif name.endswith(".exe"):
                checker.check_pe(name, data, allowed)
            elif name.endswith(".gau"):
                deliverable = name[len("Gauges/"):-len(".gau")]
                if deliverable not in expected_modules:
                    checker.fault(name, "has no line in kit_modules.txt")
                    continue
                module = dict(expected_modules[deliverable], resources=built[deliverable])
                checker.check_pe(name, data, allowed, module)
    for deliverable in sorted(set(expected_modules) - set(built)):
        print("check_kit: %s is not built yet" % deliverable)
    return report(checker, "%s (%d modules)" % (os.path.basename(zip_path), len(built)))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
