"""Random hands on the real program: seeded random X input (keys, clicks,
double clicks, caption drags, the system menu) against a running Un-Muddle,
with its invariants read back through AT-SPI and X every few dozen events.

Run under tests/e2e/session.sh with /usr/bin/python3, like the end-to-end
tests (UNMUDDLE_BIN_DIR and UNMUDDLE_DATA_DIR name the build's folders):

    tests/e2e/session.sh /usr/bin/python3 tests/monkey/monkey.py --seconds 120
    tests/e2e/session.sh /usr/bin/python3 tests/monkey/monkey.py --seed 1234   # replay

The input depends only on the seed: a replay sends the same events in the same
order (the practice puzzles come from the clock, so they may differ). What
each event hit is resolved when it is sent, from the window's place on the
screen and from the boxes and menus showing then. On a fault the run keeps its
folder (--out): the event log, the program's error output and the last
screenshot. At the end it closes the program from the system menu and expects
exit status 0 and no sanitizer report.
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import pyatspi  # noqa: E402
import unmuddle_e2e as e2e  # noqa: E402

ME = "monkey"
SCREEN = (0, 0, 1024, 768)
HELP_TITLE = "Un-Muddle Help"
CLOCK = re.compile(r"^\d{2,}:[0-5]\d:[0-5]\d$")
SETTLE_TIMEOUT = 20.0     # seconds for a command to finish, under the sanitizers
REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: ")

# The main window's controls, by the accessibility name and role they are
# found by at start; their places are kept relative to the window.
CONTROLS = {
    "word1": ("text", "1"), "word2": ("text", "2"), "word3": ("text", "3"), "word4": ("text", "4"),
    "min": ("text", "Min Word Length:"), "max": ("text", "Max Word Length:"),
    "elapsed": ("text", "Elapsed Time:"),
    "solve": ("push button", "Solve"), "practice": ("push button", "Start Practice"),
    "sysbox": ("push button", e2e.SYSTEM_MENU_BOX), "minbox": ("push button", "Minimize"),
}
LISTS = ("list1", "list2", "list3", "list4")

# The weighted mix. Solve and Start Practice, the boxes they open, the system
# menu and its About and Help items are each reached every few dozen events.
# Without "c": in an open system menu it is Close's mnemonic, and the run
# would spend its time starting the program again.
KEYS = ([(k, 1) for k in "abdefghijklmnopqrstuvwxyz"] + [(k, 0.3) for k in "AEIOUSTXZ"]
        + [(k, 0.4) for k in "0123456789"]
        + [(k, 0.3) for k in ("minus", "period", "comma", "apostrophe", "slash", "braceleft",
                              "asciitilde", "exclam", "at", "bar")]
        + [("space", 4), ("Tab", 5), ("shift+Tab", 3), ("Return", 5), ("Escape", 4),
           ("Up", 1.5), ("Down", 2), ("Left", 1), ("Right", 1), ("BackSpace", 3),
           ("alt+space", 4), ("F1", 1.5), ("Home", 0.5), ("shift+End", 0.5)])
CLICK_TARGETS = [("solve", 6), ("practice", 5), ("word1", 2), ("word2", 2), ("word3", 2),
                 ("word4", 2), ("min", 1.5), ("max", 1.5), ("elapsed", 0.5), ("list1", 0.5),
                 ("list2", 0.5), ("list3", 0.5), ("list4", 0.5), ("sysbox", 3), ("minbox", 0.5),
                 ("caption", 0.5), ("window", 2), ("box", 2), ("boxok", 5), ("menu", 3),
                 ("help", 1.5), ("screen", 4)]
MENU_ITEMS = [("About...", 5), ("Help...", 2), ("Move", 1), ("Restore", 0.5), ("Minimize", 0.5),
              ("Size", 0.3), ("Maximize", 0.3), (None, 2)]   # None: Escape closes it
EVENT_KINDS = [("key", 40), ("type", 9), ("click", 32), ("double", 5), ("sysmenu", 9),
               ("lengths", 2), ("drag", 3)]


def pick(rng, table):
    return rng.choices([v for v, _ in table], [w for _, w in table])[0]


class Fault(Exception):
    pass


# --- the input, from the seed alone --------------------------------------------

def next_event(rng):
    """One event as a JSON-able list. Every random number is drawn here, the
    same ones whatever the program is doing, so a seed gives one sequence."""
    kind = pick(rng, EVENT_KINDS)
    gap = rng.choice((0, 0, 0.02, 0.05, 0.1, 0.2, 0.4))   # no pause at all, now and then
    x, y = round(rng.random(), 3), round(rng.random(), 3)
    if kind == "key":
        return [kind, gap, pick(rng, KEYS)]
    if kind == "type":
        length = rng.choice((1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 12))
        letters = "".join(rng.choice("aeiourstlnmdpgbhkwyz") for _ in range(length))
        if rng.random() < 0.15:
            spot = rng.randrange(length)
            letters = letters[:spot] + rng.choice("1-'. ~") + letters[spot + 1:]
        return [kind, gap, letters]
    if kind in ("click", "double"):
        return [kind, gap, pick(rng, CLICK_TARGETS), x, y]
    if kind == "sysmenu":
        how = rng.choice(("alt+space", "box"))
        return [kind, gap, how, pick(rng, MENU_ITEMS), rng.choice(("click", "keys"))]
    if kind == "lengths":
        values = ("3", "4", "5", "6", "3", "6", "", "0", "2", "7", "9", "35", "x", "-1", "66")
        return [kind, gap, rng.choice(values), rng.choice(values)]
    return [kind, gap, x, round(rng.uniform(-300, 300)), round(rng.uniform(-200, 200))]


# --- the run -------------------------------------------------------------------

class Monkey:
    def __init__(self, seed, out, seconds, events, check_every):
        self.seed, self.out, self.seconds, self.max_events = seed, out, seconds, events
        self.check_every = check_every
        self.rng = random.Random(seed)
        self.log = open(os.path.join(out, "events.log"), "w")
        self.figures = dict(events=0, checks=0, boxes=0, messages=0, about=0, menus=0,
                            commands=0, help_viewers=0, runs=0, closed_by_hand=0)
        self.help_seen = set()
        self.p = None
        self.offsets = {}
        self.last = {}   # the last place seen of a box, its OK button and a menu
        self.display = os.environ.get("DISPLAY", "")
        self.instrumented = False
        pyatspi.Registry.registerEventListener(self._on_event, "object:state-changed:showing",
                                               "object:state-changed:enabled")

    def note(self, *parts):
        self.log.write(" ".join(str(p) for p in parts) + "\n")
        self.log.flush()

    # Counting what the input reached, from the program's own accessibility events.
    def _on_event(self, event):
        try:
            if self.p is None or not event.detail1 == (event.type.endswith("showing")):
                return
            source = event.source
            kind = e2e.role(source)
            if event.type.endswith("enabled"):
                if kind == "push button" and source.name == "Solve":
                    self.figures["commands"] += 1   # every command disables both buttons
                return
            if kind in e2e.BOX_ROLES and source.get_process_id() == self.p.proc.pid:
                if not self.p._is_main(source):
                    self.figures["boxes"] += 1
                    self.figures["about" if kind == "dialog" else "messages"] += 1
            elif kind in e2e.MENU_ROLES and source.get_process_id() == self.p.proc.pid:
                self.figures["menus"] += 1
        except Exception:  # noqa: BLE001 - a window gone already
            pass

    # The program.
    def start(self):
        self.figures["runs"] += 1
        run = self.figures["runs"]
        self.stderr_path = os.path.join(self.out, "program-%d.stderr" % run)
        self.stderr = open(self.stderr_path, "w")
        self.note("# start program run", run)
        self.p = e2e.Program(stderr=self.stderr)
        self.note("# program process", self.p.proc.pid)
        with open("/proc/%d/maps" % self.p.proc.pid) as maps:
            self.instrumented = "libasan" in maps.read()
        wx, wy, _, _ = self.p.window_geometry()
        self.offsets = {}
        for name, (kind, label) in CONTROLS.items():
            acc = e2e.exactly_one(e2e.descendants(self.p.frame, kind, label), label, self.p.frame)
            x, y, w, h = e2e.extents(acc)
            self.offsets[name] = (x - wx, y - wy, w, h)
        for k, acc in enumerate(sorted(self.p.lists(), key=lambda a: e2e.extents(a)[1::-1]), 1):
            x, y, w, h = e2e.extents(acc)
            self.offsets["list%d" % k] = (x - wx, y - wy, w, h)

    def sanitizer_report(self):
        self.stderr.flush()
        with open(self.stderr_path, errors="replace") as f:
            lines = [line.rstrip() for line in f if REPORT.search(line)]
        return lines

    def closing(self):
        """True when the program has ended or is ending: its window is gone,
        and it exits within a while (the leak check at exit takes time)."""
        if self.p.proc.poll() is not None:
            return True
        shown = subprocess.run(["xwininfo", "-id", self.p.window_id], capture_output=True,
                               text=True, timeout=e2e.TIMEOUT).stdout
        if "IsViewable" in shown:
            return False
        try:
            self.p.proc.wait(60)
        except subprocess.TimeoutExpired:
            raise Fault("the main window is gone, and the program still runs 60 s later") from None
        return True

    def ended_by_itself(self):
        """The program may be closed by the input (Close in a system menu): that
        must be a clean exit, and then a new copy takes over."""
        status = self.p.proc.wait()
        report = self.sanitizer_report()
        if status != 0 or report:
            raise Fault("the program ended with status %d%s" % (status, "".join(
                "\n  " + line for line in report[:20])))
        self.figures["closed_by_hand"] += 1
        self.note("# the program closed with status 0")
        self.close_help_viewers()
        self.p.stop()
        self.start()

    # Places on the screen.
    def window_origin(self):
        x, y, _, _ = self.p.window_geometry()
        return x, y

    def region(self, target):
        """The (x, y, width, height) a target names now, or None."""
        if target == "screen":
            return SCREEN
        if target in self.offsets:
            wx, wy = self.window_origin()
            x, y, w, h = self.offsets[target]
            return wx + x, wy + y, w, h
        if target in ("window", "caption"):
            x, y, w, h = self.p.window_geometry()
            return (x, y, w, h) if target == "window" else (x + 22, y + 1, w - 44, 18)
        if target in ("box", "boxok"):
            for box in self.showing_boxes():
                self.last["box"] = e2e.extents(box)
                oks = e2e.descendants(box, "push button", "OK")
                if oks:
                    self.last["boxok"] = e2e.extents(oks[0])
            return self.last.get(target)
        if target == "menu":
            for menu in self.p.showing_menus():
                self.last["menu"] = e2e.extents(menu)
            return self.last.get("menu")
        if target == "help":
            for window in self.help_windows():
                values = dict(line.split("=", 1) for line in
                              e2e.xdotool("getwindowgeometry", "--shell", window).split())
                return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            return None
        raise ValueError(target)

    def showing_boxes(self):
        return [b for b in self.p.top_levels(e2e.BOX_ROLES) if not self.p._is_main(b)]

    def help_windows(self):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % HELP_TITLE],
                                capture_output=True, text=True, timeout=e2e.TIMEOUT)
        return result.stdout.split()

    @staticmethod
    def point(rect, fx, fy):
        x, y, w, h = rect
        px = min(max(x + int(fx * w), 0), SCREEN[2] - 1)
        py = min(max(y + int(fy * h), 0), SCREEN[3] - 1)
        return px, py

    # Sending the events.
    def send(self, event):
        kind, gap = event[0], event[1]
        if kind == "key":
            e2e.xdotool("key", event[2])
        elif kind == "type":
            e2e.xdotool("type", "--delay", "20", "--", event[2])
        elif kind in ("click", "double"):
            rect = self.region(event[2])
            if rect is None:
                self.note("  (nothing there)")
                return
            x, y = self.point(rect, event[3], event[4])
            e2e.xdotool("mousemove", str(x), str(y), "click", *(("--repeat", "2", "--delay", "60")
                                                                 if kind == "double" else ()), "1")
        elif kind == "sysmenu":
            self.system_menu(*event[2:])
        elif kind == "lengths":
            for target, value in (("min", event[2]), ("max", event[3])):
                x, y = self.point(self.region(target), 0.5, 0.5)
                e2e.xdotool("mousemove", str(x), str(y), "click", "1")
                e2e.xdotool("key", "Home", "shift+End")
                if value:
                    e2e.xdotool("type", "--", value)
                else:
                    e2e.xdotool("key", "BackSpace")
        elif kind == "drag":
            self.drag(*event[2:])
        self.figures["events"] += 1
        if gap:
            time.sleep(gap)

    def system_menu(self, how, item, choose):
        if how == "alt+space":
            e2e.xdotool("key", "alt+space")
        else:
            x, y = self.point(self.region("sysbox"), 0.5, 0.5)
            e2e.xdotool("mousemove", str(x), str(y), "click", "1")
        deadline = time.monotonic() + 1.0
        menu = None
        while menu is None and time.monotonic() < deadline:
            e2e.pump_events()
            menus = [m for m in self.p.showing_menus() if e2e.descendants(m, "menu item")]
            menu = menus[0] if menus else None
            if menu is None:
                time.sleep(e2e.POLL_INTERVAL)
        if menu is None:
            self.note("  (no menu showed)")
            return
        if item is None:
            e2e.xdotool("key", "Escape")
            return
        names = self.p.menu_items(menu)
        if item not in names:
            e2e.xdotool("key", "Escape")
            return
        if choose == "click":
            e2e.click(self.p.menu_item(menu, item))
        else:
            # Up from the top wraps round to the last items, Help and About.
            ups = len(names) - names.index(item)
            e2e.xdotool("key", *(["Up"] * ups), "Return")

    def drag(self, fx, dx, dy):
        x, y, w, h = self.p.window_geometry()
        # Kept on the screen, so that the window can still be reached.
        dx = min(max(dx, -x), SCREEN[2] - w - x)
        dy = min(max(dy, -y), SCREEN[3] - h - y)
        sx, sy = self.point((x + 22, y + 4, w - 44, 10), fx, 0.5)
        e2e.xdotool("mousemove", str(sx), str(sy), "mousedown", "1",
                    "mousemove", str(sx + dx // 2), str(sy + dy // 2),
                    "mousemove", str(sx + dx), str(sy + dy), "mouseup", "1")

    # The invariants.
    def fail_unless(self, condition, message):
        if not condition:
            raise Fault(message)

    def settle(self):
        """Waits until no command is running: both buttons enabled, or a box
        open (the command waits in it); an About box leaves them enabled."""
        def settled():
            if self.p.proc.poll() is not None:
                return True
            return self.showing_boxes() or (e2e.is_enabled(self.p.button("Solve"))
                                            and e2e.is_enabled(self.p.button("Start Practice")))
        e2e.wait_until(settled, "the program to settle (a box, or both buttons enabled)",
                       timeout=SETTLE_TIMEOUT, detail=self.p.tree)

    def check(self, probe):
        self.figures["checks"] += 1
        self.note("# check", self.figures["checks"])
        p = self.p
        self.fail_unless(p.proc.poll() is None, "the program has ended")
        try:
            self.settle()
            if p.proc.poll() is not None:
                return
            e2e.screenshot(os.path.join(self.out, "last.png"))
            boxes = self.showing_boxes()
            self.fail_unless(len(boxes) <= 1, "%d modal boxes are open at once" % len(boxes))
            self.fail_unless("IsViewable" in e2e.run_tool("xwininfo", "-id", p.window_id),
                             "the main X window is not showing")
            self.check_lists()
            self.check_clock()
            self.check_help_viewers()
            if probe and self.quiet():
                self.probe(probe)
        except AssertionError as error:   # a wait that ran out, from the helpers
            if self.closing():
                return   # the input closed it: the caller checks how it ended
            raise Fault(str(error)) from None

    def check_lists(self):
        for k, name in enumerate(LISTS, 1):
            acc = self.p.answer_list(k)
            items = e2e.items_of(acc)
            self.fail_unless(len(items) <= 10, "list %d holds %d items: %r" % (k, len(items), items))
            self.fail_unless(items == sorted(items, key=str.upper),
                             "list %d is not in sorted order: %r" % (k, items))

    def check_clock(self):
        text = self.p.field_text("Elapsed Time:")
        self.fail_unless(text == "" or CLOCK.match(text), "Elapsed Time reads %r" % text)

    def help_processes(self):
        """The help viewers started in this X display, by process id."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                if os.path.basename(os.readlink("/proc/%s/exe" % entry)) != "unmuddle-help":
                    continue
                with open("/proc/%s/environ" % entry, "rb") as f:
                    env = f.read().split(b"\0")
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if ("DISPLAY=%s" % self.display).encode() in env and stat[0] != "Z":
                found.append((int(entry), int(stat[1])))
        return found

    def check_help_viewers(self):
        for pid, parent in self.help_processes():
            if pid not in self.help_seen:
                self.note("# help viewer process", pid)
            self.help_seen.add(pid)
            self.fail_unless(pid != self.p.proc.pid and parent != self.p.proc.pid,
                             "the help viewer %d is not a process of its own (parent %d)"
                             % (pid, parent))
        self.figures["help_viewers"] = len(self.help_seen)

    def close_help_viewers(self):
        """Closes every help viewer as a person does: a click into it, Escape.
        With no window manager to give a clicked window the keyboard, the
        focus is handed over as one would."""
        for _ in range(20):
            windows = self.help_windows()
            if not windows:
                break
            x, y = self.point(self.region("help"), 0.5, 0.9)
            e2e.xdotool("mousemove", str(x), str(y), "click", "1")
            e2e.xdotool("windowfocus", "--sync", windows[0])
            e2e.xdotool("key", "Escape")
            e2e.wait_until(lambda: windows[0] not in self.help_windows(),
                           "the help viewer's window to close on Escape", timeout=10)
        e2e.wait_until(lambda: not self.help_processes(), "every help viewer to end", timeout=10,
                       detail=lambda: "still running: %r" % self.help_processes())

    def quiet(self):
        """Closes what the input left open (help viewers, a menu, boxes), so
        that a probe command can run; false if the program ended meanwhile."""
        p = self.p
        self.close_help_viewers()
        for _ in range(10):
            if p.proc.poll() is not None:
                return False
            if p.showing_menus():
                e2e.xdotool("key", "Escape")
                e2e.wait_until(lambda: not p.showing_menus(), "the menu to close on Escape",
                               detail=p.tree)
                continue
            boxes = self.showing_boxes()
            if not boxes:
                self.settle()
                return True
            self.dismiss(boxes[0])
            self.settle()
        raise Fault("boxes kept opening: %s" % p.tree())

    def dismiss(self, box):
        """Closes a box with its OK button. A click on the disabled main window
        takes the keyboard focus from the box without a window manager to hand
        it back, so OK is clicked even when it has not got the focus, and again
        if a click came too early to count."""
        ok = self.p.button("OK", within=box)
        for _ in range(4):
            try:
                e2e.wait_until(lambda: e2e.is_focused(ok), "OK to take the focus", timeout=2)
            except AssertionError:
                pass
            e2e.click(ok)
            try:
                e2e.wait_until(lambda: box not in self.showing_boxes(), "the box to close",
                               timeout=3)
                return
            except AssertionError:
                pass
        raise Fault("a click on its OK button does not close the box:\n" + self.p.tree())

    def probe(self, command):
        """Runs one command by a click on its button and checks what it wrote."""
        p = self.p
        words_before = [p.word(k) for k in range(1, 5)]
        self.note("# probe", command, json.dumps(words_before))
        commands = self.figures["commands"]
        e2e.click(p.button("Solve" if command == "solve" else "Start Practice"))
        # Every command disables both buttons first: that says it has begun.
        e2e.wait_until(lambda: self.figures["commands"] > commands,
                       "the click on %s to run the command" % command, timeout=SETTLE_TIMEOUT)
        # Solve opens a box for each word that fails, one after another.
        for _ in range(5):
            time.sleep(0.1)
            self.settle()
            boxes = self.showing_boxes()
            if not boxes:
                break
            self.dismiss(boxes[0])
        else:
            raise Fault("more than four boxes from one %s" % command)
        e2e.wait_until(lambda: e2e.is_enabled(p.button("Solve"))
                       and e2e.is_enabled(p.button("Start Practice")),
                       "both buttons to be enabled after the %s" % command, detail=p.tree)
        words = [p.word(k) for k in range(1, 5)]
        if command == "solve":
            for k, word in enumerate(words, 1):
                self.fail_unless(len(word) <= 8 and all(not 0x61 <= ord(c) <= 0x7F for c in word),
                                 "after a Solve word %d reads %r (it was %r)"
                                 % (k, word, words_before[k - 1]))
            valid = [k for k, w in enumerate(words, 1) if re.fullmatch(r"[A-Z]{3,6}", w)]
            if valid:
                expected = e2e.expected_answers(*[words[k - 1] for k in valid])
                for k, answers in zip(valid, expected):
                    shown = p.answers(k)
                    self.fail_unless(shown == answers, "after a Solve list %d shows %r for %r, "
                                     "not %r" % (k, shown, words[k - 1], answers))
        else:
            low, high = p.field_text("Min Word Length:"), p.field_text("Max Word Length:")
            self.fail_unless(low in "3456" and high in "3456" and len(low) == len(high) == 1
                             and low <= high, "after a Start Practice the lengths read %r and %r"
                             % (low, high))
            lengths = {len(w) for w in words}
            self.fail_unless(all(re.fullmatch("[A-Z]+", w) for w in words) and len(lengths) == 1
                             and int(low) <= lengths.pop() <= int(high),
                             "the puzzle %r is not four words of one length from %s to %s"
                             % (words, low, high))
        self.check_lists()

    # The end.
    def finish(self):
        self.note("# finish")
        if not self.quiet():
            self.ended_by_itself()
            self.quiet()
        p = self.p
        p.choose_from_system_menu("Close")
        status = p.wait_exit(timeout=30)
        report = self.sanitizer_report()
        if status != 0 or report:
            raise Fault("closed from the system menu, the program ended with status %d%s"
                        % (status, "".join("\n  " + line for line in report[:20])))

    def run(self):
        self.start()
        deadline = time.monotonic() + self.seconds
        probes = ("solve", "practice")
        n = 0
        while time.monotonic() < deadline and (self.max_events is None or n < self.max_events):
            event = next_event(self.rng)
            n += 1
            self.note(n, json.dumps(event))
            try:
                self.send(event)
            # A tool that failed, a wait that ran out, or the screen reader
            # finding the program gone: a fault unless the program is ending.
            except (AssertionError, e2e.GLib.GError) as error:
                if not self.closing():
                    raise Fault("event %d %r: %s" % (n, event, error)) from None
            if self.p.proc.poll() is not None:
                self.ended_by_itself()
                continue
            if n % self.check_every == 0:
                try:
                    self.check(probes[(n // self.check_every) % 2])
                except e2e.GLib.GError as error:   # gone since the poll above
                    if not self.closing():
                        raise Fault("check after event %d: %s" % (n, error)) from None
                if self.p.proc.poll() is not None:
                    self.ended_by_itself()
        self.check(None)
        if self.p.proc.poll() is not None:
            self.ended_by_itself()
        self.finish()


def main():
    parser = argparse.ArgumentParser(prog=ME, description=__doc__.split("\n\n")[0])
    parser.add_argument("--seed", type=int, help="the seed to replay (default: a fresh one)")
    parser.add_argument("--seconds", type=float, default=120, help="how long to send input (120)")
    parser.add_argument("--events", type=int, help="stop after this many events")
    parser.add_argument("--check-every", type=int, default=30,
                        help="events between two checks of the invariants (30)")
    parser.add_argument("--out", help="folder for the log, the program's output and the last "
                        "screenshot (default: ./monkey-SEED); removed after a clean run")
    parser.add_argument("--keep", action="store_true", help="keep the folder after a clean run")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else int.from_bytes(os.urandom(4), "little")
    out = os.path.abspath(args.out or "monkey-%d" % seed)
    os.makedirs(out, exist_ok=True)
    print("%s: seed %d (replay with --seed %d); log in %s" % (ME, seed, seed, out), flush=True)
    # The sanitizers stop the program at their first report, and LeakSanitizer
    # reports at exit; fontconfig's caches are known and suppressed.
    root = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    os.environ.setdefault("ASAN_OPTIONS", "halt_on_error=1:detect_leaks=1")
    os.environ.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
    os.environ.setdefault("LSAN_OPTIONS", "suppressions=%s/scripts/lsan-suppressions.txt:"
                          "print_suppressions=0" % root)

    monkey = Monkey(seed, out, args.seconds, args.events, args.check_every)
    started = time.monotonic()
    try:
        monkey.run()
    except (Fault, AssertionError) as fault:
        try:
            e2e.screenshot(os.path.join(out, "failure.png"))
        except Exception:  # noqa: BLE001 - the X server may be the fault
            pass
        detail = ""
        if monkey.p is not None:
            report = monkey.sanitizer_report()
            if report:
                detail = "\nsanitizer report:\n  " + "\n  ".join(report[:20])
        print("%s: FAULT after %d events (seed %d): %s%s\nkept: %s (events.log, program-*.stderr, "
              "last.png, failure.png)" % (ME, monkey.figures["events"], seed, fault, detail, out),
              file=sys.stderr, flush=True)
        print("%s: %s" % (ME, json.dumps(dict(monkey.figures, seed=seed, fault=True,
                                              seconds=round(time.monotonic() - started)))),
              file=sys.stderr, flush=True)
        if monkey.p is not None:
            monkey.p.stop()
        return 1
    figures = dict(monkey.figures, seed=seed, seconds=round(time.monotonic() - started),
                   instrumented=monkey.instrumented)
    print("%s: %s" % (ME, json.dumps(figures)), flush=True)
    print("%s: seed %d: %d events, %d checks, %d boxes opened (%d messages, %d About), %d menus, "
          "%d commands, %d help viewers, %d runs of the program; no fault"
          % (ME, seed, figures["events"], figures["checks"], figures["boxes"], figures["messages"],
             figures["about"], figures["menus"], figures["commands"], figures["help_viewers"],
             figures["runs"]), flush=True)
    if not monkey.instrumented:
        print("%s: note: the program was not built with the sanitizers (use build-asan)" % ME)
    if not args.keep:
        shutil.rmtree(out, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
