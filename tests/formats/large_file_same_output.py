#!/usr/bin/env python3
"""Checks that a large file read in pieces gives the reports of one reading.

  large_file_same_output.py BINARY

Writes two single files of about 6 MB into a temporary folder (large enough
to be cut at level boundaries by the workers) and compares the runs at
--jobs=1, 3, 8 and the default in the text, JSON and TSV formats: standard
output (the JSON run object aside, which names the arguments), standard
error and the status must be equal. The first file mixes what the reader
carries from line to line: a header with an author and the mouse off,
titles above levels and Title:, Author: and Mouse: lines below them, comments
and separators, RLE levels, lines with control characters, CR LF line ends
in a stretch, blank lines before and after keyword lines, no final line end.
The second holds a binary line in its middle, so its pieces are refused
and it is read again in one pass. The two are also read in one run, so that
the workers look at the second while the first one's pieces are joined.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_levels import room  # noqa: E402


def write_mixed(path, rng, size):
    pool = []
    out = ["Author: The Set's Author", "Mouse: off", "Title: A large set", ""]
    written = 0
    n = 0
    while written < size:
        n += 1
        lines = []
        kind = rng.random()
        if kind < 0.5:
            lines.append(f"; {n}")
        elif kind < 0.6:
            lines.append(f"Level {n} with \x02 a control character")
        elif kind < 0.65:
            lines.append(":: a comment")
        elif kind < 0.7:
            lines.append("-" * 12)
        lines += [""] * rng.randint(0, 1)
        if rng.random() < 0.1:
            lines.append("5#|#@$.#|5#")
        else:
            rows = rng.choice(pool) if pool and rng.random() < 0.3 else room(rng, (5, 10), (4, 8))
            pool.append(rows)
            lines += rows
        for _ in range(rng.randint(0, 2)):
            lines += [""] * (rng.random() < 0.3)
            lines.append(rng.choice([f"Title: T{n}", f"Author: A{n}", "Mouse: on", "Mouse: off",
                                     f"Comment: {n}"]))
        lines += [""] * rng.randint(1, 2)
        end = "\r\n" if n % 5000 < 300 else "\n"
        text = end.join(lines) + end
        out.append(text)
        written += len(text)
    with open(path, "w", newline="") as f:
        f.write("\n".join(out[:4]) + "\n" + "".join(out[4:]).rstrip("\r\n"))


def write_binary_middle(path, rng, size):
    with open(path, "w", newline="") as f:
        written = 0
        n = 0
        while written < size:
            n += 1
            text = f"; {n}\n" + "\n".join(room(rng, (5, 10), (4, 8))) + "\n\n"
            if n == 20000:
                text += "\x01" * 12 + "\n\n"
            f.write(text)
            written += len(text)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: large_file_same_output.py BINARY")
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="sokotwin-large-")
    failed = 0
    try:
        rng = random.Random(30)
        write_mixed(os.path.join(root, "mixed.txt"), rng, 6 << 20)
        write_binary_middle(os.path.join(root, "binary.txt"), rng, 6 << 20)
        # Both files at once: workers look for the next file's work while the
        # first file's pieces are joined.
        for name, options in (("mixed.txt", ["-c!"]), ("mixed.txt", ["-c!", "-*", "-m"]),
                              ("binary.txt", ["-c!"]), ("mixed.txt binary.txt", ["-c!"])):
            for fmt in ("--format=text", "--format=json", "--format=tsv"):
                runs = {}
                for jobs in ("--jobs=1", "--jobs=3", "--jobs=8", None):
                    args = [binary, fmt] + ([jobs] if jobs else []) + options + name.split()
                    p = subprocess.run(args, cwd=root, capture_output=True)
                    out = p.stdout.split(b"\n", 1)[1] if fmt == "--format=json" else p.stdout
                    runs[jobs or "the default"] = (out, p.stderr, p.returncode)
                if len(set(runs.values())) != 1:
                    print(f"FAIL {name} {' '.join(options)} {fmt}: the runs differ between " +
                          ", ".join(runs))
                    failed += 1
                elif name.startswith("mixed.txt") and runs["--jobs=1"][0].count(b"\n") < 1000:
                    print(f"FAIL {name} {' '.join(options)} {fmt}: hardly any output")
                    failed += 1
    finally:
        shutil.rmtree(root)
    print(f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
