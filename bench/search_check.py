#!/usr/bin/env python3
"""The searches' side of bench/run.sh: checks that unmuddle-solve and the
peers find the same answers on the same list, measures peak RSS as results
grow, and writes the commands that run.sh then times with hyperfine.

Usage: bench/search_check.py SOLVE LIST RESULTS_DIR

SOLVE is unmuddle-solve, LIST the all-lengths word list (plain text), given to
the peers as well. Writes RESULTS_DIR/search.json and
RESULTS_DIR/search-commands.tsv (name, then command, a line each). Exits 1
when a peer's answers differ, or a program fails.
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

AN = "/usr/games/an"
WORDPLAY = "/usr/games/wordplay"
TIME = "/usr/bin/time"

# Multi-word searches: (name, letters, most words). Phrases of 10, 13 and 16
# letters ("moon starer", "clint eastwood", "the meaning of life") with up to
# 3 words, and one of 13 ("a decimal point") with up to 4.
PHRASES = [
    ("p10", "moonstarer", 3),
    ("p13", "clinteastwood", 3),
    ("p16", "themeaningoflife", 3),
    ("p13w4", "adecimalpoint", 4),
    # Few answers (77) to four words: the walk's fixed costs show.
    ("p15w4", "zephyrjukeboxes", 4),
    # 18 letters, up to 4 words (91,163 lines): an takes about 9 s a run
    # here, so only the faster peer is timed.
    ("p18w4", "poultryoutwitsants", 4),
]
SLOW_PEERS = {"p18w4": {"an"}}  # peers whose answers are checked but not timed
# Four-word phrases are also timed on one core (taskset -c 0): the threads
# must never make a search slower than one thread.
ONE_CORE = ["taskset", "-c", "0"]
# The jumble's final answer: 12 circled letters, three words as the blanks show.
JUMBLE = ("facthemusice", "4,3,5")
# The whole jumble in one call: four scrambled words and their circled boxes.
JUMBLE_WORDS = ["brafic:OO...O", "yorteh:OOO...", "meumsu:OOO...", "tocine:...OOO"]
WITHIN = "cartoonish"  # ten letters
# Streamed answers: a search of over a million lines, and the same letters
# with a word fewer (about 91,000 lines).
BIG = ("poultryoutwitsants", 5)
SMALL = ("poultryoutwitsants", 4)


def solve_phrase(solve, words, letters, most):
    return [solve, "--list", words, "--phrase", letters, "--words", str(most)]


def peers(words, letters, most):
    # wordplay's own rules differ from ours unless told: -a lets a word come
    # twice, -v keeps words with no vowel, -i keeps the letters themselves
    # when they are a word; -s prints the answers alone.
    return {
        "an": [AN, "-d", words, "-l", str(most), letters],
        "wordplay": [WORDPLAY, letters, "-f", words, "-d%d" % most, "-s", "-a", "-v", "-i"],
    }


def answers(command):
    """The lines a command prints, each line's words lower-cased and sorted."""
    out = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    lines = set()
    for line in out.stdout.decode("latin-1").splitlines():
        if line.strip():
            lines.add(" ".join(sorted(line.lower().split())))
    return lines


def first_line(command):
    """The first line a command prints."""
    out = subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout.decode("latin-1")
    return out.splitlines()[0] if out else ""


def peak_rss(command):
    """Runs command with its output counted, not kept: (lines, peak RSS in KiB).
    GNU time takes the figure, since a child forked from Python would count
    Python's own pages until its exec."""
    with tempfile.NamedTemporaryFile("r") as rss:
        child = subprocess.Popen([TIME, "-f", "%M", "-o", rss.name] + command,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        lines = 0
        while True:
            block = child.stdout.read(1 << 20)
            if not block:
                break
            lines += block.count(b"\n")
        if child.wait() != 0:
            raise SystemExit("search_check.py: %s failed" % " ".join(command))
        return lines, int(rss.read().split()[-1])


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    solve, words, results = argv[1:]
    report = {"checks": [], "rss": {}}
    commands = []

    for name, letters, most in PHRASES:
        ours = answers(solve_phrase(solve, words, letters, most))
        check = {"name": name, "letters": letters, "words": most, "lines": len(ours), "peers": {}}
        commands.append(("search-" + name, solve_phrase(solve, words, letters, most)))
        for peer, command in peers(words, letters, most).items():
            theirs = answers(command)
            check["peers"][peer] = len(theirs)
            if theirs != ours:
                print("search_check.py: %s and unmuddle-solve differ on %s (up to %d words): "
                      "%d lines only theirs, %d only ours" %
                      (peer, letters, most, len(theirs - ours), len(ours - theirs)),
                      file=sys.stderr)
                return 1
            if peer not in SLOW_PEERS.get(name, ()):
                commands.append(("search-%s-%s" % (name, peer), command))
        if most >= 4:
            commands.append(("search-%s-one" % name,
                             ONE_CORE + solve_phrase(solve, words, letters, most)))
        check["timed"] = [peer for peer in check["peers"] if peer not in SLOW_PEERS.get(name, ())]
        report["checks"].append(check)

    within = [solve, "--list", words, "--within", WITHIN]
    an_within = [AN, "-d", words, "-w", WITHIN]
    ours, theirs = answers(within), answers(an_within)
    if ours != theirs:
        print("search_check.py: an -w and --within differ on %s" % WITHIN, file=sys.stderr)
        return 1
    report["checks"].append({"name": "within", "letters": WITHIN, "lines": len(ours),
                             "peers": {"an": len(theirs)}})
    commands.append(("search-within", within))
    commands.append(("search-within-an", an_within))

    jumble = [solve, "--list", words, "--phrase", JUMBLE[0], "--pattern", JUMBLE[1]]
    if first_line(jumble) != "FACE THE MUSIC":
        print("search_check.py: the jumble's answer is not first", file=sys.stderr)
        return 1
    commands.append(("search-jumble", jumble))
    whole = [solve, "--list", words, "--pattern", JUMBLE[1], "--jumble"] + JUMBLE_WORDS
    finals = subprocess.run(whole, stdout=subprocess.PIPE, check=True).stdout.decode()
    if finals.split("\n\n", 1)[1].splitlines()[0] != "FACE THE MUSIC":
        print("search_check.py: --jumble's first final answer is not the jumble's", file=sys.stderr)
        return 1
    commands.append(("search-jumble-call", whole))
    # The list's start-up alone: read all of it, find (almost) nothing.
    commands.append(("search-startup", [solve, "--list", words, "--within", "qz"]))

    # Streamed in the order found, and ranked (every line kept until the end).
    alpha = ["--sort", "alpha"]
    big_lines, big_rss = peak_rss(solve_phrase(solve, words, BIG[0], BIG[1]) + alpha)
    small_lines, small_rss = peak_rss(solve_phrase(solve, words, SMALL[0], SMALL[1]) + alpha)
    ranked_lines, ranked_rss = peak_rss(solve_phrase(solve, words, BIG[0], BIG[1]))
    best_lines, best_rss = peak_rss(solve_phrase(solve, words, BIG[0], BIG[1]) + ["--limit", "20"])
    report["rss"] = {
        "big": {"letters": BIG[0], "words": BIG[1], "lines": big_lines, "kib": big_rss},
        "small": {"letters": SMALL[0], "words": SMALL[1], "lines": small_lines,
                  "kib": small_rss},
        "ranked": {"letters": BIG[0], "words": BIG[1], "lines": ranked_lines, "kib": ranked_rss},
        "best": {"letters": BIG[0], "words": BIG[1], "lines": best_lines, "kib": best_rss},
    }

    with open(os.path.join(results, "search.json"), "w") as f:
        json.dump(report, f, indent=1)
    with open(os.path.join(results, "search-commands.tsv"), "w") as f:
        for name, command in commands:
            f.write(name + "\t" + shlex.join(command) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
