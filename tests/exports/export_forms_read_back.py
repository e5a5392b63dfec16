#!/usr/bin/env python3
"""The SLC and RLE exports hold the levels of the plain export.

  export_forms_read_back.py BINARY [FOLDER]

In a copy of FOLDER (the bundled examples by default: a Collections folder
and new.txt), runs -u, -U and -l (and -c -u, which exports the folder's
unique levels too) once with each of --export-format=plain, slc and rle.
Every SLC export must parse with Python's XML parser, with one Level per
exported level; every export, read back by the program (-c! --format=json),
must give the same list of level ids as the plain export, in order.
Prints the counts per run.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def ids_of(binary, path):
    """The id of every level of the file, in order, as the JSON report has them."""
    out = subprocess.run([binary, "-c!", "--format=json", path], capture_output=True,
                         check=False).stdout.decode()
    return [r["id"] for r in map(json.loads, out.splitlines()) if r["type"] == "level"]


def main():
    binary = os.path.abspath(sys.argv[1])
    source = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "examples")
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        work = os.path.join(tmp, "work")
        shutil.copytree(source, work)
        args = [a for a in sorted(os.listdir(work)) if a.endswith(".txt")]
        runs = [("-u", []), ("-U", []), ("-l", []), ("-u", ["-c"])]
        for option, extra in runs:
            ids = {}
            for form in ("plain", "slc", "rle"):
                out = os.path.join(tmp, "%s%s-%s.out" % (option[1], "".join(extra), form))
                command = [binary] + extra + [option + out, "--export-format=" + form] + args
                run = subprocess.run(command, cwd=work, capture_output=True)
                if run.returncode != 0:
                    faults.append("%s: status %d" % (" ".join(command), run.returncode))
                ids[form] = ids_of(binary, out)
                if form == "slc":
                    try:
                        root = ET.parse(out).getroot()
                        levels = root.findall("./LevelCollection/Level")
                        if root.tag != "SokobanLevels" or len(levels) != len(ids["plain"]):
                            faults.append("%s: %d Level elements for %d levels" %
                                          (out, len(levels), len(ids["plain"])))
                    except ET.ParseError as e:
                        faults.append("%s: %s" % (out, e))
            print("%s %s: %s" % (" ".join(extra), option,
                                 ", ".join("%s %d" % (f, len(i)) for f, i in ids.items())))
            if not ids["plain"]:
                faults.append("%s: nothing exported" % option)
            for form in ("slc", "rle"):
                if ids[form] != ids["plain"]:
                    faults.append("%s %s: other ids than the plain export" % (option, form))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
