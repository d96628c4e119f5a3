#!/usr/bin/env python3
"""check_kit_test.py ZIP GAUGES_LIST MORSE_FOLDER
   check_kit_test.py --setup SETUP_EXE

Proves check_kit.py on the built kit, or on the built setup program, and on copies of it with
one planted fault each, which it must name."""

import os
import subprocess
import sys
import tempfile
import zipfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_kit.py")


def replace_once(data, old, new):
    assert len(old) == len(new)
    at = data.find(old)
    if at < 0 or data.find(old, at + 1) >= 0:
        raise SystemExit("check_kit_test: %r is not in the file exactly once" % old)
    return data[:at] + new + data[at + len(old):]


def stamp_the_program(data):
    pe = int.from_bytes(data[0x3C:0x40], "little")
    return data[:pe + 8] + b"\x01\x00\x00\x00" + data[pe + 12:]


# The build's list of modules instead of an entry: the fault is in what the check expects.
GAUGE_LIST = "(list of modules)"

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
    done = subprocess.run([sys.executable, CHECK] + list(arguments), capture_output=True,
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
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w") as copy:
        for info in original.infolist():
            if info.filename == entry and change is None:
                continue
            data = original.read(info)
            if info.filename == entry:
                data = change(data)
            copy.writestr(info, data)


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
