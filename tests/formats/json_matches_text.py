#!/usr/bin/env python3
"""Runs every end-to-end case both ways and checks that the JSON holds the text report's findings.

  json_matches_text.py BINARY [CASE_DIR...]   (default: every folder of tests/e2e)

Each case's arguments run once as they are and once with --format=json added,
and the JSON and TSV runs again with --jobs=1 and --jobs=4, which must print the
same bytes (the JSON run object names the arguments, so its first line aside),
each in a fresh working folder set up as tests/run_case.py does (in/, setup,
cwd, closed). The text report's pairs, unique lines, invalid levels, -C groups
and loners, and the totals it prints are parsed and compared with the JSON
objects; the exit statuses must be equal, the text run's standard error must
appear in the JSON run's, and every JSON line must parse with Python's json
(strict: no NaN, no raw control characters, valid UTF-8).
"""
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(os.path.dirname(HERE), "e2e")
sys.path.insert(0, os.path.dirname(HERE))
sys.dont_write_bytecode = True  # no cache files in the source tree
from run_case import prepare_work, read, remove_work  # noqa: E402  the e2e runner's set-up


def skip_reason(args, case):
    """Why a case says nothing about the findings; None when it is compared."""
    if not args:
        return "no arguments: the usage text, no findings"
    if "--help" in args or "--version" in args:
        return "--help / --version print no findings"
    if any(a.startswith("--format") for a in args):
        return "the case picks its own format"
    closed = read(os.path.join(case, "closed")).split()
    if b"1" in closed:
        return "standard output is closed: neither report is seen"
    return None


def run(binary, case, args):
    """The binary's (stdout, stderr, status) in a fresh copy of the case's working folder."""
    work, run_dir = prepare_work(case, "sokotwin-json-")
    try:
        closed = [int(fd) for fd in read(os.path.join(case, "closed")).split()]

        def close_descriptors():
            for fd in closed:
                os.close(fd)

        stdin_path = os.path.join(case, "stdin")
        given = read(stdin_path) if os.path.exists(stdin_path) else None
        p = subprocess.run([binary] + args, cwd=run_dir, capture_output=True,
                           input=given, stdin=None if given is not None else subprocess.DEVNULL,
                           timeout=120, preexec_fn=close_descriptors if closed else None)
        return p.stdout, p.stderr, p.returncode
    finally:
        remove_work(work)


NUM = r"\s*(\d+) \(\s*\d+ -\s*\d+\)(?: \(free -?\d+\))?"
READING = re.compile(r"^Reading (.*?)(?: \(\d+ levels\)| \*\*\* seems like binary file - skipped!)?$")
DUP = re.compile(r"^(?:dup\(\d+\))?(?:" + NUM + r"|\s{25}) (==|~=|##|~~|~\d+~) +(\d+) "
                 r"\(\s*\d+ -\s*\d+\) (?:from (.*)|\*\*\*)$")
UNIQUE = re.compile(r"^  \*\*\*" + NUM + r" is unique$")
INVALID = re.compile(r"^!!! Invalid level (\d+) \((no person|balls -?\d+ != targets -?\d+|"
                     r"not closed)\) lines")
TOO_LARGE = re.compile(r"^!!! Level (\d+) too large \(\d+ cells, limit \d+\) lines")
LONER = re.compile(r"^  \*\*\*\*\*" + NUM + r" from (.*) is unique$")
HEAD = re.compile(r"^  \*\*\*\*\*" + NUM + r" from (.*)$")
MEMBER = re.compile(r"^     (==|~=|##)\s*(\d+) \(\s*\d+ -\s*\d+\) from (.*)$")
NEAR = re.compile(r"^\s*(\d+) \(\s*\d+ -\s*\d+\) in (.*) ~(\d+)~ +(\d+) \(\s*\d+ -\s*\d+\) "
                  r"(?:from (.*)|\*\*\*): .*$")
TOTALS = [
    (re.compile(r"^Total number of levels: (\d+)$"), "levels"),
    (re.compile(r"^Total number of levels in (.*): (\d+)$"), "levels"),
    (re.compile(r"^Total number of unique levels: (\d+)$"), "unique"),
    (re.compile(r"^Total number of duplicate levels: (\d+)$"), "duplicates"),
    (re.compile(r"^Total number of duplicate groups: (\d+)$"), "groups"),
    (re.compile(r"^      levels without man: *(\d+)$"), "no_man"),
    (re.compile(r"^      levels box != target: *(\d+)$"), "boxes_goals"),
    (re.compile(r"^      not closed levels: *(\d+)$"), "not_closed"),
    (re.compile(r"^      too large levels: *(\d+)$"), "too_large"),
    (re.compile(r"^      all invalid levels: *(\d+)$"), "invalid"),
]
PROBLEMS = {"no person": "no man", "not closed": "not closed"}


def system_path(path):
    return path.replace("\\", "/")


def parse_text(out):
    """The findings of a text report as comparable sets and lists."""
    f = {"pairs": [], "unique": set(), "invalid": set(), "groups": [], "loners": [],
         "totals": [], "near": []}
    file = None
    number = None
    for raw in out.split(b"\n"):
        line = raw.decode("utf-8", "surrogateescape").rstrip("\r")
        m = READING.match(line)
        if m:
            file = system_path(m.group(1))
            continue
        m = NEAR.match(line)
        if m:
            # The level's number, distance and match number; its file's name ends the path.
            f["near"].append((int(m.group(1)), int(m.group(3)), int(m.group(4)),
                              system_path(m.group(2))))
            continue
        m = DUP.match(line)
        if m:
            if m.group(1) is not None:
                number = int(m.group(1))
            source = m.group(4)
            f["pairs"].append((file, number, m.group(2), int(m.group(3)),
                               "argument" if source is None else source))
            continue
        m = UNIQUE.match(line)
        if m:
            f["unique"].add((file, int(m.group(1))))
            continue
        m = INVALID.match(line)
        if m:
            f["invalid"].add((file, int(m.group(1)), PROBLEMS.get(m.group(2), "boxes != goals")))
            continue
        m = TOO_LARGE.match(line)
        if m:
            f["invalid"].add((file, int(m.group(1)), "too large"))
            continue
        m = LONER.match(line)
        if m:
            f["loners"].append((m.group(2), int(m.group(1))))
            continue
        m = HEAD.match(line)
        if m:
            f["groups"].append([(None, m.group(2), int(m.group(1)))])
            continue
        m = MEMBER.match(line)
        if m:
            f["groups"][-1].append((m.group(1), m.group(3), int(m.group(2))))
            continue
        for pattern, key in TOTALS:
            m = pattern.match(line)
            if not m:
                continue
            if key == "levels":
                scope = "folder" if m.lastindex == 1 else "argument"
                f["totals"].append({"scope": scope, key: int(m.group(m.lastindex))})
            else:
                f["totals"][-1][key] = int(m.group(1))
            break
    return f


def strict_constant(name):
    raise ValueError(f"not JSON: {name}")


def parse_json(out):
    """The same findings from JSON Lines; raises on a line that is not strict JSON."""
    f = {"pairs": [], "unique": set(), "invalid": set(), "groups": [], "loners": [],
         "totals": [], "near": []}
    objects = []
    text = out.decode("utf-8")  # strict: raises on bytes that are not UTF-8
    for line in text.split("\n")[:-1] if text else []:
        objects.append(json.loads(line, parse_constant=strict_constant))
    if text and not text.endswith("\n"):
        raise ValueError("the last line has no line end")
    if objects and (objects[0].get("type") != "run" or objects[0].get("schema") != 1):
        raise ValueError("the first object is not the run object")
    for o in objects:
        t = o["type"]
        if t == "level":
            key = (o["path"], o["number"])
            for m in o["matches"]:
                if m["listed"]:
                    source = "argument" if m["pass"] == "argument" else m["display"]
                    f["pairs"].append(key + (m["mark"], m["number"], source))
            if o["status"] == "unique" and o["listed"]:
                f["unique"].add(key)
            if o["problem"] is not None:
                f["invalid"].add(key + (o["problem"],))
            if not o["valid"] and (o["id"] is not None or o["scse_unique_id"] is not None):
                raise ValueError(f"ids of an invalid level: {o}")
        elif t == "group":
            f["groups"].append([(m["mark"], m["display"], m["number"]) for m in o["members"]])
        elif t == "loner":
            if o["listed"]:
                f["loners"].append((o["display"], o["number"]))
        elif t == "totals":
            f["totals"].append(o)
        elif t == "near":
            f["near"].append((o["number"], o["distance"], o["match"]["number"], o["path"]))
    return f, objects


def compare_totals(text_totals, json_totals):
    if len(text_totals) != len(json_totals):
        return f"{len(text_totals)} totals in the text, {len(json_totals)} in the JSON"
    for t, j in zip(text_totals, json_totals):
        for key, value in t.items():
            if j.get(key) != value:
                return f"totals {key}: text {value}, JSON {j.get(key)} ({j})"
        # A count the text leaves out must be one it leaves out for being 0.
        if "unique" not in t and j["duplicates"] != 0:
            return f"text shows no duplicate totals, JSON counts {j['duplicates']}"
    return None


def check_jobs(binary, case, args, fmt, j_run):
    """None when the runs with --jobs=1 and --jobs=4 print what j_run printed."""
    def past_run_line(out):
        return out.split(b"\n", 1)[1] if fmt == b"--format=json" and b"\n" in out else out
    for jobs in (b"--jobs=1", b"--jobs=4"):
        got = run(binary, case, args + [fmt, jobs])
        if (past_run_line(got[0]), got[1], got[2]) != (past_run_line(j_run[0]), j_run[1], j_run[2]):
            return f"{fmt.decode()} {jobs.decode()} prints other bytes than the default jobs"
    return None


def check_case(binary, case):
    """None when the case agrees (or is skipped, with why), else what differs."""
    args_text = read(os.path.join(case, "args")).decode("utf-8", "surrogateescape")
    args = args_text.split("\n")
    if args and args[-1] == "":
        args.pop()
    reason = skip_reason(args, case)
    if reason:
        return None, reason
    args = [a.encode("utf-8", "surrogateescape") for a in args]
    t_out, t_err, t_status = run(binary, case, args)
    j_out, j_err, j_status = run(binary, case, args + [b"--format=json"])
    if t_status != j_status:
        return f"status: text {t_status}, JSON {j_status}", None
    try:
        got, objects = parse_json(j_out)
    except (ValueError, KeyError, TypeError) as e:
        return f"JSON output: {e}", None
    if objects and objects[0]["args"] != [a.decode("utf-8", "replace") for a in args] + \
            ["--format=json"]:
        return f"run args: {objects[0]['args']}", None
    want = parse_text(t_out)
    for key in ("pairs", "unique", "invalid", "groups", "loners"):
        if want[key] != got[key]:
            return f"{key}: text {sorted(want[key])!r}\n      JSON {sorted(got[key])!r}", None
    # Near pairs in the same order; a text file name ends the JSON path.
    near_same = len(want["near"]) == len(got["near"]) and all(
        t[:3] == j[:3] and j[3].endswith(t[3]) for t, j in zip(want["near"], got["near"]))
    if not near_same:
        return f"near: text {want['near']!r}\n      JSON {got['near']!r}", None
    problem = compare_totals(want["totals"], got["totals"])
    if problem:
        return problem, None
    # Progress and walk messages stay on standard error, in their order; the
    # refusals the text prints on standard output move there.
    err_lines = j_err.split(b"\n")
    for expected in t_err.split(b"\n") + [l for l in t_out.split(b"\n") if l.startswith(b"Do not mix")]:
        if expected not in err_lines:
            return f"standard error lacks {expected!r}", None
    if t_out.startswith(b"sokotwin - ") and j_out.startswith(b"sokotwin - "):
        return "the JSON run printed the banner", None
    problem = check_jobs(binary, case, args, b"--format=json", (j_out, j_err, j_status))
    if not problem:
        tsv = run(binary, case, args + [b"--format=tsv"])
        problem = check_jobs(binary, case, args, b"--format=tsv", tsv)
    return problem, None


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: json_matches_text.py BINARY [CASE_DIR...]")
    binary = os.path.abspath(sys.argv[1])
    cases = sys.argv[2:] or sorted(os.path.join(E2E, c) for c in os.listdir(E2E))
    failed = 0
    for case in cases:
        problem, skipped = check_case(binary, os.path.abspath(case))
        name = os.path.basename(case.rstrip("/"))
        if skipped:
            print(f"skip {name}: {skipped}")
        elif problem:
            print(f"FAIL {name}: {problem}")
            failed += 1
    print(f"{len(cases)} cases, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
