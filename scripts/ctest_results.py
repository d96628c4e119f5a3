"""ctest_results.py REPORT LOG: the counts of a ctest run from its JUnit report
(ctest --output-junit REPORT). Prints "PASSED FAILED SKIPPED" on stdout and, on stderr, one
FAILED line naming LOG for each failed test and one SKIPPED line with its reason for each test
that skipped itself. A disabled test is not counted, one that could not run failed. Exits 2,
saying why on stderr, when the report is missing, unreadable or lists no test."""

import sys
import xml.etree.ElementTree as ElementTree

# ctest marks a test that ran and skipped itself (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION)
# "notrun", as it does one that could not start; the skipped element's message tells them apart.
SKIPPED_MESSAGE_PREFIX = "SKIP_"


class ReportError(Exception):
    pass


def outcome(testcase):
    """"passed", "failed", "skipped" or None (disabled) for one <testcase> of the report."""
    status = testcase.get("status")
    if status == "run":
        return "passed"
    if status == "disabled":
        return None
    if status == "notrun":
        skipped = testcase.find("skipped")
        message = skipped.get("message", "") if skipped is not None else ""
        return "skipped" if message.startswith(SKIPPED_MESSAGE_PREFIX) else "failed"
    return "failed"


def skip_reason(testcase):
    """What a skipped test said of why: the line after GoogleTest's "Skipped" mark, else the
    last line it printed."""
    lines = [line.strip() for line in (testcase.findtext("system-out") or "").splitlines()]
    lines = [line for line in lines if line]
    for index, line in enumerate(lines[:-1]):
        if line.endswith("Skipped"):
            return lines[index + 1]
    return lines[-1] if lines else "no reason given"


def read_results(report_path):
    """(passed count, names of the failed tests, (name, reason) of the skipped ones), each list
    in the report's order."""
    try:
        root = ElementTree.parse(report_path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        raise ReportError("cannot read %s: %s" % (report_path, error)) from error
    testcases = list(root.iter("testcase"))
    if not testcases:
        raise ReportError("%s lists no test" % report_path)
    passed = 0
    failed = []
    skipped = []
    for testcase in testcases:
        result = outcome(testcase)
        if result == "passed":
            passed += 1
        elif result == "failed":
            failed.append(testcase.get("name"))
        elif result == "skipped":
            skipped.append((testcase.get("name"), skip_reason(testcase)))
    return passed, failed, skipped


def main(argv):
    if len(argv) != 3:
        print("usage: ctest_results.py REPORT LOG", file=sys.stderr)
        return 2
    report_path, log_path = argv[1], argv[2]
    try:
        passed, failed, skipped = read_results(report_path)
    except ReportError as error:
        print(error, file=sys.stderr)
        return 2
    for name in failed:
        print("FAILED: %s (log: %s)" % (name, log_path), file=sys.stderr)
    for name, reason in skipped:
        print("SKIPPED: %s: %s" % (name, reason), file=sys.stderr)
    print(passed, len(failed), len(skipped))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
