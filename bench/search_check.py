#!/usr/bin/env python3
"""The searches' side of bench/run.sh: checks that unmuddle-solve and the
peers find the same answers on the same list, measures peak RSS as results
grow, and writes the commands that run.sh then times with hyperfine.

Usage: bench/search_check.py SOLVE LIST RESULTS_DIR [--brief]

SOLVE is unmuddle-solve, LIST the all-lengths word list (plain text), given to
the peers as well. Writes RESULTS_DIR/search.json,
RESULTS_DIR/search-commands.tsv (name, then command, a line each) and
RESULTS_DIR/search-slow-commands.tsv (runs, name, command: the commands that
take seconds a run, timed a few times each). With --brief the peers that take
seconds are neither run nor timed, and no slow command is listed. Exits 1
when a peer's answers differ, or a program fails.
"""
import json
import os
import pty
import select
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

AN = "/usr/games/an"
WORDPLAY = "/usr/games/wordplay"
TIME = "/usr/bin/time"

# Multi-word searches: (name, letters, most words). Phrases of 10, 13 and 16
# letters ("moon starer", "clint eastwood", "the meaning of life") with up to
# 3 words, one of 13 ("a decimal point") with up to 4, and the rest below.
PHRASES = [
    ("p10", "moonstarer", 3),
    ("p13", "clinteastwood", 3),
    ("p16", "themeaningoflife", 3),
    ("p13w4", "adecimalpoint", 4),
    # Few answers (77) to four words: the walk's fixed costs show.
    ("p15w4", "zephyrjukeboxes", 4),
    # 18 letters, up to 4 words (91,163 lines): an takes 6 to 9 s a run
    # here, so only the faster peer is timed.
    ("p18w4", "poultryoutwitsants", 4),
    # 20 letters ("the brothers karamazov"), up to 5 words (71,239 lines):
    # each peer takes 12 to 16 s a run here.
    ("p20w5", "thebrotherskaramazov", 5),
    # The same 18 letters with no cap on words that counts: 2,286,276 lines,
    # which take the peers 7 to 11 s a run here, and ours over a second.
    ("p18w18", "poultryoutwitsants", 18),
]
# Peers that take seconds a run: {phrase: {peer: runs}}. Their answers are
# checked in a full run; 0 runs means not timed, else timed that many times
# (in rounds of their own). A brief run neither checks nor times them.
SLOW_PEERS = {"p18w4": {"an": 0}, "p20w5": {"an": 3, "wordplay": 3},
              "p18w18": {"an": 3, "wordplay": 3}}
# Our own searches that take a second or more: {phrase: runs}, threaded and on
# one core alike, timed in a full run only.
SLOW_OURS = {"p18w18": 5}
# Every phrase is also timed on one core (taskset -c 0): the threads must
# never make a search slower than one thread. The threaded run it is set
# against goes through taskset too, with the cores it has anyway, so that
# both pay for taskset's own start (about a millisecond, as much as a
# three-word search).
ONE_CORE = ["taskset", "-c", "0"]
ALL_CORES = ["taskset", "-c", ",".join(str(c) for c in sorted(os.sched_getaffinity(0)))]
# A search that would run for minutes, stopped by its time limit, with
# standard error a terminal: when the progress line first shows (after a
# second), and how soon after the limit the process ends. 64 letters, the
# most a query takes: "call me ishmael some years ago never mind how long
# precisely having little or".
DEEP = ("callmeishmaelsomeyearsagonevermindhowlongpreciselyhavinglittleor", 6, 5, 2)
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


def deep_command(solve, words):
    letters, most, limit, seconds = DEEP
    return [solve, "--list", words, "--phrase", letters, "--words", str(most),
            "--limit", str(limit), "--time-limit", str(seconds)]


def our_searches(solve, words):
    """Each search row's command of ours, in the table's order: (name, what, command)."""
    rows = [(name, "`--phrase %s --words %d`" % (letters, most),
             solve_phrase(solve, words, letters, most)) for name, letters, most in PHRASES]
    rows += [
        ("within", "`--within %s`" % WITHIN, [solve, "--list", words, "--within", WITHIN]),
        ("deep", "`--phrase %s... --words %d --limit %d --time-limit %d` (64 letters)" %
         ((DEEP[0][:12],) + DEEP[1:]), deep_command(solve, words)),
        ("jumble", "`--phrase %s --pattern %s`" % JUMBLE,
         [solve, "--list", words, "--phrase", JUMBLE[0], "--pattern", JUMBLE[1]]),
        ("jumble-call", "`--pattern %s --jumble` (four words)" % JUMBLE[1],
         [solve, "--list", words, "--pattern", JUMBLE[1], "--jumble"] + JUMBLE_WORDS),
        # The list's start-up alone: read all of it, find (almost) nothing.
        ("startup", "`--within qz`", [solve, "--list", words, "--within", "qz"]),
    ]
    return rows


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


def under_terminal(command, env):
    """Runs command with standard error a pseudo-terminal and standard output
    a pipe: (seconds until "lines so far" first showed, or None; seconds
    until it ended; its exit status; what it wrote to the terminal)."""
    master, slave = pty.openpty()
    started = time.monotonic()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=slave, env=env)
    os.close(slave)
    shown, terminal = None, b""
    open_ends = [master, child.stdout.fileno()]
    while open_ends:
        for end in select.select(open_ends, [], [])[0]:
            try:
                block = os.read(end, 65536)
            except OSError:  # EIO: the terminal's last writer has gone
                block = b""
            if not block:
                open_ends.remove(end)
            elif end == master:
                terminal += block
                if shown is None and b"lines so far" in terminal:
                    shown = time.monotonic() - started
    status = child.wait()
    ended = time.monotonic() - started
    os.close(master)
    return shown, ended, status, terminal.decode("utf-8", "replace")


def deep_search(solve, words, runs):
    """The deep search under a terminal, with the phase timings on: medians
    of the runs, and every run's exit status."""
    letters, most, limit, seconds = DEEP
    command = deep_command(solve, words)
    env = dict(os.environ, UNMUDDLE_TIMINGS="1")
    shown, ended, statuses, output = [], [], [], []
    for _ in range(runs):
        first, end, status, terminal = under_terminal(command, env)
        phases = parse_phases(terminal)
        if first is None or not phases:
            print("search_check.py: the deep search showed no progress line or no timings:\n" +
                  terminal, file=sys.stderr)
            raise SystemExit(1)
        shown.append(first)
        ended.append(end)
        statuses.append(status)
        output.append(phases["output"] / 1e6)
    return {"letters": letters, "words": most, "limit": limit, "seconds": seconds,
            "runs": runs, "shown": statistics.median(shown), "ended": statistics.median(ended),
            "output": statistics.median(output),
            "statuses": statuses}


def parse_phases(text):
    """UNMUDDLE_TIMINGS's lines ("unmuddle-solve: phase NAME N us"): name -> µs."""
    phases = {}
    for line in text.replace("\r", "\n").splitlines():
        fields = line.split()
        if len(fields) == 5 and fields[1] == "phase" and fields[4] == "us":
            phases[fields[2]] = int(fields[3])
    return phases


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
    args = [a for a in argv[1:] if a != "--brief"]
    if len(args) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    brief = "--brief" in argv[1:]
    solve, words, results = args
    # Ours read the same words compiled, as a search that finds words.txt by
    # itself does; the peers read the text.
    index = os.path.join(os.path.dirname(words), "words.index")
    our_list = index if os.path.exists(index) else words
    report = {"checks": [], "rss": {}}
    commands = []
    slow = []  # (runs, name, command)

    for name, letters, most in PHRASES:
        search = solve_phrase(solve, our_list, letters, most)
        timed = [("search-" + name, search), ("search-%s-all" % name, ALL_CORES + search),
                 ("search-%s-one" % name, ONE_CORE + search)]
        if name in SLOW_OURS:
            if not brief:
                slow += [(SLOW_OURS[name],) + command for command in timed]
        else:
            commands += timed
        check = {"name": name, "letters": letters, "words": most, "peers": {}, "timed": [],
                 "unchecked": []}
        slow_peers = SLOW_PEERS.get(name, {})
        if brief:
            check["unchecked"] = sorted(slow_peers)
        checked = {peer: command for peer, command in peers(words, letters, most).items()
                   if peer not in check["unchecked"]}
        # The lines are kept only when a peer is to be set against them.
        ours = answers(search) if checked else None
        check["lines"] = len(ours) if checked else peak_rss(search)[0]
        for peer, command in checked.items():
            runs = slow_peers.get(peer)
            theirs = answers(command)
            check["peers"][peer] = len(theirs)
            if theirs != ours:
                print("search_check.py: %s and unmuddle-solve differ on %s (up to %d words): "
                      "%d lines only theirs, %d only ours" %
                      (peer, letters, most, len(theirs - ours), len(ours - theirs)),
                      file=sys.stderr)
                return 1
            if runs is None:
                commands.append(("search-%s-%s" % (name, peer), command))
            elif runs > 0:
                slow.append((runs, "search-%s-%s" % (name, peer), command))
            if runs != 0:
                check["timed"].append(peer)
        check["slow"] = slow_peers
        report["checks"].append(check)

    ours_of = {name: command for name, _, command in our_searches(solve, our_list)}
    within = ours_of["within"]
    an_within = [AN, "-d", words, "-w", WITHIN]
    ours, theirs = answers(within), answers(an_within)
    if ours != theirs:
        print("search_check.py: an -w and --within differ on %s" % WITHIN, file=sys.stderr)
        return 1
    report["checks"].append({"name": "within", "letters": WITHIN, "lines": len(ours),
                             "peers": {"an": len(theirs)}})
    commands.append(("search-within", within))
    commands.append(("search-within-an", an_within))

    jumble = ours_of["jumble"]
    if first_line(jumble) != "FACE THE MUSIC":
        print("search_check.py: the jumble's answer is not first", file=sys.stderr)
        return 1
    commands.append(("search-jumble", jumble))
    whole = ours_of["jumble-call"]
    finals = subprocess.run(whole, stdout=subprocess.PIPE, check=True).stdout.decode()
    if finals.split("\n\n", 1)[1].splitlines()[0] != "FACE THE MUSIC":
        print("search_check.py: --jumble's first final answer is not the jumble's", file=sys.stderr)
        return 1
    commands.append(("search-jumble-call", whole))
    commands.append(("search-startup", ours_of["startup"]))

    # Streamed in the order found, and ranked (every line kept until the end).
    alpha = ["--sort", "alpha"]
    big_lines, big_rss = peak_rss(solve_phrase(solve, our_list, BIG[0], BIG[1]) + alpha)
    small_lines, small_rss = peak_rss(solve_phrase(solve, our_list, SMALL[0], SMALL[1]) + alpha)
    ranked_lines, ranked_rss = peak_rss(solve_phrase(solve, our_list, BIG[0], BIG[1]))
    best_lines, best_rss = peak_rss(solve_phrase(solve, our_list, BIG[0], BIG[1]) + ["--limit", "20"])
    report["rss"] = {
        "big": {"letters": BIG[0], "words": BIG[1], "lines": big_lines, "kib": big_rss},
        "small": {"letters": SMALL[0], "words": SMALL[1], "lines": small_lines,
                  "kib": small_rss},
        "ranked": {"letters": BIG[0], "words": BIG[1], "lines": ranked_lines, "kib": ranked_rss},
        "best": {"letters": BIG[0], "words": BIG[1], "lines": best_lines, "kib": best_rss},
    }

    report["deep"] = deep_search(solve, our_list, 1 if brief else 3)

    with open(os.path.join(results, "search.json"), "w") as f:
        json.dump(report, f, indent=1)
    with open(os.path.join(results, "search-commands.tsv"), "w") as f:
        for name, command in commands:
            f.write(name + "\t" + shlex.join(command) + "\n")
    with open(os.path.join(results, "search-slow-commands.tsv"), "w") as f:
        for runs, name, command in slow:
            f.write("%d\t%s\t%s\n" % (runs, name, shlex.join(command)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
