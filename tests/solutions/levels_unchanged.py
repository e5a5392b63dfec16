#!/usr/bin/env python3
"""--solutions changes nothing but the solution keys, in every end-to-end case.

  levels_unchanged.py BINARY [CASE_DIR...]   (default: every folder of tests/e2e)

Each case's arguments run with --format=json, once as they are and once with
--solutions added, each in a fresh working folder set up as tests/run_case.py
does. Without the solution keys of the level and totals objects (and the run
object, which names the arguments) both runs must print the same bytes, the
same standard error and the same exit status: the levels, their numbers,
lines, titles and findings are read and matched the same either way.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(os.path.dirname(HERE), "e2e")
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "formats"))
sys.dont_write_bytecode = True
from json_matches_text import run, skip_reason  # noqa: E402  the JSON comparison's runs

LEVEL_KEYS = ("solutions", "saved_games", "carried")
TOTAL_KEYS = ("stored_solutions", "failed_solutions", "solved_levels", "carried_levels")


def without_solutions(out):
    lines = []
    for line in out.decode("utf-8").split("\n")[1:]:
        if not line:
            continue
        o = json.loads(line)
        for key in LEVEL_KEYS if o["type"] == "level" else TOTAL_KEYS if o["type"] == "totals" \
                else ():
            o.pop(key, None)
        lines.append(json.dumps(o, sort_keys=True))
    return lines


def main():
    binary = os.path.abspath(sys.argv[1])
    cases = sys.argv[2:] or sorted(os.path.join(E2E, c) for c in os.listdir(E2E))
    failures = compared = 0
    for case in cases:
        args_file = os.path.join(case, "args")
        if not os.path.exists(args_file):
            continue
        with open(args_file, "rb") as f:
            text = f.read().decode("utf-8", "surrogateescape")
        args = text.split("\n")
        if args and args[-1] == "":
            args.pop()
        if skip_reason(args, case) is not None or "--solutions" in args:
            continue
        args = [a.encode("utf-8", "surrogateescape") for a in args]
        plain = run(binary, case, args + [b"--format=json"])
        solved = run(binary, case, args + [b"--format=json", b"--solutions"])
        compared += 1
        name = os.path.basename(case)
        try:
            same = without_solutions(plain[0]) == without_solutions(solved[0])
        except ValueError as e:
            same = False
            print(f"{name}: {e}")
        if not same or plain[1:] != solved[1:]:
            failures += 1
            print(f"{name}: --solutions changes more than the solution keys")
    print(f"{compared - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
