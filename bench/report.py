#!/usr/bin/env python3
"""Turns the raw results of bench/run.sh into one table: each figure, its floor
or peer, the ratio between the two (both measured in the same run, medians),
and the target with pass or fail.

Usage: bench/report.py RESULTS_DIR [--brief]

RESULTS_DIR holds solver.json and press.json (Google Benchmark),
hyperfine-*.json, search.json (bench/search_check.py), and window.jsonl,
idle.jsonl and idle-edit.jsonl (bench_paint_watch). A build without the window
program has no press.json and no .jsonl files. With --brief the figures are printed but no target is
judged. Exits 1 when a result is missing or a benchmark failed.
"""
import json
import os
import statistics
import sys

BRIEF_RESULT = "not judged"


def load_benchmarks(path):
    """Google Benchmark's JSON: name -> {"seconds", "bytes_per_second"}, taking
    the median aggregate when there were repetitions, else the one run."""
    with open(path) as f:
        data = json.load(f)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    runs, medians = {}, {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            raise SystemExit("report.py: %s failed: %s" % (b["name"], b.get("error_message")))
        figure = {"seconds": b["real_time"] * scale[b["time_unit"]],
                  "bytes_per_second": b.get("bytes_per_second"),
                  "file_bytes": b.get("file_bytes")}
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = figure
        else:
            runs.setdefault(name, figure)
    runs.update(medians)
    return runs


def load_hyperfine(results):
    """hyperfine's JSON of every round: command name -> median of all its runs."""
    times = {}
    for name in sorted(os.listdir(results)):
        if name.startswith("hyperfine-") and name.endswith(".json"):
            with open(os.path.join(results, name)) as f:
                for r in json.load(f)["results"]:
                    times.setdefault(r["command"], []).extend(r["times"])
    if not times:
        raise OSError("no hyperfine-*.json in %s" % results)
    return {command: statistics.median(runs) for command, runs in times.items()}


def load_cpu(results):
    """hyperfine's JSON of every round: command name -> (user, system), each
    the median of the rounds' means."""
    cpu = {}
    for name in sorted(os.listdir(results)):
        if name.startswith("hyperfine-") and name.endswith(".json"):
            with open(os.path.join(results, name)) as f:
                for r in json.load(f)["results"]:
                    if "user" in r and "system" in r:
                        cpu.setdefault(r["command"], []).append((r["user"], r["system"]))
    return {command: (statistics.median(u for u, _ in pairs),
                      statistics.median(s for _, s in pairs)) for command, pairs in cpu.items()}


def load_lines(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def time_text(seconds):
    if seconds >= 1e-3:
        return "%.3f ms" % (seconds * 1e3)
    return "%.1f µs" % (seconds * 1e6)


def rate_text(figure):
    rate = figure.get("bytes_per_second")
    return "" if not rate else ", %s MB/s" % format(round(rate / 1e6), ",")


def size_text(nbytes):
    if nbytes >= 1e6:
        return "%.1f MB" % (nbytes / 1e6)
    return "%.1f kB" % (nbytes / 1e3)


class Table:
    def __init__(self, brief):
        self.brief = brief
        self.rows = []
        self.judged = []

    def add(self, figure, measured, floor, floor_measured, ratio, target=None, met=None):
        if target is None:
            result = ""
        elif self.brief:
            result = BRIEF_RESULT
        else:
            result = "pass" if met else "**FAIL**"
            self.judged.append(met)
        ratio_text = "" if ratio is None else "%.2f×" % ratio
        self.rows.append((figure, measured, floor, floor_measured, ratio_text, target or "", result))

    def print(self):
        header = ("Figure", "Measured", "Floor or peer", "Measured", "Ratio", "Target", "Result")
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
        for row in self.rows:
            print("| " + " | ".join(row) + " |")
        if not self.brief:
            print()
            print("Targets met: %d of %d." % (sum(1 for m in self.judged if m), len(self.judged)))


def in_process_rows(table, solver, press):
    def floor_pair(what, name, floor_name, floor_label, target=None, limit=None):
        s, f = solver[name], solver[floor_name]
        ratio = s["seconds"] / f["seconds"]
        table.add(what, time_text(s["seconds"]) + rate_text(s), floor_label,
                  time_text(f["seconds"]) + rate_text(f), ratio,
                  target, None if limit is None else ratio <= limit)

    big = solver["ReadFloor/1M"].get("file_bytes") or 0
    floor_pair("`SolveWord`, generated 6-letter file, 1,000,000 records (%s)" % size_text(big),
               "SolveWord/1M", "ReadFloor/1M", "read-only floor, same file", "≤ 2×", 2.0)
    for length in (6, 5, 4, 3):
        key = "%ddct" % length
        nbytes = solver["ReadFloor/" + key].get("file_bytes") or 0
        if length == 6:
            floor_pair("`SolveWord`, bundled %ddct.idx (%s)" % (length, size_text(nbytes)),
                       "SolveWord/" + key, "ReadFloor/" + key, "read-only floor, same file",
                       "≤ 2.5×", 2.5)
        else:
            floor_pair("`SolveWord`, bundled %ddct.idx (%s)" % (length, size_text(nbytes)),
                       "SolveWord/" + key, "ReadFloor/" + key, "read-only floor, same file")
    floor_pair("Dictionary reader alone (no scan), 1,000,000 records", "DictReader/1M",
               "ReadFloor/1M", "read-only floor, same file")
    floor_pair("Dictionary reader alone (no scan), bundled 6dct.idx", "DictReader/6dct",
               "ReadFloor/6dct", "read-only floor, same file")
    # What the scan itself costs, whatever the floor's speed: SolveWord less the reader.
    s, r, f = solver["SolveWord/1M"], solver["DictReader/1M"], solver["ReadFloor/1M"]
    scan = max(s["seconds"] - r["seconds"], 1e-9)
    table.add("The scan alone (`SolveWord` less the reader), 1,000,000 records",
              time_text(scan) + rate_text({"bytes_per_second": big / scan}),
              "read-only floor, same file", time_text(f["seconds"]) + rate_text(f),
              scan / f["seconds"])
    floor_pair("Four words, as one Solve press asks (`SolveWord` × 4, 3 to 6 letters)",
               "SolveFour/bundled", "ReadFloor/four", "read-only floor, the four files")
    for length in (3, 4, 5, 6):
        key = "%ddct" % length
        floor_pair("`MakePractice`, bundled %ddct.idx" % length, "MakePractice/" + key,
                   "ReadFloor/" + key, "read-only floor, same file")

    if press is None:
        return
    p, f = press["SolvePress/four"], press["ReadFloor/press"]
    table.add("Solve press in process: `WM_COMMAND` to four lists filled (4 words)",
              time_text(p["seconds"]), "read-only floor, the four files",
              time_text(f["seconds"]), p["seconds"] / f["seconds"], "< 1 ms",
              p["seconds"] < 1e-3)


def process_rows(table, times):
    empty, solve, four = times["empty"], times["solve"], times["solve-four"]
    table.add("`unmuddle-solve danger` (whole process)", time_text(solve),
              "empty static C++ program", time_text(empty), solve / empty, "≤ 1.3×",
              solve / empty <= 1.3)
    table.add("`an -l 1 -d words.txt danger`", time_text(times["an"]),
              "`unmuddle-solve danger`", time_text(solve), times["an"] / solve,
              "≥ 7× (Un-Muddle faster)", times["an"] / solve >= 7.0)
    table.add("`wordplay danger -sid1 -f words.txt`", time_text(times["wordplay"]),
              "`unmuddle-solve danger`", time_text(solve), times["wordplay"] / solve,
              "≥ 4.5× (Un-Muddle faster)", times["wordplay"] / solve >= 4.5)
    table.add("Process start: `unmuddle-solve --version` (no list, no search)",
              time_text(times["version"]), "empty static C++ program", time_text(empty),
              times["version"] / empty)
    table.add("`unmuddle-solve tea pots least danger` (four words)", time_text(four),
              "empty static C++ program", time_text(empty), four / empty)
    if "solve-dynamic" in times:
        dynamic = times["solve-dynamic"]
        table.add("`unmuddle-solve danger` linked dynamically (what the static link saves)",
                  time_text(dynamic), "`unmuddle-solve danger`, static", time_text(solve),
                  dynamic / solve)


def window_rows(table, runs, idle, idle_edit):
    def median_of(program, key):
        values = [r[key] for r in runs if os.path.basename(r["program"]) == program]
        if not values:
            raise SystemExit("report.py: no window runs of %s" % program)
        return statistics.median(values), len(values)

    paint, n = median_of("unmuddle", "first_paint_ms")
    bare_paint, _ = median_of("bench_bare_window", "first_paint_ms")
    rss, _ = median_of("unmuddle", "peak_rss_kib")
    bare_rss, _ = median_of("bench_bare_window", "peak_rss_kib")
    table.add("Window program: process start to first paint, Xvfb (median of %d)" % n,
              "%.1f ms" % paint, "bare Qt 6 window with one label", "%.1f ms" % bare_paint,
              paint / bare_paint, "≤ 1.3×", paint / bare_paint <= 1.3)
    table.add("Window program: peak RSS", "%.1f MiB" % (rss / 1024),
              "bare Qt 6 window with one label", "%.1f MiB" % (bare_rss / 1024),
              rss / bare_rss, "≤ 1.15×", rss / bare_rss <= 1.15)
    for r, e in zip(idle, idle_edit):
        ratio = r["idle_cpu_ms"] / e["idle_cpu_ms"] if e["idle_cpu_ms"] > 0 else None
        floor = "bare Qt window, focused line edit blinking, 1-second timer"
        table.add("Window program idle for %.0f s: CPU time" % r["idle_seconds"],
                  "%.3f%% (%.1f ms)" % (r["idle_cpu_percent"], r["idle_cpu_ms"]), floor,
                  "%.3f%% (%.1f ms)" % (e["idle_cpu_percent"], e["idle_cpu_ms"]), ratio,
                  "≤ 1.15×", ratio is not None and ratio <= 1.15)
        table.add("Window program idle: wake-ups (context switches) per second, main thread (all threads)",
                  "%.1f (%.1f)" % (r["main_thread_switches_per_s"], r["all_threads_switches_per_s"]),
                  floor,
                  "%.1f (%.1f)" % (e["main_thread_switches_per_s"], e["all_threads_switches_per_s"]),
                  None)


def search_rows(table, times, search, cpu=None):
    """The searches: each phrase against the faster peer, the jumble's answer
    and the list's start-up against an empty process, --within against an -w,
    and peak RSS as the answers grow."""
    empty = times["search-empty"]

    def cpu_text(name):
        """User and system time beside the wall time, where hyperfine gave them."""
        if not cpu or ("search-" + name) not in cpu:
            return ""
        user, system = cpu["search-" + name]
        return " (user %s, sys %s)" % (time_text(user), time_text(system))

    peer_flags = {"an": "`an -l %d`", "wordplay": "`wordplay -d%d -s -a -v -i`"}
    brief_note = "not timed in a brief run"
    for check in search["checks"]:
        name = check["name"]
        ours = times.get("search-" + name)
        ours_text = time_text(ours) + cpu_text(name) if ours is not None else brief_note
        if name == "within":
            theirs = times["search-within-an"]
            table.add("`unmuddle-solve --within %s` (10 letters, %d words)" %
                      (check["letters"], check["lines"]), ours_text,
                      "`an -w %s` (the same words)" % check["letters"],
                      time_text(theirs) + cpu_text("within-an"), theirs / ours,
                      "≥ 20× (Un-Muddle faster)", theirs / ours >= 20.0)
            continue
        what = "`unmuddle-solve --phrase %s --words %d` (%d letters, %s lines)" % (
            check["letters"], check["words"], len(check["letters"]), format(check["lines"], ","))
        slow = check.get("slow", {})
        timed = check.get("timed", list(check["peers"]))
        peers = {peer: times["search-%s-%s" % (name, peer)] for peer in timed}

        def runs_note(peer):
            return ", %d runs" % slow[peer] if slow.get(peer) else ""

        if not peers:
            table.add(what, ours_text, "peers (%s) neither run nor timed in a brief run" %
                      ", ".join(check.get("unchecked", [])), "", None)
        else:
            faster = min(peers, key=peers.get)
            notes = ["%s %s%s" % (p, time_text(peers[p]), runs_note(p)) for p in sorted(peers)
                     if p != faster]
            notes += ["%s not timed: seconds a run" % p for p in sorted(check["peers"])
                      if p not in peers]
            table.add(what, ours_text, "faster peer: %s (the same lines%s%s)" %
                      (peer_flags[faster] % check["words"], runs_note(faster),
                       "".join("; " + n for n in notes)),
                      time_text(peers[faster]), peers[faster] / ours,
                      "≥ 20× (Un-Muddle faster)", peers[faster] / ours >= 20.0)
        # Both through taskset, so that both pay for its start.
        one, every = times.get("search-%s-one" % name), times.get("search-%s-all" % name)
        if one is not None and every is not None:
            table.add("The same, threads against one core (`taskset`: every core, then `-c 0`)",
                      time_text(every) + cpu_text(name + "-all"), "one core",
                      time_text(one) + cpu_text(name + "-one"), every / one,
                      "≤ 1× (threads never slower)", every / one <= 1.0)
    deep = search.get("deep")
    if deep:
        what = ("Deep search on a terminal (pty): `--phrase %s --words %d --limit %d "
                "--time-limit %d` (%d letters, %d run%s)" %
                (deep["letters"], deep["words"], deep["limit"], deep["seconds"],
                 len(deep["letters"]), deep["runs"], "" if deep["runs"] == 1 else "s"))
        table.add(what + ": progress line first shown", "%.3f s" % deep["shown"],
                  "the second a search runs before it shows", "1.000 s", deep["shown"],
                  "at ≈1 s (1.0 to 1.2 s)", 1.0 <= deep["shown"] <= 1.2)
        over = deep["ended"] - deep["seconds"]
        statuses = ", ".join(str(x) for x in sorted(set(deep["statuses"])))
        # Besides the printing: the process's start and the list, before the
        # limit's clock starts, and the watcher's wake-up after it.
        table.add("The same: wall time less the %d s limit, and the exit status" % deep["seconds"],
                  "%s, status %s" % (time_text(over), statuses),
                  "the printing (`UNMUDDLE_TIMINGS` output)", time_text(deep["output"]), None,
                  "≤ the printing + 50 ms; status 3",
                  over <= deep["output"] + 0.05 and set(deep["statuses"]) == {3})
    # The start-up targets are judged on the whole-process rounds, taken in
    # turns with the empty program many times (the search rows' are fewer).
    start_empty = times.get("empty")
    jumble = times.get("start-jumble")
    if jumble is not None:
        table.add("Jumble's final answer, ranked: `unmuddle-solve --phrase facthemusice "
                  "--pattern 4,3,5` (whole process, the list found in its folder: its index; "
                  "the rounds of the empty program above)", time_text(jumble),
                  "empty static C++ program", time_text(start_empty), jumble / start_empty,
                  "≤ 1.3×", jumble / start_empty <= 1.3)
    jumble = times["search-jumble"]
    table.add("Jumble's final answer, ranked: `unmuddle-solve --phrase facthemusice "
              "--pattern 4,3,5` (whole process, as the search rows)",
              time_text(jumble) + cpu_text("jumble"),
              "empty static C++ program", time_text(empty), jumble / empty)
    call = times["search-jumble-call"]
    table.add("The whole jumble: `unmuddle-solve --pattern 4,3,5 --jumble` with four words "
              "(whole process)", time_text(call) + cpu_text("jumble-call"),
              "empty static C++ program", time_text(empty), call / empty, "≤ 2.5×", call / empty <= 2.5)
    startup = times.get("start-qz")
    if startup is not None:
        table.add("List start-up: `unmuddle-solve --within qz` (next to nothing found; the "
                  "list found in its folder: its index; the rounds of the empty program above)",
                  time_text(startup), "empty static C++ program", time_text(start_empty),
                  startup / start_empty, "≤ 1.15×", startup / start_empty <= 1.15)
    startup = times["search-startup"]
    table.add("List start-up: `unmuddle-solve --within qz` (as the search rows)",
              time_text(startup) + cpu_text("startup"),
              "empty static C++ program", time_text(empty), startup / empty)
    big, small = search["rss"]["big"], search["rss"]["small"]
    table.add("Peak RSS, `--phrase %s --words %d` (%s lines, streamed)" %
              (big["letters"], big["words"], format(big["lines"], ",")),
              "%.1f MiB" % (big["kib"] / 1024),
              "the same letters, up to %d words (%s lines)" %
              (small["words"], format(small["lines"], ",")),
              "%.1f MiB" % (small["kib"] / 1024), big["kib"] / small["kib"], "≤ 1.5×",
              big["kib"] / small["kib"] <= 1.5)
    # A ranked search keeps every line: what each costs beyond the streamed run.
    ranked, best = search["rss"]["ranked"], search["rss"]["best"]
    per_line = (ranked["kib"] - big["kib"]) * 1024 / max(ranked["lines"], 1)
    table.add("Peak RSS, the same search ranked (every line kept, best first)",
              "%.1f MiB, %.1f bytes a line" % (ranked["kib"] / 1024, per_line),
              "streamed, as above", "%.1f MiB" % (big["kib"] / 1024), per_line / 32,
              "≤ 32 bytes a line", per_line <= 32)
    table.add("Peak RSS, the same search ranked, `--limit 20`", "%.1f MiB" % (best["kib"] / 1024),
              "streamed, as above", "%.1f MiB" % (big["kib"] / 1024), best["kib"] / big["kib"],
              "≤ 1.5×", best["kib"] / big["kib"] <= 1.5)


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    results = argv[1]
    brief = "--brief" in argv[2:]
    try:
        solver = load_benchmarks(os.path.join(results, "solver.json"))
        press = load_benchmarks(os.path.join(results, "press.json")) \
            if os.path.exists(os.path.join(results, "press.json")) else None
        times = load_hyperfine(results)
        window = os.path.join(results, "window.jsonl")
        runs = load_lines(window) if os.path.exists(window) else None
        idle = load_lines(os.path.join(results, "idle.jsonl")) if runs is not None else []
        idle_edit = load_lines(os.path.join(results, "idle-edit.jsonl")) if runs is not None else []
        with open(os.path.join(results, "search.json")) as f:
            search = json.load(f)
    except (OSError, ValueError, KeyError) as error:
        print("report.py: cannot read the results: %s" % error, file=sys.stderr)
        return 1

    table = Table(brief)
    in_process_rows(table, solver, press)
    process_rows(table, times)
    search_rows(table, times, search, load_cpu(results))
    if runs is not None:
        window_rows(table, runs, idle, idle_edit)
    table.print()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
