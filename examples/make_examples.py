#!/usr/bin/env python3
"""Writes the example collections: examples/Collections/** and examples/new.txt.

Every level here was drawn for sokotwin. A few originals are written more than
once, turned, mirrored, shifted or dressed with decorations that cannot matter
for play (a blind corridor, a box frozen in a wall nook, a thicker outer wall,
floor drawn as '-'), so that the duplicate finder has real copies to find.

  python3 examples/make_examples.py     # rewrites the files beside this script
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The originals, keyed by a short name. Rows are drawn as in a collection file.
LEVELS = {
    "gate": """
#######
#  .  #
# #$# #
# .@$.#
# #$# #
#     #
#######
""",
    "stairs": """
  ######
  #   @#
###$## #
#  . $ #
# #.  ##
# $ .#
#   ##
#####
""",
    "cloister": """
########
#   #  #
# $  . #
#.$##$ #
# . @  #
########
""",
    "arbour": """
  #######
  #  .  #
### #$# #
#  $ @  #
# .#  $ #
#   . ###
#######
""",
    "bench": """
 #####
 #   ###
## #$  #
#  . . #
# $##$ #
#  .@ ##
######
""",
    "vice": """
#########
#   #   #
# $   $ #
## #.# ##
 # . . #
 # $@  #
 #######
""",
    "anvil": """
   ####
####  #
#  *  #
# $.$ #
#  .  ##
### @  #
  ######
""",
    "pantry": """
######
#    ###
# $$   #
#. #.# #
#. $   #
## @ ###
 #####
""",
    "star": """
  #####
  #   #
### # ###
#  $.$  #
# .*@*. #
#  $.$  #
###   ###
  #####
""",
    "nook": """
#######
#.  # #
#.$   #
## $# #
 #  @ #
 ######
""",
    "landing": """
 ########
 #  .   #
## $##$ #
#  .  . #
# $ #@ ##
#   ####
#####
""",
    "chest": """
########
#  #   #
# $  $ #
#.## ..#
#  $ @ #
##   ###
 #####
""",
    "lantern": """
   #####
####   #
#  .$# #
# # @  #
# .$ $ #
##.  ###
 #####
""",
    "well": """
#####
#   ####
# $ . @#
## #$# #
 # . $ #
 #  .  #
 #######
""",
    "coal": """
  ####
###  #
# $. #
# #$.##
# .$  #
#  @  #
#######
""",
    "kite": """
 #######
 #  #  #
## $.$ #
#  .#. #
# $ @ ##
##    #
 ######
""",
    "harbour": """
########
#  .   #
# #$#$ #
# . @ .#
###$## #
  #    #
  ######
""",
    # Drawn with one box too many: the finder reports it as invalid.
    "crowded": """
 ######
##  . #
# $$$ #
#.@ $.#
#######
""",
}

WALL, OUT = "#", " "


def grid(name):
    """The level as a list of equally long rows (lists of characters)."""
    rows = [r.rstrip() for r in LEVELS[name].strip("\n").split("\n")]
    width = max(len(r) for r in rows)
    return [list(r.ljust(width)) for r in rows]


def text(g):
    """Rows of a grid as drawn lines: trailing blanks cut, empty rows dropped."""
    rows = ["".join(r).rstrip() for r in g]
    return [r for r in rows if r]


def turn(g, code):
    """One of the eight orientations: bit 2 transposes, bit 0 flips rows, bit 1 mirrors."""
    if code & 4:
        g = [list(r) for r in zip(*g)]
    if code & 1:
        g = g[::-1]
    if code & 2:
        g = [r[::-1] for r in g]
    return [list(r) for r in g]


def pad(g, n):
    """The grid inside a margin of n blank cells."""
    width = len(g[0]) + 2 * n
    return [[OUT] * width for _ in range(n)] + [[OUT] * n + r + [OUT] * n for r in g] + [
        [OUT] * width for _ in range(n)
    ]


def outside(g):
    """Cells reachable from the edge of the grid without crossing a wall."""
    h, w = len(g), len(g[0])
    todo = [(r, c) for r in range(h) for c in range(w) if r in (0, h - 1) or c in (0, w - 1)]
    seen = set()
    while todo:
        r, c = todo.pop()
        if (r, c) in seen or not (0 <= r < h and 0 <= c < w) or g[r][c] == WALL:
            continue
        seen.add((r, c))
        todo += [(r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)]
    return seen


def thicken(g):
    """A second layer of wall on every outside face of the outer wall."""
    g = pad(g, 1)
    out = outside(g)
    near = [(dr, dc) for dr in (-1, 0, 1) for dc in (-1, 0, 1)]
    for r, c in out:
        if any(
            0 <= r + dr < len(g) and 0 <= c + dc < len(g[0]) and g[r + dr][c + dc] == WALL
            for dr, dc in near
        ):
            g[r][c] = "X"  # marked first, so the new layer does not grow itself
    return [[WALL if ch == "X" else ch for ch in row] for row in g]


def must_be_solid(g, out, r, c):
    assert g[r][c] == WALL or (r, c) in out, f"cell {r},{c} is part of the level"


def corridor(g, out, r, c, dr, dc, length):
    """A blind corridor of `length` cells leading away from floor cell (r, c)."""
    assert g[r][c] == " ", "a corridor starts beside plain floor"
    for k in range(1, length + 2):
        cr, cc = r + k * dr, c + k * dc
        for sr, sc in ((cr + dc, cc + dr), (cr - dc, cc - dr), (cr, cc)):
            must_be_solid(g, out, sr, sc)
            g[sr][sc] = WALL
        if k <= length:
            g[cr][cc] = " "


def nook(g, out, r, c, dr, dc):
    """A box on a goal in a one-cell nook of the wall beside floor cell (r, c)."""
    nr, nc = r + dr, c + dc
    must_be_solid(g, out, nr, nc)
    for sr, sc in ((nr + dr, nc + dc), (nr + dc, nc + dr), (nr - dc, nc - dr)):
        must_be_solid(g, out, sr, sc)
        g[sr][sc] = WALL
    g[nr][nc] = "*"


MARGIN = 5


def dress(*decorations):
    """A step that adds decorations, each (function, row, column, ...) in the
    original's own coordinates, then cuts the blank margin away again."""

    def step(g):
        g = pad(g, MARGIN)
        out = outside(g)
        for fn, r, c, *rest in decorations:
            fn(g, out, r + MARGIN, c + MARGIN, *rest)
        rows = [r for r in g if any(ch != OUT for ch in r)]
        used = [c for c in range(len(g[0])) if any(r[c] != OUT for r in rows)]
        return [r[used[0] : used[-1] + 1] for r in rows]

    return step


def move_man(g, r, c):
    """The same level with the man standing on cell (r, c) instead."""
    g = [row[:] for row in g]
    for row in g:
        for i, ch in enumerate(row):
            if ch in "@+":
                row[i] = " " if ch == "@" else "."
    g[r][c] = "@" if g[r][c] == " " else "+"
    return g


def dashes(g):
    """Floor inside the drawing written as '-', as some collections do."""
    out = outside(pad(g, 1))
    return [
        ["-" if ch == " " and (r + 1, c + 1) not in out else ch for c, ch in enumerate(row)]
        for r, row in enumerate(g)
    ]


def check(name, lines):
    """Refuses drawings that would not make a valid level (one man, closed wall, counts)."""
    g = [list(r.ljust(max(map(len, lines)))) for r in lines]
    men = [(r, c) for r, row in enumerate(g) for c, ch in enumerate(row) if ch in "@+"]
    assert len(men) == 1, f"{name}: one man"
    boxes = sum(row.count("$") + row.count("*") for row in g)
    goals = sum(row.count(".") + row.count("*") + row.count("+") for row in g)
    assert name == "crowded" or boxes == goals, f"{name}: {boxes} boxes, {goals} goals"
    todo, seen = [men[0]], set()
    while todo:
        r, c = todo.pop()
        if (r, c) in seen or g[r][c] == WALL:
            continue
        assert 0 < r < len(g) - 1 and 0 < c < len(g[0]) - 1, f"{name}: the wall has a gap"
        seen.add((r, c))
        todo += [(r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)]


def level(name, *steps, indent=""):
    """The drawn lines of an original after the given transformations."""
    g = grid(name)
    for step in steps:
        g = step(g)
    lines = text(g)
    check(name, lines)
    cut = min(len(r) - len(r.lstrip()) for r in lines)
    return [indent + r[cut:] for r in lines]


def rotated(code):
    return lambda g: turn(g, code)


def write(path, parts, newline="\n"):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    lines = []
    for part in parts:
        lines += part if isinstance(part, list) else part.split("\n")
    with open(full, "w", newline="") as f:
        f.write(newline.join(lines) + newline)


def entry(number, title, lines, note=None):
    """One level as collections write it: a number, the drawing, its title."""
    out = [f"; {number}", ""] + lines + [f"Title: {title}"]
    if note:
        out.append(note)
    return out + [""]


def main():
    write(
        "Collections/garden.txt",
        [
            "Garden Paths",
            "Four small levels for a quiet afternoon.",
            "Author: Ilse Marrow",
            "",
            entry(1, "Gate", level("gate")),
            entry(2, "Stairs", level("stairs")),
            entry(3, "Cloister", level("cloister")),
            entry(4, "Arbour", level("arbour")),
        ],
    )
    write(
        "Collections/workshop.txt",
        [
            "Workshop",
            "Author: Tam Okafor",
            "Drawn on a Windows machine: this file has CR LF line ends.",
            "",
            entry(1, "Bench", level("bench")),
            entry(2, "Vice", level("vice")),
            entry(3, "Lathe", level("stairs", rotated(6), thicken, indent="   ")),
            entry(4, "Anvil", level("anvil")),
        ],
        newline="\r\n",
    )
    write(
        "Collections/small_rooms.txt",
        [
            "Small Rooms",
            "Author: Ilse Marrow",
            "-------------------------------------",
            "",
            entry(1, "Pantry", level("pantry")),
            entry(2, "Star", level("star")),
            entry(3, "Nook", level("nook")),
            entry(4, "Pantry Again", level("pantry", rotated(3), indent="\t"),
                  "Comment: the first room of this file, turned upside down."),
            entry(5, "Landing", level("landing")),
        ],
    )
    write(
        "Collections/archive/attic.txt",
        [
            "Attic",
            "Author: Ruth Penhale",
            "",
            entry(1, "Chest", level("chest")),
            entry(2, "Trunk", level("bench", dress((corridor, 5, 1, 0, -1, 3)), rotated(2))),
            entry(3, "Lantern", level("lantern")),
            entry(4, "Rafters", level("cloister", dress((nook, 1, 6, -1, 0)), thicken)),
        ],
    )
    write(
        "Collections/archive/cellar.txt",
        [
            "Cellar",
            "Author: Ruth Penhale",
            "",
            entry(1, "Well", level("well")),
            entry(2, "Coal", level("coal")),
            entry(3, "Casks", level("chest", rotated(5), dashes)),
            entry(4, "Vice Revisited", level("vice", lambda g: move_man(g, 2, 4))),
        ],
    )
    write(
        "new.txt",
        [
            "New Levels",
            "Not yet published: check these against the Collections folder.",
            "Author: Noor Haddad",
            "",
            entry(1, "Trellis", level("arbour", rotated(6), indent="    ")),
            entry(2, "Kite", level("kite")),
            entry(3, "Compass", level("star", rotated(4))),
            entry(4, "Stairwell", level("landing", lambda g: move_man(g, 3, 1))),
            entry(5, "Harbour", level("harbour")),
            entry(6, "Kite Tail", level("kite", rotated(3), thicken)),
            entry(7, "Forge", level("anvil", dress((corridor, 2, 1, 0, -1, 2), (nook, 1, 4, -1, 0)),
                                    rotated(2))),
            entry(8, "Crowded", level("crowded"), "Comment: one box too many."),
            entry(9, "Steps", level("stairs", rotated(1))),
        ],
    )


if __name__ == "__main__":
    main()
