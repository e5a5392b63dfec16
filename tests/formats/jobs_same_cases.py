#!/usr/bin/env python3
"""Runs every end-to-end case again at --jobs=1 and --jobs=2 and checks that
the case passes as it is.

  jobs_same_cases.py BINARY [CASE_DIR...]   (default: every folder of tests/e2e)

The cases run at the default --jobs, where threads of their own search the
folders and read the files ahead of the run's walk, which takes the searches
as they made them. At --jobs=1 the run's walk searches every folder and reads
every file itself; at --jobs=2 one worker reads ahead. Standard output,
standard error, the status and the files afterwards must be the case's own
(tests/run_case.py --extra). Cases without arguments, those that name
--jobs themselves and those that write an --html page (which shows the
command line) are passed over. This catches a walk or a reading that
only the threads ahead of the run get right, or only the run without them.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(os.path.dirname(HERE), "e2e")
RUN_CASE = os.path.join(os.path.dirname(HERE), "run_case.py")


def case_args(case):
    with open(os.path.join(case, "args"), "rb") as f:
        return [a for a in f.read().split(b"\n") if a]


def main():
    binary = os.path.abspath(sys.argv[1])
    cases = sys.argv[2:] or [os.path.join(E2E, c) for c in sorted(os.listdir(E2E))]
    failed = checked = 0
    for case in cases:
        args = case_args(case)
        if not args or any(a.startswith((b"--jobs", b"--html")) for a in args):
            continue
        for jobs in ("--jobs=1", "--jobs=2"):
            checked += 1
            done = subprocess.run([sys.executable, RUN_CASE, binary, case, "--extra=" + jobs],
                                  capture_output=True)
            if done.returncode != 0:
                failed += 1
                print("FAIL %s %s:\n%s" % (os.path.basename(case), jobs,
                                           done.stdout.decode(errors="replace")[-2000:]))
    print("%d case runs at --jobs=1 and 2, %d failed" % (checked, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
