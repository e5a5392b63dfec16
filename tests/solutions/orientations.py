#!/usr/bin/env python3
"""Solutions carried to turned, mirrored and man-moved copies of solved levels.

  orientations.py SOKOTWIN

A collection folder holds levels with known solutions; the checked file
holds each of them in all eight orientations, once with the man where he
stood and once moved elsewhere in his region, without solutions. Every copy
must gain a carried solution from the folder level, and every carried
solution must solve the copy as drawn when replayed apart
(tests/solutions/replay.py), with the counts the report gives and, for a
moved man, a walk at its start.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

# (rows, solution, a square of the man's region to move him to)
LEVELS = [
    (["#######",
      "#@ $ .#",
      "#  $ .#",
      "#######"], "rRRlldRR", (1, 2)),
    ([" #####",
      "##   #",
      "#@$. #",
      "#  $.#",
      "######"], "RdR", (3, 2)),
    (["########",
      "#      #",
      "# #### #",
      "#@$   .#",
      "########"], "RRRR", (1, 5)),
]


def move_man(rows, to):
    rows = [list(r.ljust(max(len(x) for x in rows))) for r in rows]
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch == "@":
                row[c] = " "
            elif ch == "+":
                row[c] = "."
    r, c = to
    rows[r][c] = "+" if rows[r][c] == "." else "@"
    return ["".join(row).rstrip() for row in rows]


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "Collections"))
        known, copies, expected = [], [], []
        for i, (rows, solution, to) in enumerate(LEVELS):
            solves, _, _, _ = replay.replay(replay.parse_level(rows), solution)
            assert solves, "level %d: its solution must solve" % (i + 1)
            known += ["Level %d" % (i + 1)] + rows + ["Solution", solution, ""]
            for t in range(8):
                for moved in (False, True):
                    drawn = move_man(rows, to) if moved else rows
                    copies.append(replay.orient_rows(drawn, t))
                    expected.append((i + 1, t, moved))
        with open(os.path.join(work, "Collections", "known.txt"), "w") as f:
            f.write("\n".join(known) + "\n")
        lines = []
        spans = []
        for rows in copies:
            lines.append("")
            spans.append(len(lines) + 1)
            lines += rows
        with open(os.path.join(work, "copies.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        run = subprocess.run([binary, "--solutions", "--format=json", "copies.txt"], cwd=work,
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            failures.append("exit status %d: %s" % (run.returncode, run.stderr))
        records = [json.loads(l) for l in run.stdout.splitlines()]
        levels = [r for r in records if r["type"] == "level" and r["pass"] == "argument"]
        if len(levels) != len(copies):
            failures.append("%d level records for %d copies" % (len(levels), len(copies)))
        for rec, rows, (source, t, moved) in zip(levels, copies, expected):
            name = "level %d turned %d%s" % (source, t, " man moved" if moved else "")
            if rec["first_line"] != spans[rec["number"] - 1]:
                failures.append("%s: first line %d" % (name, rec["first_line"]))
            folder = [c for c in rec["carried"] if c["pass"] == "folder"]
            if not folder or folder[0]["number"] != source:
                failures.append("%s: nothing carried from the folder level %d" % (name, source))
            level = replay.parse_level(rows)
            for c in rec["carried"]:
                solves, moves, pushes, _ = replay.replay(level, c["moves"])
                if not solves or (moves, pushes) != (c["move_count"], c["push_count"]):
                    failures.append("%s: carried %s does not solve (%s %d %d)"
                                    % (name, c["moves"], solves, moves, pushes))
                if c["pass"] == "folder" and (c["walk"] > 0) != moved:
                    failures.append("%s: walk of %d steps" % (name, c["walk"]))
                if c["pass"] == "folder" and not moved and \
                        c["moves"] != replay.orient_moves(LEVELS[source - 1][1], t):
                    failures.append("%s: carried %s, not the turned solution" % (name, c["moves"]))
    for f in failures:
        print(f)
    print("%d passed, %d failed" % (len(copies) - len(set(f.split(":")[0] for f in failures)),
                                    len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
