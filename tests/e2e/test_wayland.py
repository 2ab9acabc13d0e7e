"""End-to-end tests of the window on Wayland (under wayland_session.sh): it
starts with no warning, solves, opens its box as a child of the main window,
greys Move (a Wayland program cannot place its windows) and closes with 0.
With no pointer or keyboard in the headless compositor, everything is done
the way a screen reader does it, through AT-SPI."""
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402

# WAYLAND_DEBUG's lines: "[1234.567]  -> xdg_toplevel@25.set_parent(xdg_toplevel@14)"
PROTOCOL_LINE = re.compile(r"^\[\s*\d+\.\d+\]")
# The help viewer, started by the program, inherits WAYLAND_DEBUG and the
# same stderr: the two processes' lines may cut into each other mid-line,
# leaving pieces such as "ry(new id wl_registry@2)".
PROTOCOL_PIECE = re.compile(r"\b[a-z_]+@\d+\b")
NEW_TOPLEVEL = re.compile(r"-> xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\)")
SET_PARENT = re.compile(r"-> xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\)")
NEW_XDG_SURFACE = re.compile(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+)")
NEW_POPUP = re.compile(r"-> xdg_surface@\d+\.get_popup\(new id xdg_popup@(\d+), xdg_surface@(\d+)")


class OnWayland(unittest.TestCase):
    def setUp(self):
        self.stderr = tempfile.NamedTemporaryFile("w+", prefix="unmuddle-stderr.", suffix=".txt")
        self.addCleanup(self.stderr.close)
        # What the program asks of the compositor goes to stderr too.
        self.program = e2e.Program("wayland", env={"WAYLAND_DEBUG": "client"}, stderr=self.stderr)
        self.addCleanup(self.program.stop)

    def messages(self):
        """The program's stderr without the protocol log: its warnings."""
        self.stderr.seek(0)
        return [line for line in self.stderr.read().splitlines()
                if not PROTOCOL_LINE.match(line) and not PROTOCOL_PIECE.search(line)]

    def protocol(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def open_system_menu(self):
        e2e.press(self.program.system_menu_box())
        return self.program.wait_menu()

    def test_starts_quietly_solves_greys_move_and_closes_with_status_0(self):
        p = self.program
        e2e.set_text(p.word_field(1), "listen")
        e2e.press(p.button("Solve"))
        expected = e2e.expected_answers("listen")[0]
        e2e.wait_until(lambda: p.answers(1) == expected, "the answers of LISTEN",
                       detail=lambda: "list 1 reads %r" % p.answers(1))
        self.assertEqual(p.word(1), "LISTEN")

        menu = self.open_system_menu()
        self.assertFalse(e2e.is_enabled(p.menu_item(menu, "Move")),
                         "Move is offered, but Wayland places the windows")
        e2e.press(p.menu_item(menu, "Close"))
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(self.messages(), [], "the program printed warnings")

    def test_the_system_menu_is_a_popup_under_the_caption_box_gone_after_help(self):
        p = self.program
        box = p.system_menu_box()
        menu = self.open_system_menu()
        log = self.protocol()
        self.assertEqual(NEW_TOPLEVEL.findall(log)[1:], [], "the menu is a top-level window")
        popups = NEW_POPUP.findall(log)
        self.assertEqual(len(popups), 1, "expected one xdg_popup: %r" % popups)
        popup, parent = popups[0]
        self.assertEqual(parent, NEW_XDG_SURFACE.findall(log)[0], "the menu is not a popup of the main window")
        # Where the compositor put it, in the main window's coordinates.
        placed = re.search(r"xdg_popup@%s\.configure\((-?\d+), (-?\d+)," % popup, log)
        self.assertIsNotNone(placed, "the popup was never placed")
        at = tuple(int(v) for v in placed.groups())
        bx, by, _, bh = box.queryComponent().getExtents(e2e.pyatspi.WINDOW_COORDS)
        self.assertLessEqual(abs(at[0] - bx), 2, "menu at %r, the caption's box at %r" % (at, (bx, by)))
        self.assertTrue(by + bh <= at[1] <= by + bh + 3, "menu at %r, the caption's box at %r" % (at, (bx, by)))

        e2e.press(p.menu_item(menu, "Help..."))
        p.wait_no_menu()
        e2e.wait_until(lambda: re.search(r"-> xdg_popup@%s\.destroy\(\)" % popup, self.protocol()),
                       "the popup to be taken down")
        e2e.wait_until(e2e.help_viewers, "the help viewer")
        e2e.end_help_viewers()
        self.assertEqual(self.messages(), [], "the program printed warnings")

    def test_the_box_is_a_child_window_of_its_owner(self):
        p = self.program
        e2e.set_text(p.word_field(1), "ab1")
        e2e.press(p.button("Solve"))
        box = p.wait_box()
        self.assertIn("Word 1 contains non-alphabetic characters", p.box_texts(box))

        log = self.protocol()
        toplevels = NEW_TOPLEVEL.findall(log)
        self.assertEqual(len(toplevels), 2, "expected the main window and the box: %r" % toplevels)
        main, box_toplevel = toplevels
        self.assertIn((box_toplevel, main), SET_PARENT.findall(log),
                      "the box was not made a child of the main window")

        e2e.press(p.button("OK", within=box))
        p.wait_no_box()
        self.assertEqual(self.messages(), [], "the program printed warnings")


if __name__ == "__main__":
    e2e.main()
