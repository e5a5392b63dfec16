#!/usr/bin/env python3
"""Checks the solutions of a --solutions --format=json report by replaying them apart.

  check_report.py REPORT.jsonl [--root DIR]

For every level record with solutions or carried solutions, the level is
read again from its lines (plain rows, or run-length encoded ones) (paths below
--root, default the working folder), each stored solution is read again from
its lines and replayed by tests/solutions/replay.py, and its "solves" flag,
counts and "fails_at" step must agree with the report; each carried solution
must solve with the counts reported. Prints the figures and every
disagreement; exit status 1 on any.
"""
import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

HEADER = re.compile(r"\s*(best\s+solution|solution|saved\s+game|savegame|snapshot)\s*(:?)(.*)",
                    re.IGNORECASE)


def section_text(lines, first, last):
    """The moves of the section on lines first..last (1-based), as written."""
    head = HEADER.match(lines[first - 1])
    parts = []
    if head and head.group(2) == ":":
        parts.append(head.group(3))
    parts.extend(lines[first:last])
    return "".join(parts)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("report")
    ap.add_argument("--root", default=".")
    args = ap.parse_args()
    files = {}
    figures = dict(levels=0, stored=0, solving=0, failing=0, saved=0, carried=0,
                   carried_levels=0, rle=0)
    problems = []
    with open(args.report, encoding="utf-8") as report:
        for line in report:
            rec = json.loads(line)
            if rec.get("type") != "level":
                continue
            sols, carried = rec.get("solutions", []), rec.get("carried", [])
            figures["saved"] += len(rec.get("saved_games", []))
            if not sols and not carried:
                continue
            path = os.path.join(args.root, rec["path"])
            if path not in files:
                with open(path, encoding="latin-1", newline="") as f:
                    files[path] = f.read().splitlines()
            lines = files[path]
            drawing = lines[rec["first_line"] - 1:rec["last_line"]]
            where = "%s %d" % (rec["path"], rec["number"])
            if any("|" in row or re.search(r"\d", row) for row in drawing):
                drawing = [r for row in drawing for r in replay.decode_rle(row)]
                figures["rle"] += 1
            level = replay.parse_level(drawing)
            figures["levels"] += 1
            for s in sols:
                figures["stored"] += 1
                steps, reason = replay.expand(section_text(lines, s["first_line"], s["last_line"]))
                if steps is None:
                    solves, moves, pushes, fails = False, 0, 0, None
                else:
                    solves, moves, pushes, fails = replay.replay(level, steps)
                figures["solving" if solves else "failing"] += 1
                got = (s["solves"], s["move_count"], s["push_count"])
                want = (solves, moves if solves else None, pushes if solves else None)
                if got != want or (fails is not None and not solves and s["fails_at"] != fails):
                    problems.append("%s line %d: report %s fails_at %s, replay %s fails_at %s (%s)"
                                    % (where, s["first_line"], got, s["fails_at"], want, fails,
                                       reason or "read"))
            if carried:
                figures["carried_levels"] += 1
            for c in carried:
                figures["carried"] += 1
                solves, moves, pushes, _ = replay.replay(level, c["moves"])
                if (solves, moves, pushes) != (True, c["move_count"], c["push_count"]):
                    problems.append("%s: carried from %s %d does not solve (%s %d %d)"
                                    % (where, c["display"], c["number"], solves, moves, pushes))
    for p in problems:
        print(p)
    print(" ".join("%s=%d" % kv for kv in figures.items()))
    print("%d passed, %d failed" % (figures["stored"] + figures["carried"] - len(problems),
                                    len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
