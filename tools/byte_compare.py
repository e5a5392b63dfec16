#!/usr/bin/env python3
"""Compares two sokotwin binaries byte for byte under many option sets.

  tools/byte_compare.py OLD NEW [--sets corpus,gen,examples] [--formats text,json,tsv]
                        [--extra "ARGS"] [--keep DIR]

Each set is a working folder with a Collections folder and a few path
arguments: `corpus` (the public corpus, ../shared/corpus or $SOKOTWIN_CORPUS,
with three of its files given as arguments), `gen` (10,000 generated levels,
bench/generate.py, two generated files as arguments) and `examples` (the
bundled examples with new.txt). Every option set below runs with both binaries;
standard output, standard error, exit status and the export file must agree.
--extra adds arguments to every run of both binaries (e.g. "--jobs=3"); pass
--extra-new to add them to the new binary only. Prints one line per difference
and "all same" when there is none; the exit status is 1 on any difference.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.environ.get("SOKOTWIN_CORPUS",
                        os.path.abspath(os.path.join(ROOT, "..", "shared", "corpus")))

OPTION_SETS = [
    "-1", "-m", "-C", "-C -m", "-c -*", "-c -m", "-m -*", "-C -m -*", "-b", "-t -m", "-T -m",
    "-T3", "-E", "-i", "-i -m", "-E -m", "-b -t", "-0", "-=", "-C -= -0", "-f", "-f3-",
    "-uexp.txt", "-Uexp.txt", "-lexp.txt", "-$2- -uexp.txt", "-$3-5 -uexp.txt",
    "-s10x12 -uexp.txt", "-I -lexp.txt", "-n", "-N", "-d", "-D", "-d -N", "-n -i", "-D -E",
]

CORPUS_ARGS = [
    "andrewcmyers__xsokoban",
    "hansschaa__JSoko-2.0",
]


def corpus_set(work):
    os.symlink(CORPUS, os.path.join(work, "Collections"))
    args = []
    picks = []
    for root, _, names in sorted(os.walk(CORPUS)):
        for n in sorted(names):
            if n.lower().endswith((".xsb", ".txt", ".sok", ".slc")):
                picks.append(os.path.join(root, n))
    # Three files spread over the corpus, copied so that they are path arguments.
    for i, src in enumerate(picks[len(picks) // 7::len(picks) // 3][:3]):
        dst = f"arg{i}{os.path.splitext(src)[1]}"
        shutil.copyfile(src, os.path.join(work, dst))
        args.append(dst)
    return args


def gen_set(work):
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "generate.py"),
                    os.path.join(work, "Collections"), "10000", "--examples",
                    os.path.join(ROOT, "examples", "Collections")], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "generate.py"),
                    os.path.join(work, "args"), "600", "--seed", "7", "--examples",
                    os.path.join(ROOT, "examples", "Collections")], check=True,
                   stdout=subprocess.DEVNULL)
    files = sorted(os.listdir(os.path.join(work, "args")))[:2]
    return [os.path.join("args", f) for f in files]


def examples_set(work):
    shutil.copytree(os.path.join(ROOT, "examples", "Collections"),
                    os.path.join(work, "Collections"))
    shutil.copyfile(os.path.join(ROOT, "examples", "new.txt"), os.path.join(work, "new.txt"))
    return ["new.txt"]


def run(binary, args, work):
    exp = os.path.join(work, "exp.txt")
    if os.path.exists(exp):
        os.unlink(exp)
    p = subprocess.run([binary] + args, cwd=work, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    data = None
    if os.path.exists(exp):
        with open(exp, "rb") as f:
            data = f.read()
    return p.stdout, p.stderr, p.returncode, data


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--sets", default="corpus,gen,examples")
    ap.add_argument("--formats", default="text")
    ap.add_argument("--extra", default="")
    ap.add_argument("--extra-new", default="")
    ap.add_argument("--keep")
    a = ap.parse_args()
    old, new = os.path.abspath(a.old), os.path.abspath(a.new)
    base = a.keep or tempfile.mkdtemp(prefix="byte_compare.")
    makers = {"corpus": corpus_set, "gen": gen_set, "examples": examples_set}
    differences = 0
    for name in a.sets.split(","):
        work = os.path.join(base, name)
        if os.path.exists(work):
            shutil.rmtree(work)
        os.makedirs(work)
        if name == "corpus" and not os.path.isdir(CORPUS):
            print(f"corpus: skipped, no corpus at {CORPUS}")
            continue
        paths = makers[name](work)
        for fmt in a.formats.split(","):
            for opts in OPTION_SETS:
                args = opts.split() + a.extra.split() + paths
                if fmt != "text":
                    args = [f"--format={fmt}"] + args
                one = run(old, args, work)
                two = run(new, args[:1] + a.extra_new.split() + args[1:] if a.extra_new
                          else args, work)
                for part, x, y in zip(("stdout", "stderr", "status", "export"), one, two):
                    if x != y:
                        differences += 1
                        print(f"{name} {fmt} [{' '.join(args)}]: {part} differs")
    if not a.keep:
        shutil.rmtree(base, ignore_errors=True)
    print("all same" if differences == 0 else f"{differences} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
