"""End-to-end tests of the main window: its controls as a screen reader reads
them, the system menu, the About box and closing the program."""
import sys
import time
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402


class MainWindow(unittest.TestCase):
    def setUp(self):
        self.program = e2e.Program()
        self.addCleanup(self.program.stop)

    def test_starts_with_empty_words_lengths_3_and_4_and_both_buttons(self):
        p = self.program
        self.assertEqual([p.word(k) for k in range(1, 5)], ["", "", "", ""])
        self.assertEqual(p.field_text("Min Word Length:"), "3")
        self.assertEqual(p.field_text("Max Word Length:"), "4")
        elapsed = p.field("Elapsed Time:")
        self.assertEqual(e2e.text_of(elapsed), "")
        self.assertFalse(e2e.is_enabled(elapsed), "the Elapsed Time field takes no input")
        for name in ("Solve", "Start Practice"):
            self.assertTrue(e2e.is_enabled(p.button(name)), name)
        self.assertEqual(len(p.lists()), 4, p.tree())
        self.assertEqual([p.answers(k) for k in range(1, 5)], [[], [], [], []])

    def test_system_menu_opens_by_keyboard_and_by_mouse_with_help_and_about(self):
        p = self.program
        # The box sits at the top left, in the caption the program draws itself.
        wx, wy, _, _ = p.window_geometry()
        bx, by, _, _ = e2e.extents(p.system_menu_box())
        self.assertLess(abs(bx - wx) + abs(by - wy), 10, "system-menu box not at the top left")
        for how, open_menu in (("Alt+Space", p.open_system_menu_by_keyboard),
                               ("a click on the system-menu box", p.open_system_menu_by_mouse)):
            with self.subTest(how):
                menu = open_menu()
                items = p.menu_items(menu)
                self.assertIn("Help...", items)
                self.assertIn("About...", items)
                self.assertLess(items.index("Help..."), items.index("About..."), items)
                e2e.key("Escape")
                p.wait_no_menu()

    def test_about_box_ignores_escape_and_the_main_window_and_closes_with_ok(self):
        p = self.program
        # From word 3, so that the focus has to move to word 1 afterwards.
        p.choose_from_system_menu("About...", field="3")
        box = p.wait_box(what="the About box")
        ok = p.button("OK", within=box)
        e2e.wait_until(lambda: e2e.is_focused(ok), "the About box's OK button to take the focus",
                       detail=p.tree)

        e2e.key("Escape")
        time.sleep(0.5)  # nothing to poll for: the box must simply still be there
        self.assertTrue(e2e.is_showing(p.wait_box(what="the About box after Escape")))

        # The main window is disabled meanwhile: this "x" must get nowhere.
        e2e.click(p.word_field(1))
        e2e.type_text("x")

        e2e.click(ok)
        p.wait_no_box("the About box to close")
        e2e.type_text("abc")  # no click first: the focus must be back in word 1
        e2e.wait_until(lambda: p.word(1) == "abc", "typing to reach word field 1 alone",
                       detail=lambda: "fields read %r" % [p.word(k) for k in range(1, 5)])

    def test_close_from_the_system_menu_ends_the_program_with_status_0(self):
        p = self.program
        p.choose_from_system_menu("Close")
        self.assertEqual(p.wait_exit(), 0)

    def test_close_by_its_mnemonic_with_keys_still_coming_ends_with_status_0(self):
        # Keys typed on after "c" reach the program as it closes: under the
        # sanitizers, a copy of one left behind would be a leak at exit.
        p = self.program
        p.open_system_menu_by_keyboard()
        e2e.xdotool("key", "--delay", "20", "c", "a", "b")
        self.assertEqual(p.wait_exit(), 0)


if __name__ == "__main__":
    e2e.main()
