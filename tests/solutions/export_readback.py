#!/usr/bin/env python3
"""The export's solution sections read back by the program itself.

  export_readback.py SOKOTWIN

In tests/solutions/fixture, exports the unique levels of unique.txt (-U) and
the folder copies of copies.txt (-l) with --solutions, reads each export back
with --solutions --format=json and checks that every exported level comes
back with a stored solution that solves it, and that check_report.py agrees
with every replay of the export.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run(binary, args, cwd):
    return subprocess.run([binary] + args, cwd=cwd, capture_output=True, text=True, timeout=60)


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(os.path.join(HERE, "fixture"), work, dirs_exist_ok=True)
        for option, path, want in (("-U", "unique.txt", 3), ("-l", "copies.txt", 3)):
            name = "exp%s.txt" % option
            made = run(binary, ["--solutions", option + name, path], work)
            if made.returncode != 0:
                failures.append("%s: exit status %d" % (option, made.returncode))
                continue
            back = run(binary, ["-c!", "--solutions", "--format=json", name], work)
            levels = [json.loads(l) for l in back.stdout.splitlines()]
            levels = [l for l in levels if l["type"] == "level"]
            if len(levels) != want:
                failures.append("%s: %d levels read back, not %d" % (option, len(levels), want))
            for l in levels:
                if not any(s["solves"] for s in l["solutions"]):
                    failures.append("%s: level %d read back without a solving solution"
                                    % (option, l["number"]))
            report = os.path.join(work, name + ".jsonl")
            with open(report, "w") as f:
                f.write(back.stdout)
            check = subprocess.run([sys.executable, os.path.join(HERE, "check_report.py"),
                                    report, "--root", work], capture_output=True, text=True)
            if check.returncode != 0:
                failures.append("%s: %s" % (option, check.stdout))
    for f in failures:
        print(f)
    print("%d passed, %d failed" % (2 - len(set(f.split(":")[0] for f in failures)), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
