"""End-to-end tests of the help viewer, the program that Help starts: it
shows the help file in a window of its own and closes on Escape, cleanly,
even with a screen reader listening and keys still coming."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402

VIEWER_TITLE = "^Un-Muddle Help$"


class HelpViewer(unittest.TestCase):
    def test_escape_closes_it_with_status_0_and_nothing_left_behind(self):
        e2e.require_display_tools()
        bin_dir, data_dir = e2e.build_paths()
        viewer = os.path.join(bin_dir, "..", "libexec", "unmuddle", "unmuddle-help")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        # A screen reader listening: Qt then hands it every key first.
        listener = lambda event: None  # noqa: E731
        e2e.pyatspi.Registry.registerEventListener(listener, "object:state-changed:showing")
        self.addCleanup(e2e.pyatspi.Registry.deregisterEventListener, listener,
                        "object:state-changed:showing")
        with tempfile.TemporaryFile("w+") as errors:
            proc = subprocess.Popen([viewer, "unmuddle.hlp"], cwd=data_dir, env=env, stderr=errors)
            self.addCleanup(lambda: proc.poll() is None and proc.kill())
            window = e2e.wait_until(lambda: e2e.xdotool("search", "--onlyvisible", "--name",
                                                        VIEWER_TITLE).split(), "the help window")[0]
            e2e.wait_until(lambda: [a for a in e2e.pyatspi.Registry.getDesktop(0)
                                    if a is not None and a.get_process_id() == proc.pid],
                           "the help viewer on the accessibility bus")
            # No window manager gives a clicked window the keyboard: hand it over.
            e2e.xdotool("mousemove", "200", "300", "click", "1")
            e2e.xdotool("windowfocus", "--sync", window)
            # Keys typed on after Escape reach it while it closes; any the
            # screen reader still holds must not outlive it as a leak.
            e2e.xdotool("key", "--delay", "20", "Down", "Escape", "a", "b")
            self.assertEqual(proc.wait(e2e.TIMEOUT), 0)
            errors.seek(0)
            report = errors.read()
        # Under the sanitizers, LeakSanitizer reports here what the exit left.
        self.assertNotIn("ERROR: LeakSanitizer", report, report)
        self.assertNotIn("ERROR: AddressSanitizer", report, report)


if __name__ == "__main__":
    e2e.main()
