#!/usr/bin/env python3
"""Runs two plim binaries on the same inputs in every option set and reports
every input whose output, standard error or status differs between them.

usage: compare_builds.py OLD_PLIM NEW_PLIM [--jobs N] [--huge] [--quick] [--default-only]

The inputs: the libstdc++ headers, googletest's sources, tests/files, the
fuzz seeds and crashes, mutated slices of them (cut at random offsets,
bytes flipped; the same slices every run), and with --huge a 100 MB input
and single tokens of 70 MB and 60 MB. --default-only leaves out the option
sets with -m (for a change that is meant to move -m's output). Exit status 1
when anything differs.
"""
import argparse
import concurrent.futures
import glob
import hashlib
import os
import random
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BASE_SETS = [[], ["-b"], ["-b", "-l"], ["-x"], ["-c"], ["-i2", "-t4"], ["-i8"], ["-t0"], ["-b", "-x"]]
OPTION_SETS = BASE_SETS + [["-m"] + s for s in BASE_SETS]


def real_inputs():
    files = []
    for top in ["/usr/include/c++/12", "/usr/src/googletest"]:
        for folder, _, names in os.walk(top):
            files += [os.path.join(folder, n) for n in sorted(names)]
    for pattern in ["tests/files/*", "fuzz/corpus/*", "fuzz/crashes/*"]:
        files += sorted(glob.glob(os.path.join(ROOT, pattern)))
    return [f for f in files if os.path.isfile(f) and not os.path.islink(f)]


def mutated(files, folder, count):
    rng = random.Random(18)
    made = []
    for i in range(count):
        with open(rng.choice(files), "rb") as f:
            data = bytearray(f.read())
        if data:
            start = rng.randrange(len(data))
            data = data[start:start + rng.randrange(1, 20000)]
        for _ in range(rng.randrange(0, 8)):
            if data:
                data[rng.randrange(len(data))] = rng.randrange(256)
        path = os.path.join(folder, "mutated-%04d" % i)
        with open(path, "wb") as f:
            f.write(data)
        made.append(path)
    return made


def huge(files, folder):
    big = os.path.join(folder, "huge-100mb.cpp")
    with open(big, "wb") as out:
        written = 0
        while written < 100_000_000:
            for name in files[:400]:
                with open(name, "rb") as f:
                    data = f.read()
                out.write(data)
                written += len(data)
    made = [big]
    for name, size in [("token-70mb", 70_000_000), ("token-60mb", 60_000_000)]:
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(b"int a; /*" + b"x" * size + b"*/ int b;\n")
        made.append(path)
    return made


def run(binary, options, path):
    with open(path, "rb") as f:
        p = subprocess.run([binary] + options + ["-"], stdin=f, capture_output=True, timeout=600)
    return hashlib.sha256(p.stdout).hexdigest(), len(p.stdout), p.stderr, p.returncode


def compare(old, new, options, path):
    a = run(old, options, path)
    b = run(new, options, path)
    return None if a == b else (path, options, a, b)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--huge", action="store_true")
    ap.add_argument("--quick", action="store_true", help="the first 100 real inputs only")
    ap.add_argument("--default-only", action="store_true", help="the option sets without -m only")
    args = ap.parse_args()
    sets = BASE_SETS if args.default_only else OPTION_SETS
    files = real_inputs()
    with tempfile.TemporaryDirectory() as folder:
        inputs = (files[:100] if args.quick else files) + mutated(files, folder, 300 if args.quick else 2000)
        if args.huge:
            inputs += huge(files, folder)
        differ = 0
        runs = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            jobs = [pool.submit(compare, args.old, args.new, o, p) for p in inputs for o in sets]
            for job in concurrent.futures.as_completed(jobs):
                runs += 1
                result = job.result()
                if result:
                    differ += 1
                    path, options, a, b = result
                    print("DIFFERS: %s %s\n  old: %s\n  new: %s" % (" ".join(options), path, a[1:], b[1:]))
        print("%d inputs, %d option sets, %d comparisons, %d differ" %
              (len(inputs), len(sets), runs, differ))
        return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
