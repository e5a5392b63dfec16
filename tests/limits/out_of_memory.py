#!/usr/bin/env python3
"""Runs the real binary under an address-space limit on inputs that need more.

  out_of_memory.py BINARY

The limits are chosen so that the input does not fit: each run must end with
"sokotwin: out of memory" on standard error and status 2, never with an
incomplete report and status 0 (levels silently dropped), never an abort. Exits 77 (skipped) for a
sanitizer build, whose shadow memory does not fit under such a limit.
"""
import os
import resource
import subprocess
import sys
import tempfile

SKIPPED = 77
MESSAGE = b"sokotwin: out of memory\n"


def sanitized(binary):
    with open(binary, "rb") as f:
        data = f.read()
        return b"__asan_init" in data or b"__tsan_init" in data


def one_large_level(path):
    n = 6000
    with open(path, "w") as f:
        f.write("#" * n + "\n" + "#@$." + " " * (n - 5) + "#\n")
        row = "#" + " " * (n - 2) + "#\n"
        f.write(row * (n - 3))
        f.write("#" * n + "\n")


def million_small_levels(path):
    with open(path, "w") as f:
        f.write("#####\n#@$.#\n#####\n\n" * 1000000)


def run_limited(binary, path, limit_kib, work):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_kib * 1024, limit_kib * 1024))

    return subprocess.run([binary, "-c!", os.path.basename(path)], cwd=work, capture_output=True,
                          stdin=subprocess.DEVNULL, preexec_fn=limit, timeout=300)


def check(name, proc):
    if proc.returncode == 2 and proc.stderr.endswith(MESSAGE):
        return True
    print(f"FAIL {name}: status {proc.returncode}, stderr tail {proc.stderr[-200:]!r}")
    return False


def main():
    binary = os.path.abspath(sys.argv[1])
    if sanitized(binary):
        print("skipped: sanitizer build")
        return SKIPPED
    ok = True
    with tempfile.TemporaryDirectory(prefix="sokotwin-oom-") as work:
        cases = [("one 6000 x 6000 level", one_large_level, [60000, 150000]),
                 ("10^6 small levels", million_small_levels, [100000, 204800])]
        for name, make, limits in cases:
            path = os.path.join(work, "levels.txt")
            make(path)
            for limit_kib in limits:
                proc = run_limited(binary, path, limit_kib, work)
                ok = check(f"{name} under {limit_kib} KiB", proc) and ok
            os.remove(path)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
