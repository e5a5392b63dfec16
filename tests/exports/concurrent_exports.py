#!/usr/bin/env python3
"""Two runs exporting to one file at the same time never mix their exports.

  concurrent_exports.py BINARY

Writes two collection files of different levels (about 15,000 each, so a run
lasts long enough for the other to start meanwhile) and starts
`-c! -uOUT FILE` for both at once, several times. Each time exactly one run
must succeed; the other ends with status 1 after "Can not create <OUT>!" and
the reason ("in use by another run" while the winner holds the file); the
file holds exactly what the winner writes when it runs alone. At least one
of the tries must have been refused as in use.
"""
import os
import random
import subprocess
import sys
import tempfile

TRIES = 5


def write_levels(path, seed, count):
    rng = random.Random(seed)
    with open(path, "w") as f:
        for n in range(count):
            w, h = rng.randint(5, 14), rng.randint(4, 10)
            rows = [["#"] * w] + [["#"] + [" "] * (w - 2) + ["#"] for _ in range(h - 2)]
            rows.append(["#"] * w)
            cells = [(r, c) for r in range(1, h - 1) for c in range(1, w - 1)]
            rng.shuffle(cells)
            for r, c in cells[:2]:
                rows[r][c] = "$"
            for r, c in cells[2:4]:
                rows[r][c] = "."
            r, c = cells[4]
            rows[r][c] = "@"
            f.write("; %d-%d\n%s\n\n" % (seed, n, "\n".join("".join(row) for row in rows)))


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = []
    in_use = 0
    with tempfile.TemporaryDirectory() as tmp:
        inputs = [os.path.join(tmp, "big%d.txt" % i) for i in (1, 2)]
        for seed, path in enumerate(inputs, 1):
            write_levels(path, seed, 15000)
        alone = []
        for i, path in enumerate(inputs):
            out = os.path.join(tmp, "alone%d.txt" % i)
            subprocess.run([binary, "-c!", "-u" + out, path], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
            with open(out, "rb") as f:
                alone.append(f.read())
        assert alone[0] != alone[1] and alone[0]
        for t in range(TRIES):
            out = os.path.join(tmp, "shared%d.txt" % t)
            runs = [subprocess.Popen([binary, "-c!", "-u" + out, path], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE) for path in inputs]
            results = [(run.wait(), run.stderr.read().decode()) for run in runs]
            for run in runs:
                run.stderr.close()
            winners = [i for i, (status, _) in enumerate(results) if status == 0]
            if len(winners) != 1:
                failures.append("try %d: statuses %s" % (t, [s for s, _ in results]))
                continue
            status, err = results[1 - winners[0]]
            refused = "Can not create <%s>!\nsokotwin: %s: " % (out, out)
            if status != 1 or not err.startswith(refused):
                failures.append("try %d: loser status %d, stderr %r" % (t, status, err))
            if "in use by another run" in err:
                in_use += 1
            with open(out, "rb") as f:
                if f.read() != alone[winners[0]]:
                    failures.append("try %d: the file is not the winner's export" % t)
        if in_use == 0:
            failures.append("no try was refused as in use by another run")
    for line in failures:
        print(line)
    print("%d tries, %d refused as in use, %d faults" % (TRIES, in_use, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
