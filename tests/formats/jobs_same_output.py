#!/usr/bin/env python3
"""Checks that --jobs does not change a byte of the JSON and TSV reports.

  jobs_same_output.py BINARY

Writes a generated set (a folder of 3 files and 4 argument files, about 6000
levels with copies, turned copies and invalid ones: more than the report
holds pending, so its slots are reused) into a temporary folder and runs
-c -* on it with --format=json and --format=tsv at --jobs=1, 3 and 8:
standard output (the JSON run object aside, which names the arguments),
standard error and the status must be equal.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile


def level(rng):
    """A closed level drawn as rows: random boxes, goals and walls, one man."""
    w, h = rng.randint(5, 12), rng.randint(4, 9)
    rows = [["#"] * w] + [["#"] + [" "] * (w - 2) + ["#"] for _ in range(h - 2)] + [["#"] * w]
    cells = [(r, c) for r in range(1, h - 1) for c in range(1, w - 1)]
    rng.shuffle(cells)
    boxes = rng.randint(1, 3)
    for r, c in cells[:boxes]:
        rows[r][c] = "$"
    for r, c in cells[boxes:2 * boxes]:
        rows[r][c] = "." if rng.random() > 0.1 else " "  # now and then boxes != goals
    for r, c in cells[2 * boxes:2 * boxes + rng.randint(0, 3)]:
        rows[r][c] = "#"
    if rng.random() > 0.02:  # now and then no man
        r, c = cells[-1]
        rows[r][c] = "@"
    return ["".join(row) for row in rows]


def turned(rows):
    return ["".join(col) for col in zip(*rows[::-1])]


def write_set(root, rng):
    pool = []
    folder = os.path.join(root, "Collections")
    os.makedirs(folder)
    paths = [os.path.join(folder, f"f{i}.txt") for i in range(3)] + \
            [os.path.join(root, f"a{i}.txt") for i in range(4)]
    for path in paths:
        with open(path, "w") as f:
            for n in range(rng.randint(600, 1100)):
                if pool and rng.random() < 0.3:
                    rows = rng.choice(pool)
                    rows = turned(rows) if rng.random() < 0.5 else rows
                else:
                    rows = level(rng)
                    pool.append(rows)
                f.write(f"; {n}\n" + "\n".join(rows) + "\n\n")
    return [os.path.basename(p) for p in paths[3:]]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: jobs_same_output.py BINARY")
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="sokotwin-jobs-")
    failed = 0
    try:
        args = ["-c", "-*"] + write_set(root, random.Random(14))
        for fmt in ("--format=json", "--format=tsv"):
            runs = {}
            for jobs in ("--jobs=1", "--jobs=3", "--jobs=8"):
                p = subprocess.run([binary, fmt, jobs] + args, cwd=root, capture_output=True)
                out = p.stdout.split(b"\n", 1)[1] if fmt == "--format=json" else p.stdout
                runs[jobs] = (out, p.stderr, p.returncode)
            if len(set(runs.values())) != 1:
                print(f"FAIL {fmt}: the runs differ between " + ", ".join(runs))
                failed += 1
            elif runs["--jobs=1"][0].count(b"\n") < 5000:
                lines = runs["--jobs=1"][0].count(b"\n")
                print(f"FAIL {fmt}: only {lines} lines")
                failed += 1
    finally:
        shutil.rmtree(root)
    print(f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
