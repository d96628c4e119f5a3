"""scripts/python tests.checks.python_imports SOURCE_ROOT: fails when the tree's Python breaks
its import rules.

The source root is the one folder on the path of the tree's Python, so a module's one name is
its path from the root (tools/pylib/pe_file.py is tools.pylib.pe_file, a folder's __init__.py
the folder's package). Every file:
  - imports the tree's modules by those full names: a relative import, or a name that reaches
    a module of the tree from another folder ("from pylib import pe_file"), is refused;
  - leaves sys.path alone (no insert, append, assignment or site.addsitedir): whatever starts
    a program puts the root on its path (scripts/python, merrow_python() in CMake).
The tree's Python has two layers, by the first folder of its path:
  packaging, tools   the kit's packaging and setup program, the demo and the shared library
                     tools/pylib: they may import one another and the standard library, never
                     a module under tests/ (importing tests.checks.check_kit runs tests/ and
                     tests/checks/__init__.py too)
  anything else      scripts, tests, bench: anything
Reads the *.py files and the scripts whose first line names python. Prints one line per
violation and exits 1; else prints how many files it read."""

import ast
import os
import subprocess
import sys

LOWER_LAYERS = ("packaging", "tools")
TEST_FOLDER = "tests"
SKIPPED_FOLDERS = (".git", "build", "out")


def names_python(root, path):
    if path.endswith(".py"):
        return True
    try:
        with open(os.path.join(root, path), "rb") as source:
            first = source.readline()
    except OSError:
        return False
    return first.startswith(b"#!") and b"python" in first


def python_files(root):
    """The tracked and new Python files of the tree, relative to root, with '/'."""
    listed = subprocess.run(
        ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        capture_output=True, check=False)
    if listed.returncode == 0:
        names = [name for name in listed.stdout.decode().split("\0") if name]
    else:
        names = []
        for folder, folders, files in os.walk(root):
            folders[:] = [name for name in folders if name not in SKIPPED_FOLDERS]
            names += [os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                      for name in files]
    return sorted(name for name in names
                  if os.path.isfile(os.path.join(root, name)) and names_python(root, name))


def module_name(path):
    """The dotted name a file of the tree is imported by from the root; None for a script
    without the .py suffix, which is no module."""
    if not path.endswith(".py"):
        return None
    parts = path[:-3].split("/")
    if parts[-1] == "__init__":
        parts = parts[:-1]
    return ".".join(parts)


def module_index(files):
    """Each module name of the tree to its file."""
    index = {}
    for path in files:
        name = module_name(path)
        if name:
            index[name] = path
    return index


def imports(tree):
    """(line, level, dotted name, names) of every import: names are a from-import's names."""
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            for alias in node.names:
                yield node.lineno, 0, alias.name, ()
        elif isinstance(node, ast.ImportFrom):
            yield node.lineno, node.level, node.module or "", [alias.name for alias in node.names]


def loaded_modules(index, name, names):
    """The tree's files an import of name (and of names from it) runs: each package on the way
    and the module itself, and each of names that is a module."""
    parts = name.split(".")
    found = [index[prefix] for prefix in (".".join(parts[:end]) for end in range(1, len(parts) + 1))
             if prefix in index]
    found += [index[name + "." + alias] for alias in names if name + "." + alias in index]
    return found


def short_name_target(index, name):
    """A module of the tree that name reaches from some folder other than the root, else None."""
    first = name.split(".")[0]
    if any(module == first or module.startswith(first + ".") for module in index):
        return None
    if first in sys.stdlib_module_names:
        return None
    for module in sorted(index):
        if module.endswith("." + name) or ("." + name + ".") in module:
            return module
    return None


def is_sys_path(node):
    return (isinstance(node, ast.Attribute) and node.attr == "path"
            and isinstance(node.value, ast.Name) and node.value.id == "sys")


def path_changes(tree):
    """The lines that change sys.path: a call of its methods, an assignment to it or to a
    slice of it, site.addsitedir, or taking its name with 'from sys import path'."""
    for node in ast.walk(tree):
        if isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute):
            if is_sys_path(node.func.value) or (
                    node.func.attr == "addsitedir" and isinstance(node.func.value, ast.Name)
                    and node.func.value.id == "site"):
                yield node.lineno
        elif isinstance(node, (ast.Assign, ast.AugAssign, ast.AnnAssign)):
            targets = node.targets if isinstance(node, ast.Assign) else [node.target]
            for target in targets:
                if is_sys_path(target) or (isinstance(target, ast.Subscript)
                                           and is_sys_path(target.value)):
                    yield node.lineno
        elif (isinstance(node, ast.ImportFrom) and node.module == "sys"
              and any(alias.name == "path" for alias in node.names)):
            yield node.lineno


def in_tests(path):
    return path.split("/")[0] == TEST_FOLDER


def violations(root, files):
    index = module_index(files)
    for path in files:
        with open(os.path.join(root, path), "rb") as source:
            try:
                tree = ast.parse(source.read(), path)
            except SyntaxError as error:
                yield "%s:%s: cannot be read: %s" % (path, error.lineno, error.msg)
                continue
        lower = path.split("/")[0] in LOWER_LAYERS
        for line, level, name, names in imports(tree):
            if level:
                yield "%s:%d: a relative import: import the module by its full name" % (path, line)
                continue
            target = short_name_target(index, name)
            if target:
                yield "%s:%d: imports %s, the tree's %s: import it by that full name" % (
                    path, line, name, target)
            if lower:
                reached = sorted(set(found for found in loaded_modules(index, name, names)
                                     if in_tests(found)))
                if reached:
                    yield "%s:%d: imports %s, which runs test code (%s)" % (
                        path, line, name, ", ".join(reached))
        for line in path_changes(tree):
            yield "%s:%d: changes sys.path: the program's starter puts the root there" % (
                path, line)


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: scripts/python tests.checks.python_imports SOURCE_ROOT", file=sys.stderr)
        return 2
    root = argv[1]
    files = python_files(root)
    found = sorted(set(violations(root, files)))
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print("python imports: %d break the rules" % len(found), file=sys.stderr)
        return 1
    print("python imports: %d files, each import by its full name, none of packaging/ and "
          "tools/ reaching test code, sys.path left alone" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
