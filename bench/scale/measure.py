#!/usr/bin/env python3
"""Scale benchmark: the programs of gen.py, eager and on demand, side by side with the C no-op.

Each request runs under callgrind; a count is the user-space instructions of one run, and
"over the no-op" subtracts the static C no-op (bench/reference/noop.c) measured in the same
run, which is what every process pays before main. Every request must answer with the same
bytes (standard output, standard error, exit status) eager and on demand. Prints Markdown
tables; asserts nothing unless --check is given.

Benchmark (builds the programs itself and times each compile; config.json is written by CMake
into bench/scale/ of the build folder):

    measure.py --config build/release/bench/scale/config.json [--sizes 10,100,1000,10000]

Check (CI): programs built beforehand, given as N:MODE=PATH; fails when an on-demand leaf
request at the largest N costs more than --limit (default 1.2) times the same request at the
smallest N, both over the no-op, or when eager and on-demand answers differ:

    measure.py --check --cc cc --noop bench/reference/noop.c 10:eager=... 10:on-demand=... ...

Exits 77 (skipped) when valgrind or a static C compiler is missing.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen  # noqa: E402  (the tree's shape, for the last leaf's name)

MODES = ("eager", "on-demand")


def requests(n):
    groups, leaves = gen.shape(n)
    last = [f"g{groups}", f"c{leaves}"]
    # label, words after the program name, whether it is a leaf request
    return [
        ("root `--help`", ["--help"], False),
        ("`g1 c1 --help`", ["g1", "c1", "--help"], True),
        ("leaf run with two flags", ["g1", "c1", "--count", "3", "--color", "red", "item"], True),
        ("unknown command", ["nosuch"], False),
        ("completion at the root", ["__complete", ""], False),
        ("completion of a leaf's flag value", ["__complete", "g1", "c1", "--color", ""], True),
        ("the last leaf's `--help`", last + ["--help"], True),
    ]


def callgrind(program, words, folder):
    result = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program, *words],
        env={"TZ": "UTC0"}, cwd=folder, capture_output=True, check=False)
    found = re.search(rb"Collected : (\d+)", result.stderr)
    if not found:
        raise RuntimeError(f"callgrind gave no count for {program} {words}")
    return int(found.group(1))


def answer(program, words, folder):
    result = subprocess.run([program, *words], env={"TZ": "UTC0"}, cwd=folder,
                            capture_output=True, check=False)
    return result.stdout, result.stderr, result.returncode


def build_noop(cc, source, folder):
    noop = os.path.join(folder, "noop")
    subprocess.run([cc, "-O2", "-static", "-o", noop, source], check=True,
                   capture_output=True)
    return noop


def compile_program(config, n, mode, folder, files):
    """Generates and builds one program; returns (path, compile seconds of the slowest source,
    compile CPU seconds of all sources, link seconds)."""
    src = os.path.join(folder, f"{mode}_{n}")
    subprocess.run([sys.executable, os.path.join(HERE, "gen.py"), str(n), mode, src,
                    "--files", str(files)], check=True)
    sources = sorted(f for f in os.listdir(src) if f.endswith(".cpp"))

    def one(source):
        obj = os.path.join(src, source + ".o")
        start = time.monotonic()
        child = subprocess.Popen([config["cxx"], *config["compile"], "-c",
                                  os.path.join(src, source), "-o", obj])
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            raise RuntimeError(f"compiling {source} failed")
        return obj, time.monotonic() - start, usage.ru_utime + usage.ru_stime

    with concurrent.futures.ThreadPoolExecutor(max_workers=config.get("jobs", 8)) as pool:
        compiled = list(pool.map(one, sources))
    program = os.path.join(src, "prog")
    start = time.monotonic()
    subprocess.run([config["cxx"], *[obj for obj, _, _ in compiled], "-o", program,
                    *config["link"]], check=True)
    link = time.monotonic() - start
    return (program, max(t for _, t, _ in compiled), sum(t for _, t, _ in compiled), link)


def fmt(count):
    return f"{count:,}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--config")
    parser.add_argument("--sizes", default="10,100,1000")
    parser.add_argument("--files", type=int, default=0,
                        help="sources per program (default: 1 up to 1,000 leaves, else 16)")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--limit", type=float, default=1.2)
    parser.add_argument("--cc", default=os.environ.get("CC", "cc"))
    parser.add_argument("--noop", default=os.path.join(HERE, "..", "reference", "noop.c"))
    parser.add_argument("programs", nargs="*", help="N:MODE=PATH")
    args = parser.parse_args()

    if shutil.which("valgrind") is None:
        print("valgrind is not installed; nothing is measured")
        return 77
    scratch = tempfile.mkdtemp()
    try:
        try:
            noop = build_noop(args.cc, args.noop, scratch)
        except (subprocess.CalledProcessError, FileNotFoundError):
            print(f"no C compiler with static glibc ({args.cc}); nothing is measured")
            return 77
        programs = {}
        compile_rows = []
        if args.programs:
            for given in args.programs:
                key, path = given.split("=", 1)
                n, mode = key.split(":")
                programs[(int(n), mode)] = os.path.abspath(path)
        else:
            with open(args.config, encoding="utf-8") as config_file:
                config = json.load(config_file)
            for n in (int(s) for s in args.sizes.split(",")):
                files = args.files or (1 if n <= 1000 else 16)
                for mode in MODES:
                    path, slowest, cpu, link = compile_program(config, n, mode, scratch, files)
                    programs[(n, mode)] = path
                    compile_rows.append((n, mode, files, slowest, cpu, link))
                    print(f"built {mode} N={n}: {files} source(s), slowest {slowest:.1f} s, "
                          f"{cpu:.1f} CPU s, link {link:.1f} s", file=sys.stderr)
        run_folder = os.path.join(scratch, "run")
        os.mkdir(run_folder)
        noop_count = callgrind(noop, [], run_folder)

        sizes = sorted({n for n, _ in programs})
        modes = [m for m in MODES if any(mode == m for _, mode in programs)]
        counts = {}
        failures = []
        for n in sizes:
            for label, words, _ in requests(n):
                answers = {}
                for mode in modes:
                    if (n, mode) not in programs:
                        continue
                    path = programs[(n, mode)]
                    counts[(n, mode, label)] = callgrind(path, words, run_folder) - noop_count
                    answers[mode] = answer(path, words, run_folder)
                if len(set(answers.values())) > 1:
                    failures.append(f"N={n} {label}: eager and on-demand answers differ")

        print(f"Instructions over the static C no-op ({fmt(noop_count)} instructions), "
              "per request:\n")
        columns = [(n, mode) for n in sizes for mode in modes if (n, mode) in programs]
        print("| request | " + " | ".join(f"{mode} N={n:,}" for n, mode in columns) + " |")
        print("|---|" + "---:|" * len(columns))
        for label, _, _ in requests(sizes[0]):
            cells = [fmt(counts[(n, mode, label)]) for n, mode in columns]
            print(f"| {label} | " + " | ".join(cells) + " |")

        if len(sizes) > 1:
            small, large = sizes[0], sizes[-1]
            print(f"\nN={large:,} over N={small:,}, both over the no-op:\n")
            print("| request | " + " | ".join(modes) + " |")
            print("|---|" + "---:|" * len(modes))
            for label, _, leaf in requests(small):
                cells = []
                for mode in modes:
                    ratio = counts[(large, mode, label)] / counts[(small, mode, label)]
                    cells.append(f"{ratio:.3f}")
                    if args.check and mode == "on-demand" and leaf and ratio > args.limit:
                        failures.append(f"on-demand {label}: N={large} costs {ratio:.3f}x N="
                                        f"{small}, over the limit of {args.limit}x")
                print(f"| {label} | " + " | ".join(cells) + " |")
            if "eager" in modes:
                per_leaf = ((counts[(large, "eager", "`g1 c1 --help`")] -
                             counts[(small, "eager", "`g1 c1 --help`")]) / (large - small))
                print(f"\nEager: {per_leaf:,.0f} instructions per leaf (`g1 c1 --help`, "
                      f"N={small:,} to N={large:,}).")
        if compile_rows:
            print("\nCompile times (-O2, seconds; the slowest source, all sources' CPU time, "
                  "the link):\n")
            print("| program | sources | slowest source | CPU | link |")
            print("|---|---:|---:|---:|---:|")
            for n, mode, files, slowest, cpu, link in compile_rows:
                print(f"| {mode} N={n:,} | {files} | {slowest:.1f} | {cpu:.1f} | {link:.1f} |")
        for failure in failures:
            print(f"FAIL  {failure}")
        return 1 if failures else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
