#!/usr/bin/env python3
"""-l stays linear when consecutive duplicates come from different folder files.

  alternating_sources.py BINARY [LEVELS_PER_FILE]

Writes two folder files of LEVELS_PER_FILE different levels (8,000 by
default) and an argument file holding their levels alternately, so every
pair switches the folder file -l copies from. Runs `-cC ARG` and
`-cC -lOUT ARG` (best of three each) and prints both times. Fails when the
export does not hold every copy in report order, or when the -l run takes
more than 3 times the plain run plus half a second (a copy that reads its
folder file again for each switch takes 40 times as long at 8,000 levels).
"""
import os
import random
import subprocess
import sys
import tempfile
import time


def level(seed):
    r = random.Random(seed)
    w, h = r.randint(10, 16), r.randint(8, 12)
    rows = [["#"] * w] + [["#"] + [" "] * (w - 2) + ["#"] for _ in range(h - 2)] + [["#"] * w]
    # Five boxes away from the walls and from each other: every level is valid.
    # no two boxes side by side (four in a square would be stuck).
    spots = [(y, x) for y in range(2, h - 2, 2) for x in range(2, w - 2, 2)]
    r.shuffle(spots)
    for y, x in spots[:5]:
        rows[y][x] = "$"
    cells = [(y, x) for y in range(1, h - 1) for x in range(1, w - 1) if rows[y][x] == " "]
    r.shuffle(cells)
    for y, x in cells[:5]:
        rows[y][x] = "."
    y, x = cells[5]
    rows[y][x] = "@"
    return "\n".join("".join(row) for row in rows)


def shape_key(drawn):
    """The same for a level and its turned or mirrored copies (the man aside)."""
    rows = drawn.split("\n")
    keys = []
    for turn in range(8):
        grid = [list(row) for row in rows]
        if turn & 4:
            grid = [row[::-1] for row in grid]
        for _ in range(turn & 3):
            grid = [list(row) for row in zip(*grid[::-1])]
        keys.append("\n".join("".join(row) for row in grid).replace("@", " "))
    return min(keys)


def distinct_levels(count):
    """count levels per file for the files a and b, no two alike."""
    seen = set()
    levels = {"a": [], "b": []}
    seed = 0
    for name in ("a", "b"):
        while len(levels[name]) < count:
            drawn = level(seed)
            seed += 1
            key = shape_key(drawn)
            if key not in seen:
                seen.add(key)
                levels[name].append(drawn)
    return levels


def best_of_three(command, cwd):
    best = None
    for _ in range(3):
        for name in os.listdir(cwd):
            if name.startswith("out"):
                os.remove(os.path.join(cwd, name))
        start = time.monotonic()
        subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        took = time.monotonic() - start
        best = took if best is None else min(best, took)
    return best


def main():
    binary = os.path.abspath(sys.argv[1])
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    with tempfile.TemporaryDirectory() as tmp:
        os.mkdir(os.path.join(tmp, "C"))
        levels = distinct_levels(n)
        for name, drawn in levels.items():
            with open(os.path.join(tmp, "C", name + ".txt"), "w") as f:
                f.write("".join("; %s%d\n%s\n\n" % (name, i, l) for i, l in enumerate(drawn)))
        with open(os.path.join(tmp, "arg.txt"), "w") as f:
            for i in range(n):
                f.write("%s\n\n%s\n\n" % (levels["a"][i], levels["b"][i]))
        plain = best_of_three([binary, "-cC", "arg.txt"], tmp)
        export = best_of_three([binary, "-cC", "-lout.txt", "arg.txt"], tmp)
        with open(os.path.join(tmp, "out.txt")) as f:
            text = f.read().replace("\r\n", "\n")
    expected = []
    line = 1
    for i in range(n):
        for name in ("a", "b"):
            drawn = levels[name][i]
            rows = drawn.count("\n") + 1
            expected.append("%s\n%s.txt %d (%d -%d)\n\n" % (drawn, name, len(expected) + 1, line,
                                                           line + rows - 1))
            line += rows + 1
    faults = 0
    if text != "".join(expected):
        print("the export is not every copy in report order")
        faults += 1
    print("%d levels per file: %.2f s without -l, %.2f s with -l (%.2fx)" %
          (n, plain, export, export / plain if plain > 0 else 0.0))
    if export > 3 * plain + 0.5:
        print("-l takes more than 3 times the run without it")
        faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
