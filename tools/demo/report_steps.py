"""The step of the radio reports: each shown as message text and sent in Morse, the tape
decoded by multimon-ng."""

import os
import shutil

from tools.demo.morse_tape import decode_morse, expected_morse, tape_settled
from tools.demo.offsets import MESSAGE_TEXT
from tools.demo.sortie import NotSeen

MORSE_LOG_PREFIX = "Play Pos: "


def wait_for_text(s, previous):
    def new_text():
        text = s.peek(MESSAGE_TEXT)
        return text if text and text != previous else None

    return s.wait_until("the message text at %s" % MESSAGE_TEXT, new_text, 30)


def wait_for_morse(s, number, shown):
    """Waits until the companion's log shows the report's closing sign and the tape has
    settled after it; returns the log line of that sign."""
    last = "%s%d - #" % (MORSE_LOG_PREFIX, len(shown) + 3)
    signs = {"last": ""}

    def sent():
        lines = [line for line in s.log_lines(s.stage_dir) if line.startswith(MORSE_LOG_PREFIX)]
        if lines and lines[-1] != signs["last"]:
            signs["last"] = lines[-1]
        return last in lines

    s.wait_until("the Morse of report %d (%s)" % (number, signs["last"] or "starting"),
                 sent, 300, updates=2)
    s.wait_until("the closing sign of report %d to sound" % number, tape_settled(s), 30,
                 updates=2)
    return last


def heard_morse(s, expected):
    """What multimon-ng heard on the tape, or NotSeen when it is not the reports."""
    try:
        decoded = " ".join(decode_morse(s.tape_path, os.path.join(s.out, "morse.raw")).split())
    except NotSeen as why:
        return why
    shutil.copy(s.tape_path, os.path.join(s.out, "morse.wav"))
    # One report follows the other without a word gap, so the blanks are not compared.
    if "".join(decoded.split()) != "".join(expected.split()):
        return NotSeen("multimon-ng heard %r, not %r" % (decoded, expected))
    return decoded


def step_reports(s):
    evidence_text, evidence_morse = [], []
    previous = s.peek(MESSAGE_TEXT)
    for index, (due, *_columns) in enumerate(s.reports):
        number = index + 1
        s.run("model clock %s:00" % due)
        s.event("simulator clock stepped to %s: report %d is due" % (due, number))
        shown = wait_for_text(s, previous)
        previous = shown
        s.shown_reports.append(shown)
        s.event("companion: message text %r" % shown)
        evidence_text.append("%s = %r at %s" % (MESSAGE_TEXT, shown, due))
        last = wait_for_morse(s, number, shown)
        s.event("companion: Morse of report %d sent, the log ends at %r" % (number, last))
        evidence_morse.append("log: %r, the closing sign of report %d" % (last, number))
    if not s.target.windows:
        decoded = heard_morse(s, " ".join(expected_morse(text + " #")
                                          for text in s.shown_reports))
        if isinstance(decoded, NotSeen):
            return {"report-text": evidence_text, "report-morse": decoded}
        s.event("multimon-ng decoded the Morse tape: %r" % decoded)
        evidence_morse.append("multimon-ng decoded out/demo/morse.wav: %r" % decoded)
    return {"report-text": evidence_text, "report-morse": evidence_morse}
