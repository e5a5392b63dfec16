#!/usr/bin/env python3
"""-l never copies a level from a folder file changed during the run.

  changed_folder_file.py BINARY

The run `-cC -lout.txt --stdin` reads the folder C, then waits for its
standard input; meanwhile C/a.txt is rewritten in place, or replaced by a
rename, after which the level there on the registered lines may be another.
Standard input then brings copies of the folder's levels, so -l has copies
to make from a.txt. A level no longer found as registered must be left out
with "Can not copy level N of <C/a.txt>: the file changed" on standard
error (and, in JSON, an error record of kind "changed") and status 1; a
level still there as read is copied as usual. A folder file that can no
longer be read (deleted, or a folder now stands at its name) gives the
labels of its copies only, each reported with the system's reason
("unreadable" in JSON).
The reports are the same when --html feeds a page beside the report.
"""
import json
import os
import subprocess
import sys
import tempfile

ONE = "######\n#@ $.#\n######\n"
TWO = "#######\n#@ $ .#\n#.$   #\n#######\n"
OTHER = "######\n#@$ .#\n######\n"

CASES = [
    # what, how the file is changed, its new text, the levels left out
    ("rewritten in place, level 1 replaced", "write", OTHER + "\n" + TWO, [1]),
    ("renamed over, levels moved down", "rename", "\n\n" + ONE + "\n" + TWO, [1, 2]),
    ("rewritten with the same levels", "write", ONE + "\n" + TWO + "\nmore text\n", []),
    ("replaced by a folder", "folder", "", [1, 2]),
    ("deleted", "delete", "", [1, 2]),
]
REASONS = {"folder": ("Is a directory", "unreadable"),
           "delete": ("No such file or directory", "unreadable")}


def run_case(binary, what, how, text, left_out, json_report=False, html=False):
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        os.mkdir(os.path.join(tmp, "C"))
        folder_file = os.path.join(tmp, "C", "a.txt")
        with open(folder_file, "w") as f:
            f.write(ONE + "\n" + TWO)
        extra = ["--format=json"] if json_report else []
        extra += ["--html=page.html"] if html else []
        run = subprocess.Popen([binary, "-cC", "-lout.txt", "--stdin"] + extra, cwd=tmp,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        err = b""
        while b"Processing <stdin>\n" not in err:  # the folder pass is over
            line = run.stderr.readline()
            if not line:
                break
            err += line
        if how == "write":
            with open(folder_file, "w") as f:
                f.write(text)
        elif how in ("folder", "delete"):
            os.remove(folder_file)
            if how == "folder":
                os.mkdir(folder_file)
        else:
            with open(folder_file + ".new", "w") as f:
                f.write(text)
            os.rename(folder_file + ".new", folder_file)
        out, rest = run.communicate((ONE + "\n" + TWO).encode())
        err = (err + rest).decode()
        with open(os.path.join(tmp, "out.txt"), "rb") as f:
            export = f.read().decode()
    reason, kind = REASONS.get(how, ("the file changed", "changed"))
    expected_err = "".join("Can not copy level %d of <C/a.txt>: %s\n" % (n, reason)
                           for n in left_out)
    if not err.endswith("Processing <stdin>\n" + expected_err):
        faults.append("%s: standard error %r" % (what, err))
    if json_report:
        errors = [r for r in map(json.loads, out.decode().splitlines()) if r["type"] == "error"]
        wanted = [{"type": "error", "path": "C/a.txt", "kind": kind,
                   "message": "Can not copy level %d of <C/a.txt>: %s" % (n, reason)}
                  for n in left_out]
        if errors != wanted:
            faults.append("%s: JSON error records %r" % (what, errors))
    status = 1 if left_out else 0
    if run.returncode != status:
        faults.append("%s: status %d, not %d" % (what, run.returncode, status))
    expected = ""
    for n, (level, lines) in enumerate([(ONE, "1 -3"), (TWO, "5 -8")], 1):
        label = "a.txt %d (%s)\r\n\r\n" % (n, lines)
        if n not in left_out:
            expected += level.replace("\n", "\r\n") + label
        elif how in ("folder", "delete"):
            expected += label
    if export != expected:
        faults.append("%s: export %r" % (what, export))
    return faults


def main():
    binary = os.path.abspath(sys.argv[1])
    faults = []
    for case in CASES:
        faults += run_case(binary, *case)
    # The JSON report names each copy left out in an error record.
    faults += run_case(binary, *CASES[1], json_report=True)
    faults += run_case(binary, *CASES[3], json_report=True)
    faults += run_case(binary, *CASES[0], html=True)
    for fault in faults:
        print(fault)
    print("%d cases, %d faults" % (len(CASES), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
