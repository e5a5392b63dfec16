#!/usr/bin/env python3
"""The TSV report loads with Python's csv module and agrees with the JSON one.

  tsv_columns.py BINARY

Runs -c -* on the bundled examples plus an SLC file whose title holds a tab,
a backslash, a quote and bytes above 0x7F, once with --format=tsv and once with
--format=json. The TSV must load with csv (tab-separated, no quoting) into
a header and one row per JSON level object, every row as wide as the
header; for each level, title, rows, columns, boxes, goals and problem
(after the columns that were there before) must be those of its JSON object
(title and problem empty where JSON has null; the TSV escapes \\ and tab).
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COLUMNS = ["path", "number", "first_line", "last_line", "status", "mark", "match_path",
           "match_number", "id", "exact_id", "scse_unique_id", "scse_exact_id",
           "title", "rows", "columns", "boxes", "goals", "problem"]
TITLES = (b'<?xml version="1.0" encoding="UTF-8"?>\n<SokobanLevels><LevelCollection>\n'
          b'<Level Id="a&#9;tab, a \\ and &quot;quotes&quot; \xc3\xa9" Width="5" Height="3">'
          b"<L>#####</L><L>#@$.#</L><L>#####</L></Level>\n"
          b"</LevelCollection></SokobanLevels>\n")


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"\\": "\\", "t": "\t", "n": "\n", "r": "\r", "0": "\0"}[field[i + 1]])
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def main():
    binary = os.path.abspath(sys.argv[1])
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        work = os.path.join(tmp, "work")
        shutil.copytree(os.path.join(ROOT, "examples"), work)
        with open(os.path.join(work, "titles.slc"), "wb") as f:
            f.write(TITLES)
        args = ["-c", "-*", "new.txt", "titles.slc"]
        tsv = subprocess.run([binary, "--format=tsv"] + args, cwd=work, capture_output=True)
        js = subprocess.run([binary, "--format=json"] + args, cwd=work, capture_output=True)
    rows = list(csv.reader(io.StringIO(tsv.stdout.decode("utf-8", "surrogateescape")),
                           delimiter="\t", quoting=csv.QUOTE_NONE))
    levels = [r for r in map(json.loads, js.stdout.decode().splitlines()) if r["type"] == "level"]
    if not rows or rows[0] != COLUMNS:
        faults.append("header %r" % (rows[:1],))
    body = rows[1:]
    if len(body) != len(levels):
        faults.append("%d rows for %d levels" % (len(body), len(levels)))
    for row, level in zip(body, levels):
        where = "%s %s" % (level["path"], level["number"])
        if len(row) != len(COLUMNS):
            faults.append("%s: %d fields" % (where, len(row)))
            continue
        got = dict(zip(COLUMNS, row))
        want = {"title": level["title"] or "", "rows": str(level["rows"]),
                "columns": str(level["columns"]), "boxes": str(level["boxes"]),
                "goals": str(level["goals"]), "problem": level["problem"] or ""}
        got["title"] = unescape(got["title"])
        for key, value in want.items():
            if got[key] != value:
                faults.append("%s: %s %r, JSON %r" % (where, key, got[key], value))
    if not any("\t" in (l["title"] or "") for l in levels):
        faults.append("no title with a tab was read")
    if not any(l["problem"] for l in levels):
        faults.append("no invalid level was read")
    for fault in faults:
        print(fault)
    print("%d rows, %d faults" % (len(body), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
