"""Helpers for driving the real Un-Muddle program from outside, as a user and a
screen reader would: xdotool for the mouse and keyboard, AT-SPI for reading.

Run under tests/e2e/session.sh with /usr/bin/python3 (pyatspi lives there).
The build's folders come from UNMUDDLE_BIN_DIR and UNMUDDLE_DATA_DIR.
"""
import os
import shutil
import signal
import subprocess
import time
import warnings

# pyatspi calls libatspi's older names; the warnings would bury test output.
warnings.filterwarnings("ignore", message=r"Atspi\..* is deprecated", category=DeprecationWarning)
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

TITLE = "Un-Muddle"
TIMEOUT = 10.0          # seconds for anything the program should do at once
POLL_INTERVAL = 0.05
MENU_ROLES = ("menu", "popup menu")
BOX_ROLES = ("alert", "dialog")
SYSTEM_MENU_BOX = "System Menu"  # the caption's box, a push button to accessibility


def require_display_tools():
    """Fails loudly when the session or a tool is missing: never a silent skip."""
    missing = [t for t in ("xdotool", "import") if shutil.which(t) is None]
    if missing:
        raise RuntimeError("missing display tools: %s (scripts/setup.sh test installs them)"
                           % ", ".join(missing))
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        raise RuntimeError("no X display or D-Bus session: run this through tests/e2e/session.sh")


def build_paths():
    """The folders of the program and of its data, from the environment."""
    bin_dir = os.environ.get("UNMUDDLE_BIN_DIR")
    data_dir = os.environ.get("UNMUDDLE_DATA_DIR")
    if not bin_dir or not data_dir:
        raise RuntimeError("set UNMUDDLE_BIN_DIR and UNMUDDLE_DATA_DIR to the build's bin/ "
                           "and share/unmuddle/ folders")
    return bin_dir, data_dir


def pump_events():
    """Delivers the accessibility events that have arrived, so that listeners
    run and the client's cache stays current."""
    context = GLib.MainContext.default()
    for _ in range(1000):
        if not context.iteration(False):
            break


def wait_until(condition, what, timeout=TIMEOUT, detail=None):
    """Polls condition() until it gives something true, and returns that.

    AT-SPI calls can fail while a window is coming or going, so errors count as
    "not yet"; the last one is reported if the wait runs out. detail() adds
    context (such as the accessibility tree) to the failure message.
    """
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        pump_events()
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # noqa: BLE001 - reported below if it persists
            last_error = error
        if time.monotonic() >= deadline:
            break
        time.sleep(POLL_INTERVAL)
    message = "timed out after %.1f s waiting for %s" % (timeout, what)
    if last_error is not None:
        message += "\nlast error: %r" % (last_error,)
    if detail is not None:
        try:
            message += "\n" + detail()
        except Exception as error:  # noqa: BLE001
            message += "\n(no detail: %r)" % (error,)
    raise AssertionError(message)


def run_tool(*args, timeout=TIMEOUT):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                    result.stderr.strip()))
    return result.stdout


def xdotool(*args):
    return run_tool("xdotool", *args)


def mouse_at():
    values = dict(field.split(":", 1) for field in xdotool("getmouselocation").split())
    return int(values["x"]), int(values["y"])


def move_to(x, y):
    # mousemove --sync waits for the pointer to move, for good if it is there already.
    if mouse_at() != (x, y):
        xdotool("mousemove", "--sync", str(x), str(y))


def click_at(x, y):
    move_to(x, y)
    xdotool("click", "1")


def xdotool_search_visible(name_pattern):
    """The ids of the visible X windows whose title matches the pattern."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern],
                            capture_output=True, text=True, timeout=TIMEOUT)
    return result.stdout.split()


def type_text(text):
    xdotool("type", "--delay", "30", text)


def key(*keys):
    xdotool("key", "--delay", "30", *keys)


def expected_answers(*words):
    """The answers of each word as the command-line solver gives them, in order."""
    bin_dir, data_dir = build_paths()
    result = subprocess.run([os.path.join(bin_dir, "unmuddle-solve"), "--dir", data_dir, *words],
                            capture_output=True, text=True, timeout=TIMEOUT)
    lines = result.stdout.splitlines()
    if result.returncode not in (0, 1) or len(lines) != len(words):
        raise AssertionError("unmuddle-solve gave %d for %r: %r %r"
                             % (result.returncode, words, result.stdout, result.stderr))
    return [line.split(":", 1)[1].split() for line in lines]


def screenshot(path, geometry=None):
    """Saves the screen, or the (x, y, width, height) part of it, as a PNG."""
    crop = ["-crop", "%dx%d+%d+%d" % (geometry[2], geometry[3], geometry[0], geometry[1]),
            "+repage"] if geometry else []
    run_tool("import", "-window", "root", *crop, path, timeout=30)


class Picture:
    """A screenshot's pixels, as (red, green, blue) by x and y."""

    def __init__(self, geometry):
        x, y, self.width, self.height = geometry
        result = subprocess.run(["import", "-window", "root", "-crop",
                                 "%dx%d+%d+%d" % (self.width, self.height, x, y), "+repage",
                                 "-depth", "8", "rgb:-"], capture_output=True, timeout=30)
        if result.returncode != 0 or len(result.stdout) != 3 * self.width * self.height:
            raise AssertionError("screenshot of %r failed: %s" % (geometry, result.stderr[-300:]))
        self.data = result.stdout

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])


def window_geometry(window_id):
    """An X window's (x, y, width, height) on the screen."""
    values = dict(line.split("=", 1) for line in
                  xdotool("getwindowgeometry", "--shell", window_id).split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


# --- the accessibility tree ---------------------------------------------------

def role(acc):
    return acc.getRoleName()


def children(acc):
    return [c for c in acc if c is not None]


def descendants(acc, role_names=None, name=None):
    """Every descendant of acc, depth first in tree order, filtered by role and name."""
    if isinstance(role_names, str):
        role_names = (role_names,)
    found = []
    for child in children(acc):
        if (role_names is None or role(child) in role_names) and (name is None or child.name == name):
            found.append(child)
        found.extend(descendants(child, role_names, name))
    return found


def describe(acc, depth=0):
    """The tree under acc, one "role 'name'" line each, for failure messages."""
    lines = ["%s%s %r" % ("  " * depth, role(acc), acc.name)]
    for child in children(acc):
        lines.append(describe(child, depth + 1))
    return "\n".join(lines)


def is_showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def is_focused(acc):
    return acc.getState().contains(pyatspi.STATE_FOCUSED)


def is_enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def extents(acc):
    """(x, y, width, height) on the screen."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def click(acc):
    x, y, width, height = extents(acc)
    if width <= 0 or height <= 0:
        raise AssertionError("%s %r has no area on screen: %r" % (role(acc), acc.name,
                                                                 (x, y, width, height)))
    click_at(x + width // 2, y + height // 2)


def press(acc):
    """Presses a button or chooses a menu item the way a screen reader does,
    through its first action: no pointer needed, as on Wayland."""
    acc.queryAction().doAction(0)


def set_text(acc, text):
    if not acc.queryEditableText().setTextContents(text):
        raise AssertionError("%s %r refused the text %r" % (role(acc), acc.name, text))


def text_of(acc):
    return acc.queryText().getText(0, -1)


def items_of(list_acc):
    """A list box's item texts, in the order shown."""
    return [c.name for c in children(list_acc) if role(c) == "list item"]


def exactly_one(found, what, context):
    if len(found) != 1:
        raise AssertionError("expected exactly one %s, found %d:\n%s"
                             % (what, len(found), describe(context)))
    return found[0]


# --- the help viewer, which outlives the program that starts it -------------

HELP_VIEWER = "unmuddle-help"


def help_viewers():
    """The process ids of the help viewers on this session's accessibility bus."""
    return sorted(a.get_process_id() for a in pyatspi.Registry.getDesktop(0)
                  if a is not None and a.name == HELP_VIEWER)


def end_help_viewers():
    """Ends the help viewers and waits until they are gone, so that none takes
    the keyboard or the screen from the next test."""
    pids = help_viewers()
    for pid in pids:
        os.kill(pid, signal.SIGTERM)

    def gone():
        for pid in pids:
            try:
                os.kill(pid, 0)
                return False
            except ProcessLookupError:
                pass
        return True
    wait_until(gone, "the help viewers to end")


# --- the program --------------------------------------------------------------

class Program:
    """One running copy of Un-Muddle, started in its data folder: on X11, or
    on Wayland (under wayland_session.sh) with no X window to look for.
    Extra environment variables go to the program; stderr, when given, is the
    file its error output goes to."""

    def __init__(self, platform="xcb", env=None, stderr=None):
        if platform == "xcb":
            require_display_tools()
        elif not os.environ.get("WAYLAND_DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise RuntimeError("no Wayland display or D-Bus session: run this through "
                               "tests/e2e/wayland_session.sh")
        bin_dir, data_dir = build_paths()
        binary = os.path.join(bin_dir, "unmuddle")
        if not os.access(binary, os.X_OK):
            raise RuntimeError("program not built: %s" % binary)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM=platform,
                   **(env or {}))
        # Qt leaves pop-up menus out of the application's children, so they
        # are found by the event that says they are showing.
        self.popups = []
        pyatspi.Registry.registerEventListener(self._on_showing, "object:state-changed:showing")
        self.proc = subprocess.Popen([binary], cwd=data_dir, env=env, stderr=stderr)
        try:
            self.app = wait_until(self._find_app, "the program on the accessibility bus",
                                  detail=self._desktop)
            self.frame = wait_until(self._find_main_frame,
                                    "the main window in the accessibility tree", detail=self.tree)
            self.window_id = None
            if platform == "xcb":
                self.window_id = wait_until(self._find_window, "an X window titled %r" % TITLE)
        except BaseException:
            self.stop()  # the caller has no handle to clean up yet
            raise

    def _on_showing(self, event):
        try:
            if (event.detail1 and role(event.source) in MENU_ROLES
                    and event.source.get_process_id() == self.proc.pid):
                self.popups.append(event.source)
        except Exception:  # noqa: BLE001 - a menu gone already is no menu to find
            pass

    def stop(self):
        """Ends the program if it is still running; safe to call more than once."""
        pyatspi.Registry.deregisterEventListener(self._on_showing, "object:state-changed:showing")
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def wait_exit(self, timeout=TIMEOUT):
        """The program's exit status once it has ended by itself."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program is still running %.0f s later\n%s"
                                 % (timeout, self.tree())) from None

    def _desktop(self):
        return "applications on the bus: %r" % [
            (a.name, a.get_process_id()) for a in pyatspi.Registry.getDesktop(0) if a is not None]

    def _find_app(self):
        if self.proc.poll() is not None:
            raise AssertionError("the program exited with %d at start" % self.proc.returncode)
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.proc.pid:
                return app
        return None

    def _find_main_frame(self):
        for top in children(self.app):
            if top.name == TITLE and descendants(top, "text", "1"):
                return top
        return None

    def _find_window(self):
        ids = xdotool_search_visible("^%s$" % TITLE)
        if len(ids) > 1:
            raise AssertionError("several visible windows titled %r: %r" % (TITLE, ids))
        return ids[0] if ids else None

    def tree(self):
        return describe(self.app)

    def window_geometry(self):
        """The main X window's (x, y, width, height) on the screen."""
        return window_geometry(self.window_id)

    def open_box(self):
        """A message box over the main window, from a word that is not a word;
        by accessibility, so that it works at any scale."""
        set_text(self.word_field(1), "ab1")
        press(self.button("Solve"))
        return self.wait_box()

    def box_window(self):
        """The X window of the open box: the other visible one titled as the program."""
        def find():
            others = [i for i in xdotool_search_visible("^%s$" % TITLE) if i != self.window_id]
            return others[0] if len(others) == 1 else None
        return wait_until(find, "the box's X window")

    # Controls of the main window.

    def field(self, name):
        return exactly_one(descendants(self.frame, "text", name),
                           "text field named %r" % name, self.frame)

    def word_field(self, k):
        return self.field(str(k))

    def button(self, name, within=None):
        within = within or self.frame
        return exactly_one(descendants(within, "push button", name),
                           "push button named %r" % name, within)

    def lists(self):
        return descendants(self.frame, "list")

    def answer_list(self, k):
        """The list box right under word field k, matched by position."""
        fx, fy, fw, fh = extents(self.word_field(k))
        candidates = self.lists()
        if len(candidates) != 4:
            raise AssertionError("expected four list boxes, found %d:\n%s"
                                 % (len(candidates), describe(self.frame)))

        def distance(acc):
            x, y, _, _ = extents(acc)
            return abs(x - fx) + abs(y - (fy + fh))
        return min(candidates, key=distance)

    def answers(self, k):
        return items_of(self.answer_list(k))

    def field_text(self, name):
        return text_of(self.field(name))

    def word(self, k):
        return text_of(self.word_field(k))

    def set_field(self, name, text):
        """Clicks into a field, selects all of its text and types over it."""
        click(self.field(name))
        key("Home", "shift+End")  # the classic edit control's way to select it all
        type_text(text)
        wait_until(lambda: self.field_text(name) == text,
                   "field %r to read %r" % (name, text),
                   detail=lambda: "it reads %r" % self.field_text(name))

    # Windows other than the main one.

    def top_levels(self, role_names, name=None):
        return [t for t in children(self.app) if role(t) in role_names
                and (name is None or t.name == name) and is_showing(t)]

    def wait_box(self, name=TITLE, what="a message box"):
        """The one showing alert or dialog (not the main window) with that title."""
        def find():
            boxes = [b for b in self.top_levels(BOX_ROLES, name) if not self._is_main(b)]
            return boxes[0] if len(boxes) == 1 else None
        return wait_until(find, "%s titled %r" % (what, name), detail=self.tree)

    def wait_no_box(self, what="the box to close"):
        wait_until(lambda: not [b for b in self.top_levels(BOX_ROLES) if not self._is_main(b)],
                   what, detail=self.tree)

    def _is_main(self, acc):
        return descendants(acc, "text", "1") != []

    def press_in_box(self, box, name):
        """Clicks a box's button once the box has put the focus on it, as a
        person clicks once the box is up; a box that never focuses its
        button fails here, named, rather than as a click that did nothing."""
        button = self.button(name, within=box)
        wait_until(lambda: is_focused(button), "the box's %r button to take the focus" % name,
                   detail=self.tree)
        click(button)

    def box_texts(self, box):
        """The texts a box shows: its labels' names (the message, for a message box)."""
        return [l.name for l in descendants(box, "label") if l.name]

    def showing_menus(self):
        if self.proc.poll() is not None:
            return []  # a program that has ended shows nothing
        menus = []
        for menu in self.top_levels(MENU_ROLES) + self.popups:
            try:
                if is_showing(menu) and menu not in menus:
                    menus.append(menu)
            except Exception:  # noqa: BLE001 - closed and gone
                pass
        return menus

    def wait_menu(self):
        """The showing system menu, once it lists its items."""
        def find():
            for menu in self.showing_menus():
                if descendants(menu, "menu item"):
                    return menu
            return None
        return wait_until(find, "the system menu", detail=self.tree)

    def wait_no_menu(self):
        wait_until(lambda: not self.showing_menus(), "the system menu to close",
                   detail=self.tree)

    def menu_items(self, menu):
        return [i.name for i in descendants(menu, "menu item")]

    def menu_item(self, menu, name):
        return exactly_one(descendants(menu, "menu item", name), "menu item %r" % name, menu)

    def open_system_menu_by_keyboard(self, field="1", keys="alt+space"):
        """Alt+Space (or the keys given), after a click into the field (word 1
        unless named) has focused the window: there may be no window manager
        to do that."""
        click(self.field(field))
        wait_until(lambda: is_focused(self.field(field)), "field %r to take the focus" % field,
                   detail=self.tree)
        key(keys)
        return self.wait_menu()

    def system_menu_box(self):
        """The box at the left of the window's own caption that opens the system menu."""
        return self.button(SYSTEM_MENU_BOX)

    def open_system_menu_by_mouse(self):
        click(self.system_menu_box())
        return self.wait_menu()

    def choose_from_system_menu(self, item, field="1", keys="alt+space"):
        menu = self.open_system_menu_by_keyboard(field, keys)
        click(self.menu_item(menu, item))
        self.wait_no_menu()


def main():
    """Runs the calling script's tests, with output that CTest shows on failure."""
    import unittest
    # warnings=False keeps unittest from resetting the filter above.
    unittest.main(module="__main__", verbosity=2, warnings=False)
