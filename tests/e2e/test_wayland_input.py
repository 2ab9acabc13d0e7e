"""End-to-end tests of the window menu on Wayland with a real keyboard (under
wayland_session.sh --input, where weston's seat is an X server's keyboard
that xdotool types on). Opened by Shift+F10 or the Menu key, it is an
xdg_popup of the main window that grabs with the key, under the caption's
box, shown even where the compositor refuses the grab, and gone once Help...
is chosen from the keyboard. Opened by a screen reader, its popup does not
grab, and the keys still reach it."""
import os
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402
from test_wayland import NEW_POPUP, NEW_TOPLEVEL, NEW_XDG_SURFACE  # noqa: E402


def shown_popup(log):
    """The (popup, parent surface, place) of the last popup in the log once the
    compositor has placed it and has not taken it down; None before then.
    Wayland reuses the ids of objects gone, so a popup's lines are those
    after its creation."""
    created = list(NEW_POPUP.finditer(log))
    if not created:
        return None
    popup, parent = created[-1].groups()
    after = log[created[-1].start():]
    # A configure that comes after the popup was taken down is "discarded".
    placed = re.search(r"^\[\s*[\d.]+\] xdg_popup@%s\.configure\((-?\d+), (-?\d+)," % popup, after, re.M)
    if not placed or re.search(r"xdg_popup@%s\.popup_done\(" % popup, after):
        return None
    return popup, parent, (int(placed.group(1)), int(placed.group(2)))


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

    def wait_keyboard(self):
        """Until the compositor has given the main window the keyboard and the
        program has put its focus in word 1: a key then reaches the window."""
        e2e.wait_until(lambda: re.search(r"wl_keyboard@\d+\.enter\(", self.protocol()),
                       "the main window to get the keyboard")
        e2e.wait_until(lambda: e2e.is_focused(self.program.word_field(1)), "word 1 to take the focus",
                       detail=self.program.tree)

    def test_the_desktops_menu_keys_open_a_popup_under_the_caption_box_that_help_closes(self):
        p = self.program
        self.wait_keyboard()
        box = p.system_menu_box().queryComponent().getExtents(e2e.pyatspi.WINDOW_COORDS)
        main = NEW_XDG_SURFACE.findall(self.protocol())[0]
        for keys in ("shift+F10", "Menu"):
            with self.subTest(keys):
                before = len(self.protocol())
                e2e.key(keys)
                p.wait_menu()
                log = self.protocol()[before:]
                self.assertEqual(NEW_TOPLEVEL.findall(log), [], "the menu is a top-level window")
                # Opened by a key, the popup grabs with it. The compositor may
                # refuse the grab (the Menu key's press is older than its
                # release), and then the menu is shown again without one.
                first = NEW_POPUP.search(log)
                self.assertTrue(re.search(r"-> xdg_popup@%s\.grab\(" % first.group(1), log[first.start():]),
                                "the menu opened by a key does not grab")
                popup, parent, at = e2e.wait_until(lambda: shown_popup(self.protocol()[before:]),
                                                   "the compositor to place a popup and keep it")
                self.assertEqual(parent, main, "the menu is not a popup of the main window")
                self.assertTrue(abs(at[0] - box.x) <= 2 and box.y + box.height <= at[1] <= box.y + box.height + 3,
                                "menu at %r, the caption's box at %r" % (at, (box.x, box.y, box.height)))

                e2e.key("Up", "Up", "Return")  # from the bottom: About..., then Help...
                p.wait_no_menu()
                self.assertTrue(re.search(r"-> xdg_popup@%s\.destroy\(\)" % popup, self.protocol()[before:]),
                                "the popup was not taken down")
                e2e.wait_until(e2e.help_viewers, "the help viewer")
                e2e.end_help_viewers()

    def test_opened_by_a_screen_reader_it_still_takes_the_keys(self):
        p = self.program
        self.wait_keyboard()
        e2e.press(p.system_menu_box())  # no key or button press: a popup that does not grab
        p.wait_menu()
        e2e.key("Up", "Up", "Return")
        p.wait_no_menu()
        e2e.wait_until(e2e.help_viewers, "the help viewer")
        e2e.end_help_viewers()


if __name__ == "__main__":
    e2e.main()
