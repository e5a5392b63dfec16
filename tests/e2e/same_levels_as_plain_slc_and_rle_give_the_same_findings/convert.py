#!/usr/bin/env python3
"""Writes the levels of a folder of plain collections three ways.

  convert.py SOURCE_FOLDER OUT_FOLDER

OUT_FOLDER/plain is a copy; OUT_FOLDER/slc holds one SLC file per source file
(same name, one Level per drawing); OUT_FOLDER/rle one file of run-length
encoded levels per source file, every other level as one line, the others
as one RLE line per row.
"""
import os
import re
import shutil
import sys
from xml.sax.saxutils import escape, quoteattr

FLOOR = " -=_"
LEVEL = set("-=_ wW#o.b$B*MP+mp@")
RLE_OF = {"w": "#", "W": "#", "o": ".", "b": "$", "B": "*", "m": "@", "p": "@",
          "M": "+", "P": "+", "=": "-", " ": "-", "_": "-"}


def is_level_line(line):
    stripped = line.lstrip(FLOOR)
    if not stripped or stripped[0] not in "#*":
        return False
    return all(c in LEVEL for c in line.rstrip(FLOOR))


def levels(lines):
    block = []
    for line in lines + [""]:
        line = line.expandtabs(8).rstrip(" \t\r\n")
        if is_level_line(line):
            block.append(line)
        elif block:
            yield block
            block = []


def rle_row(row):
    row = "".join(RLE_OF.get(c, c) for c in row)
    return "".join((str(len(m.group(0))) if len(m.group(0)) > 1 else "") + m.group(1)
                   for m in re.finditer(r"(.)\1*", row))


def write(path, text, encoding="utf-8"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding=encoding, newline="\n") as f:
        f.write(text)


def main():
    source, out = sys.argv[1], sys.argv[2]
    for folder, _, names in os.walk(source):
        for name in sorted(names):
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, source)
            with open(full, encoding="latin-1") as f:
                lines = f.read().split("\n")
            os.makedirs(os.path.dirname(os.path.join(out, "plain", rel)), exist_ok=True)
            shutil.copyfile(full, os.path.join(out, "plain", rel))
            slc = ['<?xml version="1.0" encoding="utf-8"?>', "<SokobanLevels>",
                   "  <Title>%s</Title>" % escape(name), "  <LevelCollection>"]
            rle = []
            for n, block in enumerate(levels(lines), 1):
                slc.append("    <Level Id=%s>" % quoteattr("Level %d" % n))
                slc += ["      <L>%s</L>" % escape(row) for row in block]
                slc.append("    </Level>")
                rle.append("; %d" % n)
                rows = [rle_row(row) for row in block]
                rle += ["|".join(rows)] if n % 2 else [row + "|" for row in rows]
                rle.append("")
            slc += ["  </LevelCollection>", "</SokobanLevels>", ""]
            write(os.path.join(out, "slc", rel), "\n".join(slc))
            write(os.path.join(out, "rle", rel), "\n".join(rle))


if __name__ == "__main__":
    main()
