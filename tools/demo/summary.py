"""The sortie's summary: every feature seen or not with its evidence, and the files it left,
as summary.txt and summary.json in its output folder."""

import json
import os

from tools.demo.scenario import TITLE


def summary_lines(s):
    seen = [f for f in s.features if f.seen]
    lines = ["Sortie of the %s: %s build, %s form, %d of %d features seen" % (
        TITLE, s.target.name, "short" if s.short else "full", len(seen), len(s.features)), ""]
    for feature in s.features:
        module = "" if feature.module is None else " [%s]" % feature.module_name
        lines.append("%-8s %s%s" % ("seen" if feature.seen else "NOT SEEN", feature.title, module))
        for evidence in feature.evidence:
            lines.append("           " + evidence)
        if not feature.seen:
            lines.append("           why: " + feature.why)
    lines += ["", "Shortened: the burnout scene runs prefilled_companion, the companion with 975 "
              "of its 1201 throttle-history slots at full throttle.", "", "Files:"]
    files = [(os.path.basename(p), "the panel: " + m) for p, m in s.renders]
    files += [("contact-sheet.png", "every panel picture, in order, at half their scale, "
               "each under its moment"),
              ("panel.cfg", "the panel's configuration: the English install guide's lines"),
              ("MerrowZevFT.log", "the companion's log"),
              ("burnout-companion.log", "the log of the burnout scene's companion")]
    if s.target.windows:
        files += [("(no WAV files)", "fsim.exe keeps no tape, the Windows companion plays "
                   "through the Windows sound service")]
    else:
        files += [("morse.wav", "the companion's Morse tape"),
                  ("gauges.wav", "what the gauges played (fsim's tape)")]
    lines += ["  %-28s %s" % f for f in files]
    return lines


def write_summary(s):
    """Writes and prints the summary; True when every feature was seen."""
    lines = summary_lines(s)
    with open(os.path.join(s.out, "summary.txt"), "w", encoding="utf-8") as summary:
        summary.write("\n".join(lines) + "\n")
    with open(os.path.join(s.out, "summary.json"), "w", encoding="utf-8") as summary:
        json.dump({"target": s.target.name, "form": "short" if s.short else "full",
                   "features": [{"key": f.key, "title": f.title, "module": f.module_name,
                                 "seen": f.seen, "evidence": f.evidence, "why": f.why}
                                for f in s.features]}, summary, indent=1)
    print()
    print("\n".join(lines))
    print("\nout: %s" % s.out)
    return all(f.seen for f in s.features)
