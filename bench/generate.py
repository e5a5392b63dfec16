#!/usr/bin/env python3
"""Writes a seeded, reproducible set of collection files for benchmarks.

  generate.py OUT_DIR LEVELS [--seed N] [--per-file N] [--examples DIR]

Levels are random closed rooms (a random walk carved out of solid wall, with
boxes, goals and a man on the floor) and the levels of the bundled example
collections; about a third of the output are copies of earlier levels,
rotated, mirrored, shifted (leading blanks, blank lines) or decorated (a
thicker outer wall, a boxed-in corner pocket outside play). The same
arguments always give the same bytes.
"""
import argparse
import os
import random

LEVEL_CHARS = set("#@+$*. -_=")


def carve_room(rng):
    h = rng.randint(5, 14)
    w = rng.randint(5, 16)
    grid = [["#"] * (w + 2) for _ in range(h + 2)]
    r, c = rng.randint(1, h), rng.randint(1, w)
    target = rng.randint(max(6, (h * w) // 4), max(8, (h * w) * 2 // 3))
    floor = set()
    steps = 0
    while len(floor) < target and steps < target * 20:
        grid[r][c] = " "
        floor.add((r, c))
        dr, dc = rng.choice(((0, 1), (0, -1), (1, 0), (-1, 0)))
        if 1 <= r + dr <= h and 1 <= c + dc <= w:
            r, c = r + dr, c + dc
        steps += 1
    cells = sorted(floor)
    rng.shuffle(cells)
    boxes = rng.randint(1, max(1, min(8, len(cells) // 4)))
    if len(cells) < 2 * boxes + 1:
        boxes = max(1, (len(cells) - 1) // 2)
    for i in range(boxes):
        gr, gc = cells[i]
        grid[gr][gc] = "."
    for i in range(boxes, 2 * boxes):
        br, bc = cells[i]
        grid[br][bc] = "$"
    mr, mc = cells[2 * boxes]
    grid[mr][mc] = "@" if grid[mr][mc] == " " else "+"
    return trim_walls(["".join(row) for row in grid])


def trim_walls(rows):
    """Drops rows and columns made only of wall (keeps one wall ring)."""
    def solid(line):
        return all(ch == "#" for ch in line)
    while len(rows) > 3 and solid(rows[0]) and solid(rows[1]):
        rows = rows[1:]
    while len(rows) > 3 and solid(rows[-1]) and solid(rows[-2]):
        rows = rows[:-1]
    cols = list(zip(*rows))
    while len(cols) > 3 and solid(cols[0]) and solid(cols[1]):
        cols = cols[1:]
    while len(cols) > 3 and solid(cols[-1]) and solid(cols[-2]):
        cols = cols[:-1]
    return ["".join(row) for row in zip(*cols)]


def pad(rows):
    w = max(len(r) for r in rows)
    return [r.ljust(w) for r in rows]


def rotate(rows):
    rows = pad(rows)
    return ["".join(rows[len(rows) - 1 - r][c] for r in range(len(rows)))
            for c in range(len(rows[0]))]


def mirror(rows):
    return [r[::-1] for r in pad(rows)]


def thicker(rows):
    rows = pad(rows)
    w = len(rows[0]) + 2
    return ["#" * w] + ["#" + r + "#" for r in rows] + ["#" * w]


def transform(rng, rows):
    kind = rng.randint(0, 5)
    if kind in (0, 1, 2):
        for _ in range(kind + 1):
            rows = rotate(rows)
    if kind in (3, 5) or rng.random() < 0.3:
        rows = mirror(rows)
    if kind == 4:
        rows = thicker(rows)
    indent = " " * rng.randint(0, 6)
    return [(indent + r).rstrip() for r in rows]


def example_levels(folder):
    levels = []
    if not folder or not os.path.isdir(folder):
        return levels
    for root, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            with open(os.path.join(root, name), encoding="latin-1") as f:
                block = []
                for line in f.read().splitlines() + [""]:
                    text = line.rstrip()
                    if text.lstrip().startswith("#") and set(text) <= LEVEL_CHARS:
                        block.append(text)
                    elif block:
                        levels.append(block)
                        block = []
    return levels


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("levels", type=int)
    ap.add_argument("--seed", type=int, default=20261222)
    ap.add_argument("--per-file", type=int, default=1000)
    ap.add_argument("--examples", default="")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    base = example_levels(args.examples)
    made = []
    os.makedirs(args.out, exist_ok=True)
    written = 0
    file_no = 0
    while written < args.levels:
        file_no += 1
        path = os.path.join(args.out, f"set{file_no:05d}.txt")
        with open(path, "w", newline="\n") as out:
            out.write(f"Generated benchmark set {file_no}\n\n")
            for i in range(min(args.per_file, args.levels - written)):
                roll = rng.random()
                if made and roll < 0.33:
                    rows = transform(rng, rng.choice(made))
                elif base and roll < 0.40:
                    rows = transform(rng, rng.choice(base))
                else:
                    rows = carve_room(rng)
                    if len(made) < 200000:
                        made.append(rows)
                out.write("\n".join(rows))
                out.write(f"\nTitle: Level {written + 1}\n\n")
                written += 1
    print(f"{written} levels in {file_no} files under {args.out}")


if __name__ == "__main__":
    main()
