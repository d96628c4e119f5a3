"""The Python import check on small planted trees: each rule's breach is named with its file and
line, and a tree that keeps the rules passes."""

import contextlib
import io
import os
import shutil
import tempfile
import unittest

from tests.checks import python_imports

# A tree that keeps the rules: packages from the root, packaging and tools importing each
# other and the standard library, tests and scripts importing anything.
GOOD = {
    "tools/__init__.py": "",
    "tools/pylib/__init__.py": "",
    "tools/pylib/pe_file.py": "import struct\n",
    "tools/pylib/panel_lines.py": "from tools.pylib import pe_file\nimport tools.pylib.pe_file\n",
    "packaging/__init__.py": "",
    "packaging/kit_zip.py": "import os\nfrom tools.pylib.pe_file import struct\n",
    "tests/__init__.py": "",
    "tests/checks/__init__.py": "",
    "tests/checks/check_kit.py": "from packaging import kit_zip\nfrom tools.pylib import pe_file\n",
    "tests/checks/pe_file.py": "",
    "scripts/__init__.py": "",
    "scripts/report.py": "from tests.checks import check_kit\nimport sys\nprint(sys.path)\n",
    "scripts/run": "#!/usr/bin/env python3\nimport tools.pylib.pe_file\n",
    "scripts/run.sh": "#!/bin/sh\nsys.path.insert(0, 'x')\n",
}

# A file planted into the good tree, and what the check must say of it (None: nothing).
CASES = [
    ("tools/pylib/cockpit.py", "import tests.checks.check_kit\n",
     "tools/pylib/cockpit.py:1: imports tests.checks.check_kit, which runs test code "
     "(tests/__init__.py, tests/checks/__init__.py, tests/checks/check_kit.py)"),
    ("packaging/setup.py", "import os\nfrom tests.checks import check_kit\n",
     "packaging/setup.py:2: imports tests.checks, which runs test code"),
    ("packaging/setup.py", "from tests import checks\n", "which runs test code (tests/__init__.py"),
    # The same last name as a test module, reached by its full name: no test code.
    ("packaging/setup.py", "from tools.pylib import pe_file\n", None),
    ("tools/pylib/browser.py", "from pylib import pe_file\n",
     "tools/pylib/browser.py:1: imports pylib, the tree's tools.pylib: import it by that full name"),
    ("tests/checks/check_zip.py", "import check_kit\n",
     "imports check_kit, the tree's tests.checks.check_kit"),
    ("tools/pylib/browser.py", "from . import pe_file\n",
     "tools/pylib/browser.py:1: a relative import"),
    ("tests/checks/check_zip.py", "import os, sys\n\nsys.path.insert(0, os.path.dirname(__file__))\n",
     "tests/checks/check_zip.py:3: changes sys.path"),
    ("bench/page.py", "import sys\nsys.path.append('tools')\n", "bench/page.py:2: changes sys.path"),
    ("bench/page.py", "import sys\nsys.path[0:0] = ['tools']\n", "bench/page.py:2: changes sys.path"),
    ("bench/page.py", "import sys\nsys.path = ['tools']\n", "bench/page.py:2: changes sys.path"),
    ("bench/page.py", "import site\nsite.addsitedir('tools')\n", "bench/page.py:2: changes sys.path"),
    ("scripts/page", "#!/usr/bin/python3\nfrom sys import path\n", "scripts/page:2: changes sys.path"),
    ("tools/pylib/broken.py", "def (:\n", "tools/pylib/broken.py:1: cannot be read"),
    # A standard module named like nothing of the tree, and one a test folder shares a name with.
    ("tools/pylib/browser.py", "import json\nimport selenium.webdriver\n", None),
]


def plant(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as source:
            source.write(text)


class PythonImportsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="merrow-python-imports-")
        self.addCleanup(shutil.rmtree, self.root, True)
        plant(self.root, GOOD)

    def exit_code(self):
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
            return python_imports.main(["python_imports", self.root])

    def found(self):
        return list(python_imports.violations(self.root, python_imports.python_files(self.root)))

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(self.found(), [])
        self.assertEqual(self.exit_code(), 0)

    def test_each_breach_is_named_with_its_line(self):
        for path, text, said in CASES:
            with self.subTest(path=path, text=text):
                plant(self.root, {path: text})
                try:
                    found = self.found()
                    if said is None:
                        self.assertEqual(found, [])
                    else:
                        self.assertEqual(len(found), 1, found)
                        self.assertIn(said, found[0])
                        self.assertEqual(self.exit_code(), 1)
                finally:
                    os.remove(os.path.join(self.root, path))


if __name__ == "__main__":
    unittest.main(verbosity=2)
