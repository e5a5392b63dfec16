#!/usr/bin/env python3
"""Runs the real binary on huge levels under an address-space limit of six
bytes per drawn cell over what a tiny level needs.

  memory_per_cell.py BINARY [TEXT]

For each set of options (text, JSON, TSV, -m, -i, a -u export plain, in RLE
and in SLC, the last two with -I so that the invalid corridor is written too,
an HTML page, --near) the limit a tiny level runs in is found first, by
halving; each huge level (a one-row corridor, a box and goal row the cleaning
keeps whole, a square room as one RLE line) must then run under that limit
plus six bytes per cell of its drawing, with the same standard output,
standard error, status and export (or page) as without a limit. Exits 77
(skipped) for a sanitizer build, whose shadow memory does not fit under such
a limit. TEXT runs only the option sets whose options hold it.

JSON and TSV run the box and goal row (four times as wide) again with a
worker thread, which makes a level's line beside its identity: its peak
resident set (the lower of two runs: a busy machine moves it by some
megabytes) may pass the one-thread run's by a byte and a quarter a drawn
cell at most, where a second copy of the canonical rows takes nearly three.
(Threads reserve address space of their own, so the peak is what is
compared there, not a limit.)
"""
import os
import resource
import subprocess
import sys
import tempfile

SKIPPED = 77
BYTES_PER_CELL = 6
WIDTH = 1000000  # the rows' width: 3 million drawn cells


def sanitized(binary):
    with open(binary, "rb") as f:
        data = f.read()
        return b"__asan_init" in data or b"__tsan_init" in data


def one_row(inner):
    wall = "#" * (len(inner) + 2)
    return wall + "\n#" + inner + "#\n" + wall + "\n", 3 * (len(inner) + 2)


def levels():
    k = (WIDTH - 3) // 4
    return [
        ("tiny", "#####\n#@$.#\n#####\n", 15),
        ("one-row corridor", *one_row("@$." + " " * (WIDTH - 5))),
        ("box and goal row", *one_row(".$" * k + "@" + "$." * k)),
        ("2000 x 2000 room", "2000#|#@$.1995-#|1997(#1998-#|)2000#\n", 2000 * 2000),
    ]


def run(binary, options, work, limit_kib=None):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_kib * 1024, limit_kib * 1024))

    export = os.path.join(work, "export.txt")
    if os.path.exists(export):
        os.remove(export)
    args = [binary, "-c!", "--jobs=1"] + [o.replace("EXPORT", export) for o in options]
    proc = subprocess.run(args + ["level.txt"], cwd=work, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=300,
                          preexec_fn=limit if limit_kib else None)
    kept = None
    if os.path.exists(export):
        with open(export, "rb") as f:
            kept = f.read()
    return proc.returncode, proc.stdout, proc.stderr, kept


TIME = "/usr/bin/time"  # GNU time: its child is forked from a small process


def peak_kib(binary, options, work):
    """The peak resident set (KiB) of one run, with its status. It is taken by
    GNU time: a child forked from this script would carry the script's own
    resident size in its peak (the kernel keeps the highest across exec)."""
    report = os.path.join(work, "peak")
    args = [TIME, "-f", "%M", "-o", report, binary, "-c!"] + options + ["level.txt"]
    proc = subprocess.run(args, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=300)
    with open(report) as f:
        return proc.returncode, int(f.read().split()[-1])


def check_worker_peaks(binary, options, work, path):
    """A worker adds at most 1.25 bytes a drawn cell to the one-thread peak."""
    k = (4 * WIDTH - 3) // 4
    text, cells = one_row(".$" * k + "@" + "$." * k)
    with open(path, "w") as f:
        f.write(text)
    alone = peak_kib(binary, ["--jobs=1"] + options, work)
    beside = min(peak_kib(binary, ["--jobs=2"] + options, work) for _ in range(2))
    bound = alone[1] + (cells * 5 // 4 + 1023) // 1024
    if beside[0] != alone[0] or beside[1] > bound:
        print(f"FAIL box and goal row [{' '.join(options)}] with a worker: status {beside[0]} "
              f"(alone {alone[0]}), peak {beside[1]} KiB over {bound} KiB ({alone[1]} KiB alone)")
        return False
    return True


def smallest_limit(binary, options, work, expected):
    """The smallest limit (KiB, within 256) under which the run gives expected."""
    low, high = 1024, 1024 * 1024
    if run(binary, options, work, high) != expected:
        return None
    while high - low > 256:
        middle = (low + high) // 2
        if run(binary, options, work, middle) == expected:
            high = middle
        else:
            low = middle
    return high


def main():
    binary = os.path.abspath(sys.argv[1])
    if sanitized(binary):
        print("skipped: sanitizer build")
        return SKIPPED
    ok = True
    option_sets = [[], ["--format=json"], ["--format=tsv"], ["-m"], ["-i"], ["-uEXPORT"],
                   ["-I", "-uEXPORT", "--export-format=rle"],
                   ["-I", "-uEXPORT", "--export-format=slc"], ["--html=EXPORT"], ["--near"]]
    worker_sets = [["--format=json"], ["--format=tsv"]]
    if len(sys.argv) > 2:  # only the sets whose options hold this text
        option_sets = [o for o in option_sets if sys.argv[2] in " ".join(o)]
        worker_sets = [o for o in worker_sets if sys.argv[2] in " ".join(o)]
    with tempfile.TemporaryDirectory(prefix="sokotwin-cells-") as work:
        path = os.path.join(work, "level.txt")
        made = levels()
        for options in option_sets:
            shown = " ".join(options) or "text"
            base = None
            for name, text, cells in made:
                with open(path, "w") as f:
                    f.write(text)
                expected = run(binary, options, work)
                if b"out of memory" in expected[2]:
                    print(f"FAIL {name} [{shown}]: out of memory without a limit")
                    ok = False
                    continue
                if base is None:
                    base = smallest_limit(binary, options, work, expected)
                    if base is None:
                        print(f"FAIL tiny level [{shown}]: fails under 1 GiB")
                        ok = False
                        break
                    continue
                limit_kib = base + (BYTES_PER_CELL * cells + 1023) // 1024
                got = run(binary, options, work, limit_kib)
                if got != expected:
                    print(f"FAIL {name} [{shown}] under {limit_kib} KiB ({base} KiB and "
                          f"{BYTES_PER_CELL} bytes a cell): status {got[0]}, "
                          f"stderr tail {got[2][-200:]!r}")
                    ok = False
        if worker_sets and not os.access(TIME, os.X_OK):
            print(f"skipped the runs with a worker: {TIME} (Debian package time) is missing")
            worker_sets = []
        for options in worker_sets:
            ok = check_worker_peaks(binary, options, work, path) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
