#!/usr/bin/env python3
"""Where each search of bench/run.sh spends its time: prints a Markdown table
of its phases, each the median over several runs.

Usage: bench/phases.py [--build DIR] [--runs N] [--list FILE]

Process start is measured from outside, with hyperfine: `unmuddle-solve
--version` beside the empty static program. The rest comes from
unmuddle-solve itself, run with UNMUDDLE_TIMINGS=1 (bench/README.md), its
answers going to /dev/null as under hyperfine: the list (found and read),
the candidates (from the list read to the search's candidates gathered,
with the ranking's files), the walk (the search itself, less its output),
the output (writing the lines out), and the rest of its time since main. The
commands are bench/search_check.py's, on the installed words.txt or on
--list FILE (the compiled words.index, say); the build (default build/)
must be there already. N is 11 by default.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import search_check  # noqa: E402

PHASES = ["list", "candidates", "walk", "output"]


def process_start(build, data):
    """hyperfine's medians: (unmuddle-solve --version, the empty program), in seconds."""
    commands = {"version": os.path.join(build, "bin", "unmuddle-solve") + " --version",
                "empty": os.path.join(build, "bench", "bench_empty")}
    with tempfile.NamedTemporaryFile("r", suffix=".json") as out:
        named = [arg for name, command in commands.items() for arg in ("-n", name, command)]
        subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", "20", "--runs", "300",
                        "--export-json", out.name] + named, cwd=data, check=True,
                       stdout=subprocess.DEVNULL)
        results = {r["command"]: statistics.median(r["times"]) for r in json.load(out)["results"]}
    return results["version"], results["empty"]


def phases_of(command, data, runs):
    """The medians of UNMUDDLE_TIMINGS's phases over the runs, in µs; "rest"
    is the total less the phases."""
    env = dict(os.environ, UNMUDDLE_TIMINGS="1")
    seen = {}
    for _ in range(runs):
        run = subprocess.run(command, cwd=data, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
        if run.returncode not in (0, 3):  # 3: stopped by --time-limit, as asked
            raise SystemExit("phases.py: %s failed: %s" % (" ".join(command),
                                                          run.stderr.decode()))
        phases = search_check.parse_phases(run.stderr.decode())
        phases["rest"] = phases["total"] - sum(phases[p] for p in PHASES)
        for name, value in phases.items():
            seen.setdefault(name, []).append(value)
    return {name: statistics.median(values) for name, values in seen.items()}


def ms(us):
    return "%.2f" % (us / 1000)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Prints where each search spends its time.")
    parser.add_argument("--build", default=os.path.join(os.path.dirname(here), "build"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--list", help="the word list the searches read (default: words.txt)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    data = os.path.join(build, "share", "unmuddle")
    solve = os.path.join(build, "bin", "unmuddle-solve")
    words = os.path.abspath(args.list) if args.list else os.path.join(data, "words.txt")

    start, empty = process_start(build, data)
    print("Medians of %d runs, in ms, on %s. Process start: `unmuddle-solve --version` under "
          "hyperfine (the empty static program: %s ms)." %
          (args.runs, os.path.basename(words), ms(empty * 1e6)))
    print()
    print("| Search | Process start | List | Candidates | Walk | Output | Rest | In all |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for name, what, command in search_check.our_searches(solve, words):
        runs = 3 if name in ("deep", "p18w18") else args.runs
        p = phases_of(command, data, runs)
        cells = [ms(start * 1e6)] + [ms(p[k]) for k in PHASES + ["rest"]]
        cells.append(ms(start * 1e6 + p["total"]))
        print("| %s | %s |" % (what, " | ".join(cells)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
