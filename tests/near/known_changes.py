#!/usr/bin/env python3
"""Near copies of a generated set with known changes, against a comparison of every pair.

  known_changes.py BINARY

Writes a seeded set of levels: a few base levels and copies of them with one to
three known changes (a box moved to a square in open floor, a goal swapped with
open floor, a wall added in open floor, a wall removed between open squares),
each copy turned, mirrored, shifted and re-lettered ('-' or '_' for floor), plus
plain copies that are duplicates. Runs BINARY -c! --near=K --format=json on it
for several K and checks, from each level's canonical rows (its reduced drawing),
with a distance computed here over every turn and shift:

- every pair of valid levels within K is reported once, at its distance, and no
  pair beyond K;
- no reported pair is a duplicate pair (equal rows, the men in one region), and
  every pair the duplicate search lists is such a duplicate pair;
- a copy lies within its number of changed squares of its base;
- each near record's changes are as many as its distance;
- the text report lists the same pairs in the same order, and --jobs=1 and
  --jobs=4 print the same bytes.
"""
import json
import os
import random
import subprocess
import sys
import tempfile

BASES = [
    ["#############",
     "#           #",
     "#  $    .   #",
     "#           #",
     "#           #",
     "#  .    $   #",
     "#       @   #",
     "#############"],
    ["  ############",
     "  #          #",
     "###  $       #",
     "#        .   #",
     "#            #",
     "#  .    $    #",
     "#    @       #",
     "#####        #",
     "    ##########"],
    ["#############",
     "#           #",
     "# $      .  #",
     "#     #     #",
     "#           #",
     "# .   $  *  #",
     "#  @        #",
     "#############"],
]
OPEN = " .$*@+"
KINDS = {" ": 0, "$": 1, ".": 2, "*": 3, "@": 0, "+": 2}


def pad(rows):
    w = max(len(r) for r in rows)
    return [r.ljust(w) for r in rows]


def rotate(rows):
    rows = pad(rows)
    return ["".join(rows[len(rows) - 1 - r][c] for r in range(len(rows)))
            for c in range(len(rows[0]))]


def mirror(rows):
    return [r[::-1] for r in pad(rows)]


def open_around(grid, r, c, reach):
    """True when every square within reach of (r, c) is open floor (no box, goal or man)."""
    for y in range(r - reach, r + reach + 1):
        for x in range(c - reach, c + reach + 1):
            if not (0 <= y < len(grid) and 0 <= x < len(grid[y])) or grid[y][x] != " ":
                if (y, x) != (r, c):
                    return False
    return True


def change(rng, grid):
    """One known change in place; the squares it changed, or 0 when none fitted."""
    kind = rng.choice(["box", "goal", "wall added", "wall removed"])
    cells = [(r, c) for r in range(len(grid)) for c in range(len(grid[r]))]
    free = [(r, c) for r, c in cells if grid[r][c] == " " and open_around(grid, r, c, 1)]
    if kind in ("box", "goal"):
        mark = "$" if kind == "box" else "."
        things = [(r, c) for r, c in cells if grid[r][c] == mark]
        if not things or not free:
            return 0
        r, c = rng.choice(things)
        y, x = rng.choice(free)
        grid[r][c], grid[y][x] = " ", mark
        return 2
    if kind == "wall added":
        if not free:
            return 0
        y, x = rng.choice(free)
        grid[y][x] = "#"
        return 1
    # A wall with open floor on two opposite sides, away from the outer ring.
    walls = [(r, c) for r, c in cells if grid[r][c] == "#" and 1 < r < len(grid) - 2 and
             1 < c < len(grid[r]) - 2 and ((grid[r - 1][c] == " " and grid[r + 1][c] == " ") or
                                           (grid[r][c - 1] == " " and grid[r][c + 1] == " "))]
    if not walls:
        return 0
    y, x = rng.choice(walls)
    grid[y][x] = " "
    return 1


def disguise(rng, rows):
    """Turned, mirrored, shifted and re-lettered; the same level."""
    for _ in range(rng.randint(0, 3)):
        rows = rotate(rows)
    if rng.random() < 0.5:
        rows = mirror(rows)
    floor = rng.choice([" ", "-", "_"])
    indent = " " * rng.randint(0, 4)
    return [""] * rng.randint(0, 2) + [(indent + r.replace(" ", floor)).rstrip() for r in rows]


def generate(rng):
    """The levels' text and, for each copy with changes, (level number, base number, squares)."""
    levels = []
    known = []
    for base in BASES:
        levels.append(list(base))
        base_number = len(levels)
        for _ in range(6):
            grid = [list(r) for r in pad(base)]
            squares = 0
            for _ in range(rng.randint(1, 3)):
                squares += change(rng, grid)
            rows = ["".join(r) for r in grid]
            levels.append(disguise(rng, rows))
            if squares:
                known.append((len(levels), base_number, squares))
        levels.append(disguise(rng, list(base)))  # a duplicate
    text = "".join(f"; {i + 1}\n" + "\n".join(rows) + "\n\n" for i, rows in enumerate(levels))
    return text, known


# --- the distance, by its definition -------------------------------------------------

def kind_rows(canonical):
    """The rows as kinds (wall None) and the man's square."""
    man = None
    rows = []
    for r, line in enumerate(canonical):
        row = []
        for c, ch in enumerate(line):
            if ch in "@+":
                man = (r, c)
            row.append(KINDS.get(ch))
        rows.append(row)
    return rows, man


def turns(rows):
    out = []
    g = rows
    for flip in (False, True):
        g = [list(reversed(r)) for r in rows] if flip else [list(r) for r in rows]
        for _ in range(4):
            out.append(g)
            g = [[g[len(g) - 1 - r][c] for r in range(len(g))] for c in range(len(g[0]))]
    return out


def distance(a, b, limit):
    """The least differing squares of a, turned and shifted, on b; limit + 1 when more."""
    best = limit + 1
    hb, wb = len(b), len(b[0])
    open_b = sum(k is not None for row in b for k in row)
    for t in turns(a):
        ht, wt = len(t), len(t[0])
        open_t = sum(k is not None for row in t for k in row)
        if abs(open_t - open_b) >= best:
            return best
        for dy in range(-ht + 1, hb):
            for dx in range(-wt + 1, wb):
                d = 0
                for y in range(min(0, dy), max(hb, dy + ht)):
                    for x in range(min(0, dx), max(wb, dx + wt)):
                        ka = t[y - dy][x - dx] if 0 <= y - dy < ht and 0 <= x - dx < wt else None
                        kb = b[y][x] if 0 <= y < hb and 0 <= x < wb else None
                        d += ka != kb
                    if d >= best:
                        break
                best = min(best, d)
    return best


def region(rows, man):
    """The squares the man walks to: floor and goals."""
    seen = {man}
    todo = [man]
    while todo:
        r, c = todo.pop()
        for y, x in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
            if 0 <= y < len(rows) and 0 <= x < len(rows[0]) and rows[y][x] in (0, 2) and \
                    (y, x) not in seen:
                seen.add((y, x))
                todo.append((y, x))
    return seen


def run(binary, folder, args):
    p = subprocess.run([binary, "-c!"] + args + ["set.txt"], cwd=folder, capture_output=True,
                       timeout=120)
    if p.returncode != 0:
        sys.exit(f"status {p.returncode}: {p.stderr.decode()}")
    return p.stdout


def check(binary, folder, k, known):
    out = run(binary, folder, [f"--near={k}", "--format=json"])
    objects = [json.loads(line) for line in out.decode().splitlines()]
    levels = {o["number"]: o for o in objects if o["type"] == "level" and o["valid"]}
    near = [o for o in objects if o["type"] == "near"]
    forms = {n: kind_rows(o["canonical"]) for n, o in levels.items()}
    listed = {(n, m["number"]) for n, o in levels.items() for m in o["matches"]}
    want = {}
    for a in sorted(levels):
        for b in sorted(levels):
            if b >= a:
                break
            (ra, ma), (rb, mb) = forms[a], forms[b]
            duplicates = ra == rb and mb in region(ra, ma)
            if (a, b) in listed and not duplicates:
                raise SystemExit(f"K={k}: {a} ~ {b} listed as duplicates, yet they differ")
            if duplicates:
                continue  # a duplicate pair is no near pair
            d = distance(ra, rb, k)
            if d <= k:
                want[(a, b)] = d
    got = {}
    for o in near:
        pair = (o["number"], o["match"]["number"])
        if pair in got:
            raise SystemExit(f"K={k}: {pair} reported twice")
        got[pair] = o["distance"]
        if len(o["changes"]) != o["distance"]:
            raise SystemExit(f"K={k}: {pair} has {len(o['changes'])} changes at distance "
                             f"{o['distance']}")
        if pair in listed:
            raise SystemExit(f"K={k}: {pair} is a duplicate pair and reported as near")
    if got != want:
        missing = {p: d for p, d in want.items() if got.get(p) != d}
        extra = {p: d for p, d in got.items() if want.get(p) != d}
        raise SystemExit(f"K={k}: expected but not found {missing}; found but not expected {extra}")
    for number, base, squares in known:
        if number in levels and base in levels and squares <= k and \
                (number, base) not in got and (number, base) not in listed:
            raise SystemExit(f"K={k}: level {number} is {squares} squares from {base}, not found")
    # The text report: the same pairs in the same order; the same bytes at every --jobs.
    text = run(binary, folder, [f"--near={k}"]).decode()
    section = text.split(f"Near copies (distance <= {k}):\n", 1)[1].splitlines()
    text_pairs = [(int(line.split()[0]), int(line.split("~")[2].split()[0])) for line in section
                  if "~" in line]
    if text_pairs != [(o["number"], o["match"]["number"]) for o in near]:
        raise SystemExit(f"K={k}: the text lists other pairs than the JSON")
    for jobs in ("--jobs=1", "--jobs=4"):
        if run(binary, folder, [f"--near={k}", jobs]).decode() != text:
            raise SystemExit(f"K={k}: {jobs} prints other bytes")
    return len(got)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: known_changes.py BINARY")
    binary = os.path.abspath(sys.argv[1])
    text, known = generate(random.Random(20))
    with tempfile.TemporaryDirectory(prefix="sokotwin-near-") as folder:
        with open(os.path.join(folder, "set.txt"), "w") as f:
            f.write(text)
        for k in (0, 1, 2, 4, 8):
            print(f"K={k}: {check(binary, folder, k, known)} near pairs")
    print(f"{len(known)} copies with known changes")


if __name__ == "__main__":
    main()
