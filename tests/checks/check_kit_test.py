"""check_kit_test.py ZIP GAUGES_LIST MORSE_FOLDER
   check_kit_test.py --setup SETUP_EXE

Proves check_kit.py on the built kit, or on the built setup program, and on copies of it with
one planted fault each, which it must name."""

import calendar
import os
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

from packaging import kit_zip

CHECK = [sys.executable, "-m", "tests.checks.check_kit"]


def replace_once(data, old, new):
    assert len(old) == len(new)
    at = data.find(old)
    if at < 0 or data.find(old, at + 1) >= 0:
        raise SystemExit("check_kit_test: %r is not in the file exactly once" % old)
    return data[:at] + new + data[at + len(old):]


def stamp_the_program(data):
    pe = int.from_bytes(data[0x3C:0x40], "little")
    return data[:pe + 8] + b"\x01\x00\x00\x00" + data[pe + 12:]


def unicode_path_of(name):
    """The Unicode path field of an entry name, as the kit stores it."""
    oem = name.encode("cp850")
    return kit_zip.unicode_path_field(oem, name.encode("utf-8"))


def replace_everywhere(data, old, new, count):
    if data.count(old) != count:
        raise SystemExit("check_kit_test: %r is not in the file %d times" % (old, count))
    return data.replace(old, new)


COURSE_GAUGE = "Gauges/BELDRA.Fernkompa\u00df2.Kursgeber.gau"
COURSE_FIELD = unicode_path_of(COURSE_GAUGE)
# The field's CRC-32 as the one of another name.
WRONG_CRC_FIELD = COURSE_FIELD[:5] + struct.pack("<I", zlib.crc32(b"other")) + COURSE_FIELD[9:]
OTHER_NAME_FIELD = COURSE_FIELD[:9] + COURSE_GAUGE.replace(
    "\u00df", "\u00e4").encode("utf-8")

# The build's list of modules instead of an entry: the fault is in what the check expects.
GAUGE_LIST = "(list of modules)"
# The whole ZIP as packed instead of an entry: the fault is in how names are stored.
ARCHIVE = "(the ZIP)"
# The ZIP copied entry by entry as zipfile writes it: UTF-8 names with the UTF-8 flag.
FLAGGED_NAMES = "(UTF-8 names)"

# (name, entry changed or None to drop it, change, expected fault text)
CASES = [
    ("time stamp", "MerrowZevFT/MerrowZevFT.exe", stamp_the_program, "carries the time stamp 0x1"),
    ("import outside the list", "MerrowZevFT/MerrowZevFT.exe",
     lambda data: replace_once(data, b"SetTimer\0", b"SetTimes\0"),
     "imports USER32.dll!SetTimes, which xp_imports.txt does not list"),
    ("gauge name", "Gauges/kwo_smokelamp.gau",
     lambda data: replace_once(data, b"KWO Aerobatics smoke", b"KWO Aerobatics smokf"),
     "gauge headers name [b'KWO Aerobatics smokf indicator']"),
    ("runtime DLL", "Gauges/kwo_smokelamp.gau",
     lambda data: replace_once(data, b"msvcrt.dll\0", b"libgcc.dll\0"),
     "needs the runtime DLL libgcc.dll"),
    ("missing bitmap", GAUGE_LIST,
     lambda data: replace_once(data, b"BITMAP:2009", b"BITMAP:2008"),
     "holds no BITMAP resource 2008"),
    ("line ends", "README.txt", lambda data: data.replace(b"\r\n", b"\n"),
     "README.txt: has line ends other than CR LF"),
    ("missing sound", "MerrowZevFT/EndOfMessage.wav", None,
     "MerrowZevFT/EndOfMessage.wav: is missing from the ZIP"),
    ("UTF-8 flag", FLAGGED_NAMES, None,
     COURSE_GAUGE + ": is stored with the UTF-8 flag"),
    ("Unicode path of another name", ARCHIVE,
     lambda data: replace_everywhere(data, COURSE_FIELD, OTHER_NAME_FIELD, 2),
     COURSE_GAUGE + ": has the Unicode path"),
    ("Unicode path of a wrong CRC", ARCHIVE,
     lambda data: replace_everywhere(data, COURSE_FIELD, WRONG_CRC_FIELD, 2),
     "whose CRC-32 is not that of the stored name"),
    ("sample companion file", "MerrowZevFT/Sortie.csv",
     lambda data: data.replace(b"14:05", b"14.05"),
     "line 2 is due at '14.05', not at a time hh:mm"),
    ("guide's panel line", "MerrowZevFT/INSTALL-de.txt",
     lambda data: replace_everywhere(data, b"!Vk.Tankwise,", b"!Vk.Tankwize,", 1),
     "panel line names the gauge 'Vk.Tankwize', which Tankwise lacks"),
]


def as_windows_nt4(data):
    pe = int.from_bytes(data[0x3C:0x40], "little")
    versions = pe + 24 + 40
    return data[:versions] + b"\x04\x00\x00\x00" + data[versions + 4:]


# (name, change, expected fault text) for the setup program: its stub as makensis writes it
# asks for Windows NT 4.0, and it imports more than the deliverables.
SETUP_CASES = [
    ("setup time stamp", stamp_the_program, "carries the time stamp 0x1"),
    ("setup stub's own version", as_windows_nt4,
     "asks for operating system version 4.00, not 5.01"),
    ("setup import outside the lists",
     lambda data: replace_once(data, b"SHFileOperationW\0", b"SHFileOperationX\0"),
     "imports SHELL32.dll!SHFileOperationX"),
]


def run_check(*arguments):
    done = subprocess.run(CHECK + list(arguments), capture_output=True,
                          text=True)
    return done.returncode, done.stdout + done.stderr


def check_setup(setup):
    failures = []
    code, output = run_check("--setup", setup)
    if code != 0:
        failures.append("the built setup program fails the check:\n" + output)
    with open(setup, "rb") as built:
        data = built.read()
    with tempfile.TemporaryDirectory() as folder:
        for name, change, expected in SETUP_CASES:
            copy = os.path.join(folder, os.path.basename(setup))
            with open(copy, "wb") as planted_copy:
                planted_copy.write(change(data))
            code, output = run_check("--setup", copy)
            if code == 0 or expected not in output:
                failures.append("%s: the check did not report '%s':\n%s" % (name, expected, output))
    return failures, len(SETUP_CASES)


def planted(source, target, entry, change):
    if entry == ARCHIVE:
        with open(source, "rb") as original, open(target, "wb") as copy:
            copy.write(change(original.read()))
        return
    with zipfile.ZipFile(source) as original:
        entries = []
        for info in original.infolist():
            # zipfile reads unflagged names as cp437, which gives the kit's names right.
            if info.filename == entry and change is None:
                continue
            data = original.read(info)
            if info.filename == entry:
                data = change(data)
            entries.append((info, data))
    if entry == FLAGGED_NAMES:
        with zipfile.ZipFile(target, "w") as copy:
            for info, data in entries:
                copy.writestr(info, data)
        return
    kit_zip.write_zip(target, [
        kit_zip.Entry(info.filename, data, (info.external_attr >> 16) & 0o7777,
                      calendar.timegm(info.date_time + (0, 0, -1)))
        for info, data in entries])


def check_zip(zip_path, gauges, morse):
    failures = []
    code, output = run_check(zip_path, gauges, morse)
    if code != 0:
        failures.append("the built kit fails the check:\n" + output)
    with tempfile.TemporaryDirectory() as folder:
        for name, entry, change, expected in CASES:
            copy = os.path.join(folder, "planted.zip")
            listing = gauges
            if entry == GAUGE_LIST:
                listing = os.path.join(folder, "kit_gauges.txt")
                with open(gauges, "rb") as original, open(listing, "wb") as changed:
                    changed.write(change(original.read()))
                copy = zip_path
            else:
                planted(zip_path, copy, entry, change)
            code, output = run_check(copy, listing, morse)
            if code == 0 or expected not in output:
                failures.append("%s: the check did not report '%s':\n%s" % (name, expected, output))
    return failures, len(CASES)


def main(argv):
    if len(argv) == 3 and argv[1] == "--setup":
        failures, planted_count = check_setup(argv[2])
    elif len(argv) == 4:
        failures, planted_count = check_zip(*argv[1:])
    else:
        raise SystemExit(__doc__)
    for failure in failures:
        print("check_kit_test: " + failure)
    if not failures:
        print("check_kit_test: %d planted faults found" % planted_count)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
