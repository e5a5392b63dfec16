#!/usr/bin/env python3
"""Runs one end-to-end case folder against the real binary.

A case folder holds:
  args      the command line, one argument per line (no line: no argument)
  in/       files copied into a fresh working folder (optional)
  setup     shell script run in the working folder first (optional; for
            pipes, links, sockets and other entries git cannot hold)
  cwd       folder below the working folder to run the binary in, one line
            (optional; for paths such as ".." that reach above it)
  stdout    expected standard output, byte for byte (missing: empty)
  stderr    expected standard error (missing: empty)
  status    expected exit status (missing: 0)
  stdin     bytes given on standard input (missing: standard input is
            /dev/null)
  closed    standard descriptors (0, 1, 2) to close in the run, blank-separated
  stdout_to where standard output goes instead of being captured, one line: a
            path opened for writing (such as /dev/full), or "broken-pipe" for
            a pipe whose reading end is closed; the expected stdout is empty
  limits    resource limits of the run, one "NAME VALUE" per line, NAME an
            RLIMIT_ name without the prefix (e.g. "FSIZE 16384", in bytes)
  ignore_signals  signals ignored in the run, blank-separated names without
            the SIG prefix (e.g. "PIPE"); ignored signals stay ignored past exec
  unreadable  files of the working folder (after setup) to make unreadable,
            one per line; when the tests run as root, who reads any file, the
            run drops to the user nobody
  expect/   files expected in the working folder afterwards, byte for byte
Every file of in/ (or made by setup) that expect/ does not name must be unchanged
afterwards.

  run_case.py BINARY CASE_DIR [--update] [--extra=ARG ...]
--update writes the actual stdout/stderr/status (and expect/ files that
already exist) into the case; review the diff before committing it.
--extra=ARG adds ARG at the end of the command line, for an option that must
change nothing of the case (it is left out of a JSON run object's arguments).
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

NOBODY = 65534


def read(path, default=b""):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default
    except PermissionError:
        return None


def lines(path):
    return [line for line in read(path).decode().split("\n") if line.strip()]


def snapshot(root):
    files = {}
    for dirpath, dirnames, filenames in os.walk(root, followlinks=False):
        for name in filenames:
            full = os.path.join(dirpath, name)
            if os.path.isfile(full) and not os.path.islink(full):
                files[os.path.relpath(full, root)] = read(full)
    return files


def prepare_work(case, prefix):
    """A fresh working folder holding the case's in/ after its setup ran, and the
    folder the run starts in (the case's cwd below it, if any)."""
    work = tempfile.mkdtemp(prefix=prefix)
    if os.path.isdir(os.path.join(case, "in")):
        shutil.copytree(os.path.join(case, "in"), work, dirs_exist_ok=True, symlinks=True)
    if os.path.exists(os.path.join(case, "setup")):
        subprocess.run(["bash", os.path.join(case, "setup")], cwd=work, check=True)
    run_dir = work
    cwd_text = read(os.path.join(case, "cwd")).decode().strip()
    if cwd_text:
        run_dir = os.path.join(work, cwd_text)
    return work, run_dir


def remove_work(work):
    subprocess.run(["chmod", "-R", "u+rwX", work], check=False)
    shutil.rmtree(work, ignore_errors=True)


def show(label, expected, actual):
    sys.stdout.write(f"--- {label} differs\n")
    sys.stdout.write(f"expected: {expected!r}\n")
    sys.stdout.write(f"actual:   {actual!r}\n")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: run_case.py BINARY CASE_DIR [--update]")
    binary = os.path.abspath(sys.argv[1])
    case = os.path.abspath(sys.argv[2])
    update = "--update" in sys.argv[3:]
    extra = [a[len("--extra="):] for a in sys.argv[3:] if a.startswith("--extra=")]
    args_text = read(os.path.join(case, "args")).decode("utf-8", "surrogateescape")
    args = args_text.split("\n")
    if args and args[-1] == "":
        args.pop()
    args += extra

    work, run_dir = prepare_work(case, "sokotwin-e2e-")
    binary_dir = None
    try:
        before = snapshot(work)
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        closed = [int(fd) for fd in read(os.path.join(case, "closed")).split()]
        limits = [line.split() for line in lines(os.path.join(case, "limits"))]
        ignored = read(os.path.join(case, "ignore_signals")).decode().split()
        unreadable = lines(os.path.join(case, "unreadable"))
        as_nobody = bool(unreadable) and os.geteuid() == 0
        for name in unreadable:
            os.chmod(os.path.join(work, name), 0)
        if as_nobody:
            os.chmod(work, 0o755)
            # The build folder may lie where nobody cannot reach (a clone in a
            # private temporary folder): nobody runs a copy of the binary.
            binary_dir = tempfile.mkdtemp(prefix="sokotwin-bin-")
            os.chmod(binary_dir, 0o755)
            binary = shutil.copy2(binary, binary_dir)
        stdout_to = read(os.path.join(case, "stdout_to")).decode().strip()

        def prepare_child():
            for fd in closed:
                os.close(fd)
            for name, value in limits:
                limit = getattr(resource, "RLIMIT_" + name)
                resource.setrlimit(limit, (int(value), int(value)))
            for name in ignored:
                signal.signal(getattr(signal, "SIG" + name), signal.SIG_IGN)
            if as_nobody:
                os.setgroups([])
                os.setgid(NOBODY)
                os.setuid(NOBODY)

        stdout = subprocess.PIPE
        pipe_end = None
        if stdout_to == "broken-pipe":
            reading, pipe_end = os.pipe()
            os.close(reading)
            stdout = pipe_end
        elif stdout_to:
            stdout = open(os.path.join(run_dir, stdout_to), "wb")
        stdin_path = os.path.join(case, "stdin")
        stdin = open(stdin_path, "rb") if os.path.exists(stdin_path) else subprocess.DEVNULL
        try:
            proc = subprocess.run([binary] + args, cwd=run_dir, stdout=stdout,
                                  stderr=subprocess.PIPE, stdin=stdin,
                                  timeout=120, env=env, preexec_fn=prepare_child)
        except subprocess.TimeoutExpired:
            print("FAIL: the run did not end within 120 seconds")
            return 1
        finally:
            if stdin is not subprocess.DEVNULL:
                stdin.close()
            if pipe_end is not None:
                os.close(pipe_end)
            elif stdout_to:
                stdout.close()
        if proc.stdout is None:
            proc.stdout = b""
        for arg in extra:
            quoted = b'"' + arg.encode() + b'"]'
            proc.stdout = proc.stdout.replace(b"," + quoted, b"]", 1).replace(b"[" + quoted, b"[]", 1)
        for name in unreadable:
            os.chmod(os.path.join(work, name), 0o644)
        after = snapshot(work)

        ok = True
        exp_out = read(os.path.join(case, "stdout"))
        exp_err = read(os.path.join(case, "stderr"))
        exp_status = int(read(os.path.join(case, "status"), b"0").strip() or b"0")
        if update:
            with open(os.path.join(case, "stdout"), "wb") as f:
                f.write(proc.stdout)
            with open(os.path.join(case, "stderr"), "wb") as f:
                f.write(proc.stderr)
            with open(os.path.join(case, "status"), "w") as f:
                f.write(f"{proc.returncode}\n")
        if proc.stdout != exp_out and not update:
            show("stdout", exp_out, proc.stdout)
            ok = False
        if proc.stderr != exp_err and not update:
            show("stderr", exp_err, proc.stderr)
            ok = False
        if proc.returncode != exp_status and not update:
            show("status", exp_status, proc.returncode)
            ok = False

        expect_dir = os.path.join(case, "expect")
        expected_files = snapshot(expect_dir) if os.path.isdir(expect_dir) else {}
        for rel, data in expected_files.items():
            actual = after.get(rel)
            if update and actual is not None:
                with open(os.path.join(expect_dir, rel), "wb") as f:
                    f.write(actual)
            elif actual != data:
                show(f"file {rel}", data, actual)
                ok = False
        for rel, data in before.items():
            if rel not in expected_files and after.get(rel) != data:
                show(f"input file {rel} changed", data, after.get(rel))
                ok = False
        if not ok:
            print(f"command: {[binary] + args} in {case}")
        return 0 if ok else 1
    finally:
        remove_work(work)
        if binary_dir is not None:
            shutil.rmtree(binary_dir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
