#!/usr/bin/env python3
"""ctest_results.py REPORT LOG: the counts of a ctest run from its JUnit report
(ctest --output-junit REPORT). Prints "PASSED FAILED" on stdout and, on stderr, one FAILED line
naming LOG for each failed test. Counts as ctest's own summary does: a skipped test passed, a
disabled one is not counted, one that could not run failed. Exits 2, saying why on stderr,
when the report is missing, unreadable or lists no test."""

import sys
import xml.etree.ElementTree as ElementTree

# ctest marks a test that ran and skipped itself (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION)
# "notrun", as it does one that could not start; the skipped element's message tells them apart.
SKIPPED_MESSAGE_PREFIX = "SKIP_"


class ReportError(Exception):
    pass


def outcome(testcase):
    """"passed", "failed" or None (disabled) for one <testcase> of the report."""
    status = testcase.get("status")
    if status == "run":
        return "passed"
    if status == "disabled":
        return None
    if status == "notrun":
        skipped = testcase.find("skipped")
        message = skipped.get("message", "") if skipped is not None else ""
        return "passed" if message.startswith(SKIPPED_MESSAGE_PREFIX) else "failed"
    return "failed"


def read_results(report_path):
    """(passed count, names of the failed tests in the report's order)."""
    try:
        root = ElementTree.parse(report_path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        raise ReportError("cannot read %s: %s" % (report_path, error)) from error
    testcases = list(root.iter("testcase"))
    if not testcases:
        raise ReportError("%s lists no test" % report_path)
    passed = 0
    failed = []
    for testcase in testcases:
        result = outcome(testcase)
        if result == "passed":
            passed += 1
        elif result == "failed":
            failed.append(testcase.get("name"))
    return passed, failed


def main(argv):
    if len(argv) != 3:
        print("usage: ctest_results.py REPORT LOG", file=sys.stderr)
        return 2
    report_path, log_path = argv[1], argv[2]
    try:
        passed, failed = read_results(report_path)
    except ReportError as error:
        print(error, file=sys.stderr)
        return 2
    for name in failed:
        print("FAILED: %s (log: %s)" % (name, log_path), file=sys.stderr)
    print(passed, len(failed))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
