#!/usr/bin/env python3
"""Checks that --jobs does not change a byte of any report.

  jobs_same_output.py BINARY

Writes a generated set (a folder of 3 files, one in a subfolder, and 4
argument files, about 6000 levels with copies, turned copies and invalid
ones, a control character the reader reports: more than the report holds
pending and the files read ahead, so their slots are reused) into a
temporary folder and runs it under a few option sets (the man-moved turn,
strips, other reductions, a dump, an export) in the text, JSON and TSV
formats at --jobs=1, 2, 3 and 8: standard output (the JSON run object aside,
which names the arguments), standard error, the status and the export file
must be equal.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_levels import room, turned  # noqa: E402


def write_set(root, rng):
    pool = []
    folder = os.path.join(root, "Collections")
    os.makedirs(folder)
    os.makedirs(os.path.join(folder, "sub"))
    paths = [os.path.join(folder, f"f{i}.txt") for i in range(2)] + \
            [os.path.join(folder, "sub", "f2.txt")] + \
            [os.path.join(root, f"a{i}.txt") for i in range(4)]
    for path in paths:
        with open(path, "w") as f:
            if path.endswith("a1.txt"):
                f.write("a control character \x01 here\n")
            for n in range(rng.randint(600, 1100)):
                if pool and rng.random() < 0.3:
                    rows = rng.choice(pool)
                    rows = turned(rows) if rng.random() < 0.5 else rows
                else:
                    rows = room(rng, (5, 12), (4, 9), odd=True)
                    pool.append(rows)
                f.write(f"; {n}\n" + "\n".join(rows) + "\n\n")
    return [os.path.basename(p) for p in paths[3:]]


# The man-moved turn (its forms made ahead too), the strips, the other
# reductions, a dump (whose forms the search builds itself) and an export.
OPTION_SETS = ["-c -*", "-c -m -b", "-C -m", "-t -m -uexp.txt", "-E -m", "-i -c", "-c -n"]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: jobs_same_output.py BINARY")
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="sokotwin-jobs-")
    failed = 0
    export = os.path.join(root, "exp.txt")
    try:
        paths = write_set(root, random.Random(14))
        for options in OPTION_SETS:
            for fmt in ("--format=text", "--format=json", "--format=tsv"):
                runs = {}
                for jobs in ("--jobs=1", "--jobs=2", "--jobs=3", "--jobs=8"):
                    if os.path.exists(export):
                        os.unlink(export)
                    p = subprocess.run([binary, fmt, jobs] + options.split() + paths, cwd=root,
                                       capture_output=True)
                    out = p.stdout.split(b"\n", 1)[1] if fmt == "--format=json" else p.stdout
                    exported = open(export, "rb").read() if os.path.exists(export) else b""
                    runs[jobs] = (out, p.stderr, p.returncode, exported)
                lines = runs["--jobs=1"][0].count(b"\n")
                if len(set(runs.values())) != 1:
                    print(f"FAIL {options} {fmt}: the runs differ between " + ", ".join(runs))
                    failed += 1
                elif lines < 5000 and fmt != "--format=text":
                    print(f"FAIL {options} {fmt}: only {lines} lines")
                    failed += 1
    finally:
        shutil.rmtree(root)
    print(f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
