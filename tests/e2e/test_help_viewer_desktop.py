"""End-to-end tests of the help viewer under a real X11 window manager (the
one that session.sh --wm started, on a 1280x800 screen): the program's icon
and names, a window that fits the screen at scale 2, and one viewer for a
help file however often Help is chosen."""
import os
import re
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402

VIEWER_TITLE = "^Un-Muddle Help$"


def xprop(window_id, *names):
    return e2e.run_tool("xprop", "-id", window_id, *names)


def active_window():
    match = re.search(r"window id # (0x[0-9a-f]+)", e2e.run_tool("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return int(match.group(1), 16) if match else None


def viewer_windows():
    return e2e.xdotool_search_visible(VIEWER_TITLE)


class HelpViewerOnDesktop(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("UNMUDDLE_E2E_WM"):
            raise RuntimeError("no window manager: run this through tests/e2e/session.sh --wm NAME")
        e2e.require_display_tools()
        self.bin_dir, self.data_dir = e2e.build_paths()
        self.addCleanup(e2e.end_help_viewers)

    def start_viewer(self, env=None):
        viewer = os.path.join(self.bin_dir, "..", "libexec", "unmuddle", e2e.HELP_VIEWER)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", **(env or {}))
        proc = subprocess.Popen([viewer, "unmuddle.hlp"], cwd=self.data_dir, env=env)
        self.addCleanup(lambda: proc.poll() is None and proc.kill() or proc.wait())
        return e2e.wait_until(lambda: viewer_windows()[:1], "the help window")[0]

    def test_it_carries_the_programs_icon_and_names(self):
        window = self.start_viewer()
        self.assertIn('"unmuddle-help", "unmuddle-help"', xprop(window, "WM_CLASS"))
        self.assertIn('"Un-Muddle Help"', xprop(window, "_NET_WM_ICON_NAME"))
        icons = e2e.run_tool("xprop", "-id", window, "-notype", "-len", "4000000", "_NET_WM_ICON", timeout=30)
        sizes = {int(w) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", icons) if w == h}
        self.assertTrue({16, 32, 48, 64, 128, 256} <= sizes, sorted(sizes))

    def test_at_scale_2_it_fits_the_screen(self):
        window = self.start_viewer({"QT_SCALE_FACTOR": "2"})
        screen = re.search(r"dimensions:\s+(\d+)x(\d+)", e2e.run_tool("xdpyinfo"))
        width, height = int(screen.group(1)), int(screen.group(2))
        # The frame, as the window manager says it drew it, counts too.
        e2e.wait_until(lambda: "=" in xprop(window, "_NET_FRAME_EXTENTS"), "the frame's extents")
        left, right, top, bottom = (int(v) for v in re.findall(r"\d+", xprop(window, "_NET_FRAME_EXTENTS")))
        x, y, w, h = e2e.window_geometry(window)
        self.assertGreater(w, 560, "the window is not drawn at scale 2")
        frame = (x - left, y - top, x + w + right, y + h + bottom)
        self.assertTrue(frame[0] >= 0 and frame[1] >= 0 and frame[2] <= width and frame[3] <= height,
                        "the window's frame %r is not within the %dx%d screen" % (frame, width, height))

    def test_a_second_help_brings_the_first_forward_and_opens_no_other(self):
        p = e2e.Program()
        self.addCleanup(p.stop)
        p.choose_from_system_menu("Help...", keys="shift+F10")
        window = e2e.wait_until(lambda: viewer_windows()[:1], "the help window")[0]
        first = e2e.wait_until(e2e.help_viewers, "the help viewer on the accessibility bus")
        place = e2e.window_geometry(window)
        e2e.run_tool("wmctrl", "-i", "-a", p.window_id)
        e2e.wait_until(lambda: active_window() == int(p.window_id), "the main window to be active again")

        p.choose_from_system_menu("Help...", keys="shift+F10")
        e2e.wait_until(lambda: active_window() == int(window), "the open viewer to come forward",
                       detail=lambda: "active: %r" % active_window())
        self.assertEqual(viewer_windows(), [window])
        self.assertEqual(e2e.help_viewers(), first)
        self.assertEqual(e2e.window_geometry(window), place, "the viewer moved when it came forward")


if __name__ == "__main__":
    e2e.main()
