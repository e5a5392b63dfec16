#!/usr/bin/env python3
"""Runs every end-to-end case again with --html added and checks that the page
changes nothing of the run's report.

  html_changes_no_report.py BINARY [CASE_DIR...]   (default: every folder of tests/e2e)

The page goes to a fresh folder outside the case's working folder; standard
output, standard error and the exit status must be the case's own expected ones
byte for byte (in a JSON run object the --html argument itself is left out), and
the page must exist after a run with status 0 (--help and --version aside). Cases that name a page, close the
standard descriptors, redirect standard output, set limits or drop to another
user are passed over. This catches a record the page's sink does not hand on to
the report.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(os.path.dirname(HERE), "e2e")
sys.path.insert(0, os.path.dirname(HERE))
sys.dont_write_bytecode = True  # no cache files in the source tree
from run_case import prepare_work, read, remove_work  # noqa: E402  the e2e runner's set-up

PASSED_OVER = ("closed", "stdout_to", "limits", "unreadable", "ignore_signals")


def case_args(case):
    """The case's arguments as the end-to-end runner reads them."""
    args = read(os.path.join(case, "args")).decode("utf-8", "surrogateescape").split("\n")
    if args and args[-1] == "":
        args.pop()
    return args


def run_case(binary, case, page_dir):
    args = case_args(case)
    if not args or any(a.startswith("--html") for a in args):
        return None
    if any(os.path.exists(os.path.join(case, name)) for name in PASSED_OVER):
        return None
    page = os.path.join(page_dir, os.path.basename(case) + ".html")
    work, run_dir = prepare_work(case, "sokotwin-html-")
    try:
        stdin_path = os.path.join(case, "stdin")  # the bytes the case gives on standard input
        given = read(stdin_path) if os.path.exists(stdin_path) else None
        done = subprocess.run([binary] + [os.fsencode(a) for a in args] + ["--html=" + page],
                              cwd=run_dir, input=given,
                              stdin=None if given is not None else subprocess.DEVNULL,
                              capture_output=True, timeout=120)
    finally:
        remove_work(work)
    stdout = done.stdout.replace(b',"--html=' + page.encode() + b'"', b"")
    problems = []
    if stdout != read(os.path.join(case, "stdout")):
        problems.append("standard output differs")
    if done.stderr != read(os.path.join(case, "stderr")):
        problems.append("standard error differs: %r" % done.stderr[-300:])
    status = int(read(os.path.join(case, "status"), b"0").strip() or b"0")
    if done.returncode != status:
        problems.append("status %d, expected %d" % (done.returncode, status))
    reads = not ({"--help", "--version"} & set(args))
    if done.returncode == 0 and reads and not os.path.isfile(page):
        problems.append("no page written")
    return problems


def main():
    binary = os.path.abspath(sys.argv[1])
    cases = sys.argv[2:] or [os.path.join(E2E, c) for c in sorted(os.listdir(E2E))]
    page_dir = tempfile.mkdtemp(prefix="sokotwin-pages-")
    failed = checked = 0
    try:
        for case in cases:
            problems = run_case(binary, case, page_dir)
            if problems is None:
                continue
            checked += 1
            if problems:
                failed += 1
                print("FAIL %s: %s" % (os.path.basename(case), "; ".join(problems)))
    finally:
        shutil.rmtree(page_dir, ignore_errors=True)
    print("%d cases with --html, %d failed" % (checked, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
