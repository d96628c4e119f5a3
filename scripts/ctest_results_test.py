"""ctest_results_test.py: ctest_results.py against the report of a real ctest run over a small
project with a test of every outcome, whose counts must be those of ctest's own summary, and
against reports it must refuse."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

from scripts import ctest_results

# The program as scripts/test starts it, the source root on its path as it is on this test's.
SCRIPT = [sys.executable, "-m", "scripts.ctest_results"]

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(outcomes NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND false)
add_test(NAME "fails <&> loudly" COMMAND sh -c "echo out; echo err >&2; exit 1")
add_test(NAME skips COMMAND sh -c "exit 77")
set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME skips_by_its_output COMMAND sh -c "echo 'x.cpp:9: Skipped'; echo 'needs root'; echo '[  SKIPPED ] later'")
set_tests_properties(skips_by_its_output PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
add_test(NAME disabled COMMAND true)
set_tests_properties(disabled PROPERTIES DISABLED ON)
add_test(NAME has_no_program COMMAND /no/such/program)
add_test(NAME lacks_a_file COMMAND true)
set_tests_properties(lacks_a_file PROPERTIES REQUIRED_FILES /no/such/file)
add_test(NAME times_out COMMAND sleep 30)
set_tests_properties(times_out PROPERTIES TIMEOUT 1)
"""


class RealRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        source = os.path.join(cls.folder.name, "source")
        build = os.path.join(cls.folder.name, "build")
        os.mkdir(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as project:
            project.write(PROJECT)
        subprocess.run(["cmake", "-S", source, "-B", build], check=True, capture_output=True)
        cls.report = os.path.join(cls.folder.name, "report.xml")
        run = subprocess.run(["ctest", "--output-junit", cls.report], cwd=build,
                             capture_output=True, text=True)
        cls.text = run.stdout

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_counts_as_ctest_summary_does(self):
        summary = re.search(r"(\d+) tests? failed out of (\d+)", self.text)
        self.assertIsNotNone(summary, self.text)
        failed_count, total = int(summary.group(1)), int(summary.group(2))
        listed = re.findall(r"^\s+\d+ - (.+) \([^)]*\)$",
                            self.text.split("The following tests FAILED:")[1], re.M)

        passed, failed, skipped = ctest_results.read_results(self.report)
        self.assertEqual((passed + len(skipped), len(failed)), (total - failed_count, failed_count))
        self.assertEqual(failed, listed)
        self.assertEqual(set(failed), {"fails", "fails <&> loudly", "has_no_program",
                                       "lacks_a_file", "times_out"})

    def test_a_skipped_test_is_counted_apart_with_its_reason(self):
        _, _, skipped = ctest_results.read_results(self.report)
        self.assertEqual(dict(skipped), {"skips": "no reason given",
                                         "skips_by_its_output": "needs root"})

    def test_prints_the_counts_and_each_failure_with_the_log(self):
        run = subprocess.run(SCRIPT + [self.report, "the.log"],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "1 5 2\n")
        self.assertIn("FAILED: fails <&> loudly (log: the.log)\n", run.stderr)
        self.assertEqual(run.stderr.count("FAILED: "), 5)
        self.assertIn("SKIPPED: skips_by_its_output: needs root\n", run.stderr)


class RefusedReports(unittest.TestCase):
    def test_a_report_that_tells_nothing_is_an_error(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = {
                "missing": None,
                "cut short": '<?xml version="1.0"?><testsuite tests="1"><testcase',
                "no test": '<?xml version="1.0"?><testsuite name="x" tests="0"></testsuite>',
            }
            for name, content in cases.items():
                with self.subTest(name):
                    path = os.path.join(folder, name.replace(" ", "_") + ".xml")
                    if content is not None:
                        with open(path, "w") as report:
                            report.write(content)
                    run = subprocess.run(SCRIPT + [path, "the.log"],
                                         capture_output=True, text=True)
                    self.assertEqual(run.returncode, 2)
                    self.assertEqual(run.stdout, "")
                    self.assertIn(path, run.stderr)


if __name__ == "__main__":
    unittest.main()
