#!/usr/bin/env python3
"""Checks that --jobs does not change a byte of any report over many small files.

  many_files_same_output.py BINARY

Writes a folder of 700 files (most of one level, some of a few or of 40,
100 and 300 levels, an empty one, one with a control character the reader
reports), in two subfolders and beside them (one also holds 1100 empty
folders after its files), with copies and turned copies
across files, more files than the workers read ahead at once, so that they
take them in batches, the loop reads some itself, and files go back and are
read again in turn. Runs the folder pass and a path argument walk (a folder
and a file) under a few option sets in the text and JSON formats at
--jobs=1, 2, 3, 8 and 15: standard output (the JSON run object aside, which
names the arguments), standard error and the status must be equal, and the
text totals must count every level.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_levels import room, turned  # noqa: E402


def write_set(root, rng):
    """The files; gives the number of levels written."""
    folder = os.path.join(root, "Collections")
    for sub in ("", "a", "b"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    pool = []
    total = 0
    for i in range(700):
        path = os.path.join(folder, ("", "a", "b")[i % 3], f"f{i:03}.txt")
        count = {5: 40, 77: 100, 400: 300, 600: 0}.get(i, rng.choice((1, 1, 1, 1, 2, 3)))
        with open(path, "w") as f:
            if i == 321:
                f.write("a control character \x01 here\n")
            for n in range(count):
                if pool and rng.random() < 0.4:
                    rows = rng.choice(pool)
                    rows = turned(rows) if rng.random() < 0.5 else rows
                else:
                    rows = room(rng, (5, 9), (4, 7))
                    pool.append(rows)
                f.write(f"; {n}\n" + "\n".join(rows) + "\n\n")
        total += count
    # More empty folders after the files of one than the folder searches
    # listed ahead at most: the files before them must reach the run first.
    for i in range(1100):
        os.makedirs(os.path.join(folder, "a", f"g{i:04}"))
    return total


OPTION_SETS = ["-c -*", "-C -m", "-c -m -b", "-1"]
# The folder pass, and a walk of a folder and a file given as arguments.
WALKS = [[], ["Collections/a", "Collections/b/f002.txt"]]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: many_files_same_output.py BINARY")
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="sokotwin-many-")
    failed = 0
    try:
        total = write_set(root, random.Random(25))
        for walk in WALKS:
            for options in OPTION_SETS:
                for fmt in ("--format=text", "--format=json"):
                    runs = {}
                    for jobs in ("--jobs=1", "--jobs=2", "--jobs=3", "--jobs=8", "--jobs=15"):
                        p = subprocess.run([binary, fmt, jobs] + options.split() + walk,
                                           cwd=root, capture_output=True)
                        out = p.stdout.split(b"\n", 1)[1] if fmt == "--format=json" else p.stdout
                        runs[jobs] = (out, p.stderr, p.returncode)
                    name = f"{' '.join(walk) or 'folder pass'} {options} {fmt}"
                    if len(set(runs.values())) != 1:
                        print(f"FAIL {name}: the runs differ between " + ", ".join(runs))
                        failed += 1
                    counts = re.findall(rb"Total number of levels[^:\n]*: (\d+)",
                                        runs["--jobs=1"][0])
                    if fmt == "--format=text" and not walk and \
                            (not counts or int(counts[0]) != total):
                        print(f"FAIL {name}: totals {counts[:1]}, {total} levels written")
                        failed += 1
    finally:
        shutil.rmtree(root)
    print(f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
