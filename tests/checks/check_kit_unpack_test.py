"""check_kit_unpack_test.py ZIP GAUGES_LIST MORSE_FOLDER: unpacks the kit's ZIP as Windows XP's
extractor does (the stored names in the OEM code page, the flag and extra fields ignored) and
with Info-ZIP's unzip (which reads the Unicode path field), and fails unless both give every
file of the kit under its right name with the same bytes."""

import os
import subprocess
import sys
import tempfile
import zipfile

from tests.checks import check_kit


def unpacked_as_xp(zip_path):
    files = {}
    with zipfile.ZipFile(zip_path) as kit:
        for info in kit.infolist():
            if not info.is_dir():
                files[check_kit.stored_name(info).decode(check_kit.OEM_CODE_PAGE)] = kit.read(info)
    return files


def unpacked_by_unzip(zip_path, folder):
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    done = subprocess.run(["unzip", "-q", "-d", folder, zip_path], env=environment,
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit("check_kit_unpack_test: unzip failed:\n" + done.stdout + done.stderr)
    files = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as unpacked:
                files[os.path.relpath(path, folder).replace(os.sep, "/")] = unpacked.read()
    return files


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    zip_path, gauges, morse = argv[1:]
    wanted = check_kit.kit_names(check_kit.read_gauge_list(gauges), morse)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        readers = (("the XP extractor", unpacked_as_xp(zip_path)),
                   ("unzip", unpacked_by_unzip(zip_path, folder)))
    for reader, files in readers:
        for name in sorted(wanted - set(files)):
            failures.append("%s does not give %s" % (reader, name))
        for name in sorted(set(files) - wanted):
            failures.append("%s gives %r, no file of the kit" % (reader, name))
    xp, unzipped = (files for _, files in readers)
    for name in sorted(set(xp) & set(unzipped)):
        if xp[name] != unzipped[name]:
            failures.append("the two readers give other bytes for %s" % name)
    for failure in failures:
        print("check_kit_unpack_test: " + failure)
    if not failures:
        print("check_kit_unpack_test: both readers give the %d files of the kit" % len(wanted))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
