"""End-to-end tests of the window under a real X11 window manager (the one
that session.sh --wm started): its own caption and no second one, moving,
minimising, closing from the desktop, the message box as a modal transient
with no task bar button at the centre of the work area, the desktop's menu keys, moving by keyboard
and the icon."""
import os
import re
import sys
import time
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402


def work_area_centre():
    """The centre of the screen less the desktop's panels (icewm's task bar)."""
    x, y, width, height = (int(v) for v in re.findall(r"\d+", e2e.run_tool("xprop", "-root", "_NET_WORKAREA"))[:4])
    return x + width // 2, y + height // 2


def xprop(window_id, name):
    return e2e.run_tool("xprop", "-id", window_id, name)


def wm_state(window_id):
    """'Normal' or 'Iconic', as the window manager keeps it in WM_STATE."""
    match = re.search(r"window state: (\w+)", xprop(window_id, "WM_STATE"))
    return match.group(1) if match else None


def icon_sizes(window_id):
    output = e2e.run_tool("xprop", "-id", window_id, "-notype", "-len", "4000000", "_NET_WM_ICON",
                          timeout=30)
    return sorted({int(w) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", output) if w == h})


class UnderWindowManager(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("UNMUDDLE_E2E_WM"):
            raise RuntimeError("no window manager: run this through tests/e2e/session.sh --wm NAME")
        self.program = e2e.Program()
        self.addCleanup(self.program.stop)

    def test_the_window_manager_adds_no_title_bar_of_its_own(self):
        extents = xprop(self.program.window_id, "_NET_FRAME_EXTENTS")
        self.assertRegex(extents, r"= 0, 0, 0, 0$", "the window manager framed the window")

    def test_a_caption_drag_moves_the_window(self):
        p = self.program
        x, y, width, _ = p.window_geometry()
        grab = (x + width // 2, y + 8)
        e2e.move_to(*grab)
        e2e.xdotool("mousedown", "1")
        for step in range(1, 11):
            e2e.xdotool("mousemove", str(grab[0] + 10 * step), str(grab[1] + 6 * step))
            time.sleep(0.03)
        e2e.xdotool("mouseup", "1")
        e2e.wait_until(lambda: p.window_geometry()[:2] == (x + 100, y + 60),
                       "the window to follow the caption by (100, 60)",
                       detail=lambda: "it is at %r, was at %r" % (p.window_geometry()[:2], (x, y)))

    def test_minimise_then_restore_puts_typing_back_into_word_1(self):
        p = self.program
        e2e.click(p.button("Minimize"))
        e2e.wait_until(lambda: wm_state(p.window_id) == "Iconic", "the window to be iconified")
        e2e.run_tool("wmctrl", "-i", "-a", p.window_id)
        e2e.wait_until(lambda: wm_state(p.window_id) == "Normal", "the window to be restored")
        e2e.wait_until(lambda: e2e.is_focused(p.word_field(1)), "word 1 to have the focus",
                       detail=p.tree)
        e2e.type_text("abc")
        e2e.wait_until(lambda: p.word(1) == "abc", "typing to reach word 1",
                       detail=lambda: "fields read %r" % [p.word(k) for k in range(1, 5)])

    def test_closing_from_the_desktop_ends_with_status_0(self):
        e2e.run_tool("wmctrl", "-i", "-c", self.program.window_id)  # _NET_CLOSE_WINDOW
        self.assertEqual(self.program.wait_exit(), 0)

    def test_the_box_is_a_modal_transient_of_its_owner_off_the_task_bar_at_the_centre(self):
        self.program.open_box()
        box = self.program.box_window()
        transient = xprop(box, "WM_TRANSIENT_FOR")
        self.assertEqual(int(transient.split("#")[-1], 16), int(self.program.window_id), transient)
        state = xprop(box, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_MODAL", state)
        # No task bar button of its own (icewm gives one to any window that does not ask).
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        x, y, width, height = e2e.window_geometry(box)
        centre, expected = (x + width // 2, y + height // 2), work_area_centre()
        # The client area is centred; the caption above it shifts the whole box up a little.
        self.assertLess(abs(centre[0] - expected[0]), 4, (centre, expected))
        self.assertLess(abs(centre[1] - expected[1]), 16, (centre, expected))

    def test_after_a_click_on_the_main_window_enter_closes_the_box(self):
        p = self.program
        box = self.program.open_box()
        ok = p.button("OK", within=box)
        e2e.wait_until(lambda: e2e.is_focused(ok), "the box's OK button to take the focus",
                       detail=p.tree)
        e2e.click(p.word_field(2))
        time.sleep(0.5)  # the window manager's focus change, and the program's answer to it
        e2e.key("Return")
        p.wait_no_box("Enter to close the box")
        self.assertEqual(p.word(2), "", "the click reached the disabled main window")

    def test_the_desktops_menu_keys_open_the_system_menu(self):
        p = self.program
        for keys in ("shift+F10", "Menu"):
            with self.subTest(keys):
                e2e.click(p.word_field(1))
                e2e.wait_until(lambda: e2e.is_focused(p.word_field(1)), "word 1 to take the focus")
                e2e.key(keys)
                self.assertIn("About...", p.menu_items(p.wait_menu()))
                e2e.key("Escape")
                p.wait_no_menu()

    def test_move_by_keyboard_arrows_move_enter_keeps_escape_puts_back(self):
        p = self.program
        x, y, _, _ = p.window_geometry()
        for keys, expected in ((("Right", "Right", "Down", "Return"), (x + 16, y + 8)),
                               (("Left", "Up", "Escape"), (x + 16, y + 8))):
            with self.subTest(keys):
                p.choose_from_system_menu("Move", keys="shift+F10")  # the desktop keeps Alt+Space
                e2e.key(*keys)
                e2e.wait_until(lambda: p.window_geometry()[:2] == expected,
                               "the window at %r" % (expected,),
                               detail=lambda: "it is at %r" % (p.window_geometry()[:2],))
        # Typing goes to the window again once the move is over.
        e2e.type_text("abc")
        e2e.wait_until(lambda: p.word(1) == "abc", "typing to reach word 1 after the move")

    def test_the_desktop_gets_every_icon_size_and_the_icon_name(self):
        wid = self.program.window_id
        self.assertTrue({16, 32, 48, 64, 128, 256} <= set(icon_sizes(wid)), icon_sizes(wid))
        self.assertIn('"%s"' % e2e.TITLE, xprop(wid, "_NET_WM_ICON_NAME"))


if __name__ == "__main__":
    e2e.main()
