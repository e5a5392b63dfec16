"""A replayer of LURD solutions written apart from the program, for checking it.

Reads a level drawing as the program's reader lays it out (tabs to eight
columns, the common indentation before the first wall removed, short rows
padded with floor, the lowest man row's leftmost man taken) and plays move
strings on it by the same rules: a move or push into a wall, a push into a
wall or box, a lowercase move onto a box and an uppercase move with no box
all stop the replay; it solves when every step was made and every box is on
a goal.
"""

WALL = set("#Ww")
BOX = set("$b")
GOAL = set(".o")
BOX_ON_GOAL = set("*B")
MAN = set("@mp")
MAN_ON_GOAL = set("+MP")
STEPS = {"l": (0, -1), "r": (0, 1), "u": (-1, 0), "d": (1, 0)}
MAX_STEPS = 10_000_000


class Level:
    """walls, boxes and goals as sets of (row, column); man a (row, column)."""

    def __init__(self, rows, cols, walls, boxes, goals, man):
        self.rows, self.cols = rows, cols
        self.walls, self.boxes, self.goals, self.man = walls, boxes, goals, man

    def inside(self, p):
        return 0 <= p[0] < self.rows and 0 <= p[1] < self.cols

    def blocked(self, p):
        return not self.inside(p) or p in self.walls


def parse_level(lines):
    rows = [line.rstrip("\r\n").expandtabs(8).rstrip(" \t\r\n") for line in lines]
    indent = len(rows[0])
    for row in rows:
        if "#" in row:
            indent = min(indent, row.index("#"))
    rows = [row[indent:] for row in rows]
    while rows and not rows[-1]:
        rows.pop()
    while rows and not rows[0]:
        rows.pop(0)
    cols = max(len(r) for r in rows)
    walls, boxes, goals, man = set(), set(), set(), None
    for r, row in enumerate(rows):
        row_man = None
        for c, ch in enumerate(row):
            p = (r, c)
            if ch in WALL:
                walls.add(p)
            elif ch in BOX:
                boxes.add(p)
            elif ch in GOAL:
                goals.add(p)
            elif ch in BOX_ON_GOAL:
                boxes.add(p)
                goals.add(p)
            elif ch in MAN or ch in MAN_ON_GOAL:
                if ch in MAN_ON_GOAL:
                    goals.add(p)
                if row_man is None:
                    row_man = p
        if row_man is not None:
            man = row_man
    return Level(len(rows), cols, walls, boxes, goals, man)


def decode_rle(line):
    """The rows of a run-length encoded line: counts repeat the next symbol or
    parenthesised group, '|' ends a row, '-' and '_' are floor."""
    def run(text, i):
        out = ""
        count = ""
        while i < len(text):
            ch = text[i]
            if ch.isdigit():
                count += ch
                i += 1
                continue
            if ch == "(":
                part, i = run(text, i + 1)
            elif ch == ")":
                return out, i + 1
            else:
                part, i = ch, i + 1
            out += part * (int(count) if count else 1)
            count = ""
        return out, i
    text, _ = run(line.strip(), 0)
    rows = text.replace("-", " ").replace("_", " ").split("|")
    if len(rows) > 1 and rows[-1] == "":
        rows.pop()
    return rows


def expand(text):
    """The steps of a written solution, or (None, reason)."""
    out = []
    groups = []
    count = None
    for ch in text:
        if ch in " \t\r\n":
            continue
        if ch.isdigit() and ch.isascii():
            count = (count or 0) * 10 + int(ch)
            if count > 0xFFFFFFFF:
                return None, "count too large"
            continue
        if count == 0:
            return None, "count without a move"
        n = 1 if count is None else count
        if ch.lower() in STEPS:
            if len(out) + n > MAX_STEPS:
                return None, "too long"
            out.extend(ch * n)
        elif ch == "(":
            groups.append((len(out), n))
        elif ch == ")":
            if count is not None:
                return None, "count without a move"
            if not groups:
                return None, "unbalanced parenthesis"
            start, k = groups.pop()
            part = out[start:]
            if len(out) + len(part) * (k - 1) > MAX_STEPS:
                return None, "too long"
            out.extend(part * (k - 1))
        else:
            return None, "not a move"
        count = None
    if count is not None:
        return None, "count without a move"
    if groups:
        return None, "unbalanced parenthesis"
    if not out:
        return None, "no moves"
    return "".join(out), None


def replay(level, steps):
    """(solves, moves, pushes, failed_step or 0)."""
    if level.man is None:
        return False, 0, 0, 1
    boxes = set(level.boxes)
    man = level.man
    moves = pushes = 0
    for ch in steps:
        dr, dc = STEPS[ch.lower()]
        nxt = (man[0] + dr, man[1] + dc)
        push = ch.isupper()
        if level.blocked(nxt):
            return False, moves, pushes, moves + 1
        if push != (nxt in boxes):
            return False, moves, pushes, moves + 1
        if push:
            beyond = (nxt[0] + dr, nxt[1] + dc)
            if level.blocked(beyond) or beyond in boxes:
                return False, moves, pushes, moves + 1
            boxes.remove(nxt)
            boxes.add(beyond)
            pushes += 1
        man = nxt
        moves += 1
    if not steps or not boxes <= level.goals:
        return False, moves, pushes, max(moves, 1)
    return True, moves, pushes, 0


def orient_rows(rows, t):
    """Orientation t of drawn rows (bit 2 transposes, bit 0 reverses the rows, bit 1 each row)."""
    width = max(len(r) for r in rows)
    rows = [r.ljust(width) for r in rows]
    if t & 4:
        rows = ["".join(r[c] for r in rows) for c in range(width)]
    if t & 1:
        rows = rows[::-1]
    if t & 2:
        rows = [r[::-1] for r in rows]
    return [r.rstrip() for r in rows]


def orient_moves(moves, t):
    """The moves of a level turned the way orient_rows turns its drawing."""
    out = []
    for ch in moves:
        dr, dc = STEPS[ch.lower()]
        if t & 4:
            dr, dc = dc, dr
        if t & 1:
            dr = -dr
        if t & 2:
            dc = -dc
        letter = {v: k for k, v in STEPS.items()}[(dr, dc)]
        out.append(letter.upper() if ch.isupper() else letter)
    return "".join(out)
