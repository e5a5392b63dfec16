#!/usr/bin/env python3
"""Fails on any #include that goes against the layer order of src/.

  platform <- foundation <- collection <- analysis <- search <- app

A file may include headers of its own layer and of earlier layers only.
Test support (LAYER/testing/ files, test_*.h, *_test_util.h) may be included
only by tests (*_test.cpp) and other test support; tests follow the layer order
too.
Two modules (a header with its .cpp) of one layer that include each other
are reported as well. Prints one line per finding; status 1 when any.

  tools/check_layers.py [SRC_DIR]
"""
import os
import re
import sys

LAYERS = ["platform", "foundation", "collection", "analysis", "search", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def is_test(name):
    return name.endswith("_test.cpp")


def is_test_support(name):
    """Built only into the tests: a LAYER/testing/ file, test_*.h, *_test_util.h."""
    if "/testing/" in name:
        return True
    base = os.path.basename(name)
    return base.endswith(".h") and (base.startswith("test_") or base.endswith("_test_util.h"))


def module(path):
    """The module of a file: its path without extension."""
    return os.path.splitext(path)[0]


def scan(src):
    """(file, line number, included path) for every quoted include under src."""
    found = []
    for dirpath, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        found.append((rel, number, m.group(1)))
    return sorted(found)


def check(src):
    problems = []
    edges = {}
    for rel, number, target in scan(src):
        layer = rel.split("/")[0]
        where = f"src/{rel}:{number}: includes \"{target}\""
        if layer not in LAYERS:
            problems.append(f"{where}: file outside the layers {', '.join(LAYERS)}")
            continue
        target_layer = target.split("/")[0] if "/" in target else None
        if target_layer not in LAYERS:
            problems.append(f"{where}: not a path of the form LAYER/FILE")
            continue
        if LAYERS.index(target_layer) > LAYERS.index(layer):
            problems.append(f"{where}: {layer} may not include {target_layer}")
        if is_test_support(target) and not (is_test(rel) or is_test_support(rel)):
            problems.append(f"{where}: test support outside a test")
        if target_layer == layer and module(target) != module(rel):
            edges.setdefault(module(rel), set()).add(module(target))
    for a in sorted(edges):
        for b in sorted(edges[a]):
            if a < b and a in edges.get(b, set()):
                problems.append(f"src/{a} and src/{b} include each other")
    return problems


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src")
    problems = check(os.path.normpath(src))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
