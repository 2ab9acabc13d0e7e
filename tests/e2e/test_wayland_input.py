"""End-to-end tests of the window menu on Wayland with a real keyboard (under
wayland_session.sh --input, where weston's seat is an X server's keyboard
that xdotool types on). Opened by a key press, Qt maps it as an xdg_popup of
the main window that grabs with that press, under the caption's box, and it
is gone once Help... is chosen from the keyboard. Opened by a screen reader,
its popup does not grab, and the keys still reach it."""
import os
import re
import signal
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402
from test_wayland import NEW_POPUP, NEW_TOPLEVEL, NEW_XDG_SURFACE  # noqa: E402


class WithAKeyboardOnWayland(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("no seat to type on: run this through tests/e2e/wayland_session.sh --input")
        self.stderr = tempfile.NamedTemporaryFile("w+", prefix="unmuddle-stderr.", suffix=".txt")
        self.addCleanup(self.stderr.close)
        self.program = e2e.Program("wayland", env={"WAYLAND_DEBUG": "client"}, stderr=self.stderr)
        self.addCleanup(self.program.stop)

    def protocol(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def test_shift_f10_opens_a_grabbing_popup_that_help_closes(self):
        p = self.program
        # The compositor gives a new window the keyboard; the key then goes to it.
        e2e.wait_until(lambda: re.search(r"wl_keyboard@\d+\.enter\(", self.protocol()),
                       "the main window to get the keyboard")
        e2e.key("shift+F10")
        p.wait_menu()
        log = self.protocol()
        self.assertEqual(NEW_TOPLEVEL.findall(log)[1:], [], "the menu is a top-level window")
        popups = NEW_POPUP.findall(log)
        self.assertEqual(len(popups), 1, "expected one xdg_popup: %r" % popups)
        popup, parent = popups[0]
        self.assertEqual(parent, NEW_XDG_SURFACE.findall(log)[0], "the menu is not a popup of the main window")
        self.assertTrue(re.search(r"-> xdg_popup@%s\.grab\(" % popup, log), "the menu does not grab")
        placed = re.search(r"xdg_popup@%s\.configure\((-?\d+), (-?\d+)," % popup, log)
        self.assertIsNotNone(placed, "the popup was never placed")
        bx, by, _, bh = p.system_menu_box().queryComponent().getExtents(e2e.pyatspi.WINDOW_COORDS)
        at = tuple(int(v) for v in placed.groups())
        self.assertTrue(abs(at[0] - bx) <= 2 and by + bh <= at[1] <= by + bh + 3,
                        "menu at %r, the caption's box at %r" % (at, (bx, by, bh)))
        self.assertFalse(re.search(r"xdg_popup@%s\.popup_done\(" % popup, log), "the compositor refused the grab")

        e2e.key("Up", "Up", "Return")  # from the bottom: About..., then Help...
        p.wait_no_menu()
        self.assertTrue(re.search(r"-> xdg_popup@%s\.destroy\(\)" % popup, self.protocol()), "the popup was not taken down")
        viewer = e2e.wait_until(lambda: [a for a in e2e.pyatspi.Registry.getDesktop(0)
                                         if a is not None and a.name == "unmuddle-help"], "the help viewer")
        os.kill(viewer[0].get_process_id(), signal.SIGTERM)

    def test_opened_by_a_screen_reader_it_still_takes_the_keys(self):
        p = self.program
        e2e.wait_until(lambda: re.search(r"wl_keyboard@\d+\.enter\(", self.protocol()),
                       "the main window to get the keyboard")
        e2e.press(p.system_menu_box())  # no key or button press: a popup that does not grab
        p.wait_menu()
        e2e.key("Up", "Up", "Return")
        p.wait_no_menu()
        viewer = e2e.wait_until(lambda: [a for a in e2e.pyatspi.Registry.getDesktop(0)
                                         if a is not None and a.name == "unmuddle-help"], "the help viewer")
        os.kill(viewer[0].get_process_id(), signal.SIGTERM)


if __name__ == "__main__":
    e2e.main()
