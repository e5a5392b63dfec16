#!/usr/bin/env python3
"""The program's replay and the independent one agree on a fixture.

  agreement.py SOKOTWIN

Runs SOKOTWIN --solutions --format=json copies.txt in tests/solutions/fixture
(its Collections folder holds solved levels with right and wrong solutions in
the forms collections write them) and checks the report with check_report.py:
every "solves" flag, count and stopping step, and every carried solution.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    binary = os.path.abspath(sys.argv[1])
    fixture = os.path.join(HERE, "fixture")
    run = subprocess.run([binary, "-c", "--solutions", "--format=json", "copies.txt"],
                         cwd=fixture, capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        print("exit status %d: %s" % (run.returncode, run.stderr))
        return 1
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as report:
        report.write(run.stdout)
    try:
        check = subprocess.run([sys.executable, os.path.join(HERE, "check_report.py"),
                                report.name, "--root", fixture], capture_output=True, text=True)
    finally:
        os.unlink(report.name)
    sys.stdout.write(check.stdout)
    figures = check.stdout.splitlines()[-2]
    # Every section of the fixture read, none taken from its other text.
    want = "levels=7 stored=17 solving=6 failing=11 saved=1 carried=3 carried_levels=3 rle=1"
    if figures != want:
        print("figures %s, not %s" % (figures, want))
        return 1
    return check.returncode


if __name__ == "__main__":
    sys.exit(main())
