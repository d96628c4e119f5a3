"""kit_setup_files.py STAGE OUTPUT: writes the setup program's list of the kit's files.

STAGE is the kit as its install component lays it out (the same files as the ZIP). OUTPUT is an
NSIS include that defines, with every source path taken from STAGE:
- the macros MerrowProgramFiles, MerrowGaugeFiles and MerrowGuideFiles, which install the parts:
  MerrowZevFT/ without its texts, Gauges/, and the texts of MerrowZevFT/;
- MERROW_GUIDE_EN and MERROW_GUIDE_DE, the install guides' names (INSTALL*-en.txt,
  INSTALL*-de.txt, letter case not counted);
- MERROW_PANEL_LINES, the English guide's panel configuration lines (the layout the guide shows
  and the tests load), which must name every gauge of every module, its names read from the
  module itself, and nothing else.
Settings and companion files (.ini, .csv) are the pilot's: installed only where none is yet.
The ZIP's top-level README.txt tells of the ZIP and stays out; any other file outside the two
folders stops the build, so that no file of the kit is left out unnoticed."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
from tools.pylib import gauge_names as gauge_name_reader
from tools.pylib import panel_lines, pe_file

PROGRAM_FOLDER = "MerrowZevFT"
GAUGES_FOLDER = "Gauges"
LEFT_OUT = {"README.txt"}
PILOT_EXTENSIONS = {".ini", ".csv"}


def nsis_string(text):
    """The text inside an NSIS double-quoted string."""
    return text.replace("$", "$$").replace('"', '$\\"')


def staged_files(stage):
    files = []
    for folder, _, names in os.walk(stage):
        for name in names:
            files.append(os.path.relpath(os.path.join(folder, name), stage).replace(os.sep, "/"))
    return sorted(files)


def gauge_names(path):
    with open(path, "rb") as module:
        pe = pe_file.PeFile(module.read())
    exports = pe.exports()
    if exports is None or "Linkage" not in exports[1]:
        raise SystemExit("kit_setup_files: %s exports no Linkage" % path)
    try:
        names = gauge_name_reader.gauge_names(pe, exports[1]["Linkage"])
    except gauge_name_reader.GaugeNamesError as error:
        raise SystemExit("kit_setup_files: %s: %s" % (path, error)) from None
    if not names:
        raise SystemExit("kit_setup_files: %s: no readable gauge names" % path)
    return [name.decode("cp1252") for name in names]


def guide_panel_lines(guide, module_gauges):
    """The guide's gauge lines, stripped, in its order; each module's gauge named once."""
    with open(guide, "rb") as text:
        found = [(line.strip().decode("cp1252"), panel_lines.parse(line))
                 for line in text.read().splitlines()]
    found = [(line, parsed) for line, parsed in found if parsed is not None]
    named = sorted((parsed.module, parsed.gauge) for _, parsed in found)
    if named != sorted(module_gauges):
        raise SystemExit("kit_setup_files: the panel lines of %s name %s, the modules hold %s"
                         % (guide, named, sorted(module_gauges)))
    return [line for line, _ in found]


def install_line(stage, relative):
    folder, name = relative.split("/", 1)
    if "/" in name:
        raise SystemExit("kit_setup_files: %s lies deeper than the kit's folders" % relative)
    source = nsis_string(os.path.join(stage, relative))
    stem, extension = os.path.splitext(name)
    if folder == PROGRAM_FOLDER and extension.lower() in PILOT_EXTENSIONS:
        return '  !insertmacro MerrowPilotFile "%s" "%s" "%s" "%s"' % (
            folder, nsis_string(stem), nsis_string(extension), source)
    return '  !insertmacro MerrowKitFile "%s" "%s" "%s"' % (folder, nsis_string(name), source)


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    stage, output = os.path.abspath(argv[1]), argv[2]
    parts = {"MerrowProgramFiles": [], "MerrowGaugeFiles": [], "MerrowGuideFiles": []}
    guides = {}
    module_gauges = []
    for relative in staged_files(stage):
        if relative in LEFT_OUT:
            continue
        folder, _, name = relative.partition("/")
        if folder == PROGRAM_FOLDER and name.lower().endswith(".txt"):
            parts["MerrowGuideFiles"].append(install_line(stage, relative))
            for language in ("en", "de"):
                if re.match(r"install.*-%s\.txt$" % language, name, re.IGNORECASE):
                    if language in guides:
                        raise SystemExit("kit_setup_files: two guides for '%s'" % language)
                    guides[language] = name
        elif folder == PROGRAM_FOLDER:
            parts["MerrowProgramFiles"].append(install_line(stage, relative))
        elif folder == GAUGES_FOLDER and name.lower().endswith(".gau"):
            parts["MerrowGaugeFiles"].append(install_line(stage, relative))
            module = name[:-len(".gau")]
            for gauge in gauge_names(os.path.join(stage, relative)):
                module_gauges.append((module, gauge))
        else:
            raise SystemExit("kit_setup_files: the setup program does not know where %s goes"
                             % relative)
    for language in ("en", "de"):
        if language not in guides:
            raise SystemExit("kit_setup_files: no install guide INSTALL*-%s.txt in %s/"
                             % (language, PROGRAM_FOLDER))
    if not parts["MerrowGaugeFiles"] or not parts["MerrowProgramFiles"]:
        raise SystemExit("kit_setup_files: %s holds no program or no gauges" % stage)
    panel_lines = guide_panel_lines(os.path.join(stage, PROGRAM_FOLDER, guides["en"]),
                                    module_gauges)

    lines = ["; Written by kit_setup_files.py from the kit's staging; not to be edited."]
    for macro, installs in parts.items():
        lines += ["!macro %s" % macro] + installs + ["!macroend"]
    lines.append('!define MERROW_GUIDE_EN "%s"' % nsis_string(guides["en"]))
    lines.append('!define MERROW_GUIDE_DE "%s"' % nsis_string(guides["de"]))
    lines.append('!define MERROW_PANEL_LINES "%s"'
                 % "$\\r$\\n".join(nsis_string(line) for line in panel_lines))
    with open(output, "w", encoding="utf-8", newline="\n") as include:
        include.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
