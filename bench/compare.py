#!/usr/bin/env python3
"""Times two builds of unmuddle-solve against each other on the searches of
bench/run.sh, each command of both builds run in turn in every round, so
that a slow spell of the machine falls on both alike. For a change that
should not change speed (code moved, say): each row's ratio beside the
spread of the old build against itself.

Usage: bench/compare.py OLD_SOLVE NEW_SOLVE [--rounds N] [--dir DIR]

Both builds find the list in DIR (by default the new build's
share/unmuddle) by themselves, through its index. Prints one
Markdown table: per row the median of each build, new over old, and the
old build's own spread (the ratio of its two halves' medians). Exits 0
when every command gave the same output from both builds, else 1.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

ROWS = [
    ("--phrase moonstarer --words 3", None),
    ("--phrase clinteastwood --words 3", None),
    ("--phrase themeaningoflife --words 3", None),
    ("--phrase adecimalpoint --words 4", None),
    ("--phrase zephyrjukeboxes --words 4", None),
    ("--phrase poultryoutwitsants --words 4", None),
    ("--phrase thebrotherskaramazov --words 5", None),
    ("--phrase poultryoutwitsants --words 5 --sort alpha", None),
    ("--phrase poultryoutwitsants --words 18", 5),
    ("--within cartoonish", None),
    ("--phrase facthemusice --pattern 4,3,5", None),
    ("--within qz", None),
]


def run_once(solve, args, folder):
    command = [solve, "--dir", folder] + args.split()
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--dir")
    options = parser.parse_args()
    folder = options.dir or os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(options.new))), "share", "unmuddle")
    same = True
    print("| Search | Old | New | New / old | Old against itself |")
    print("|---|---:|---:|---:|---:|")
    for args, rounds in ROWS:
        rounds = rounds or options.rounds
        times = {"old": [], "new": []}
        outputs = {}
        for _ in range(rounds):
            for name in ("old", "new"):
                took, out = run_once(getattr(options, name), args, folder)
                times[name].append(took)
                outputs[name] = out
        if outputs["old"] != outputs["new"]:
            same = False
            print(f"compare.py: `{args}` gives other output from the new build", file=sys.stderr)
        old, new = statistics.median(times["old"]), statistics.median(times["new"])
        half = len(times["old"]) // 2
        spread = (statistics.median(times["old"][half:]) /
                  statistics.median(times["old"][:half]) if half > 0 else 1.0)
        print(f"| `{args}` | {old * 1000:.2f} ms | {new * 1000:.2f} ms | {new / old:.2f}× "
              f"| {spread:.2f}× |")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
