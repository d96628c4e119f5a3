#!/usr/bin/env python3
"""python_imports.py SOURCE_ROOT: fails when Python code that builds or ships the kit, or a
tool, reaches test code.

The tree's Python has two layers, by the first folder of its path:
  packaging, tools   the kit's packaging and setup program, the generators, the demo and the
                     shared library tools/pylib: they may import one another and the standard
                     library, never a module that lives under tests/
  anything else      scripts, tests, bench: anything
An import names a module as the file finds it on its path, so "import check_kit" is the file
tests/checks/check_kit.py where no module of that name lives outside tests/. A file of the
lower layer that puts a folder of tests/ on sys.path is refused too. Prints one line per
violation and exits 1; else prints how many files it read."""

import ast
import os
import subprocess
import sys

LOWER_LAYERS = ("packaging", "tools")
TEST_FOLDER = "tests"


def python_files(root):
    """The tracked and new Python files of the tree, relative to root, with '/'."""
    listed = subprocess.run(
        ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard",
         "*.py"], capture_output=True, check=False)
    if listed.returncode == 0:
        names = [name for name in listed.stdout.decode().split("\0") if name]
    else:
        names = [os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                 for folder, _, files in os.walk(root) for name in files if name.endswith(".py")]
    return sorted(name for name in names if os.path.isfile(os.path.join(root, name)))


def module_index(files):
    """Each dotted name a file can be imported by (from any folder above it) to the files."""
    index = {}
    for path in files:
        parts = path[:-3].split("/")
        if parts[-1] == "__init__":
            parts = parts[:-1]
        for start in range(len(parts)):
            index.setdefault(".".join(parts[start:]), set()).add(path)
    return index


def imported_names(tree):
    """(line, dotted name) of every absolute import, and each module a from-import may name."""
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            for alias in node.names:
                yield node.lineno, alias.name
        elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
            yield node.lineno, node.module
            for alias in node.names:
                yield node.lineno, node.module + "." + alias.name


def path_inserts(tree):
    """(line, text) of each string literal in a sys.path.insert or append call."""
    for node in ast.walk(tree):
        if (isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute)
                and node.func.attr in ("insert", "append")
                and isinstance(node.func.value, ast.Attribute) and node.func.value.attr == "path"
                and isinstance(node.func.value.value, ast.Name)
                and node.func.value.value.id == "sys"):
            for inner in ast.walk(node):
                if isinstance(inner, ast.Constant) and isinstance(inner.value, str):
                    yield node.lineno, inner.value


def in_tests(path):
    return path.split("/")[0] == TEST_FOLDER


def violations(root, files):
    index = module_index(files)
    for path in files:
        if path.split("/")[0] not in LOWER_LAYERS:
            continue
        with open(os.path.join(root, path), "rb") as source:
            try:
                tree = ast.parse(source.read(), path)
            except SyntaxError as error:
                yield "%s:%s: cannot be read: %s" % (path, error.lineno, error.msg)
                continue
        for line, name in imported_names(tree):
            found = index.get(name, set())
            if found and all(in_tests(other) for other in found):
                yield "%s:%d: imports %s, which is test code (%s)" % (
                    path, line, name, ", ".join(sorted(found)))
        for line, text in path_inserts(tree):
            if TEST_FOLDER in text.replace("\\", "/").split("/"):
                yield "%s:%d: puts a folder of %s/ on its path" % (path, line, TEST_FOLDER)


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: python_imports.py SOURCE_ROOT", file=sys.stderr)
        return 2
    root = argv[1]
    files = python_files(root)
    found = sorted(set(violations(root, files)))
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print("python imports: %d reach test code" % len(found), file=sys.stderr)
        return 1
    print("python imports: %d files, none of packaging/ and tools/ reaches test code" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
