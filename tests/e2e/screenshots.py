"""Takes the README's screenshots of the real program: docs/main-window.png
(just started), docs/solved.png (a practice puzzle of 5 to 6 letters,
solved after about three seconds), docs/help-viewer.png (the help that Help...
opens), docs/scale-2.png (four words solved, drawn at scale 2) and
docs/box-scale-2.png (the message box at scale 2). Not a test; run it by hand
after a build:

    tests/e2e/session.sh --screen 1600x1200 /usr/bin/python3 tests/e2e/screenshots.py build

(the argument is the build folder, default "build"; the pictures go to docs/
beside tests/).
"""
import os
import signal
import sys

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOCS_DIR = os.path.join(SOURCE_DIR, "docs")


def wait_painted(window_id):
    """Waits until two captures of the window in a row are the same: drawn and settled."""
    def settled():
        shots = []
        for name in ("a", "b"):
            path = os.path.join(os.environ["XDG_RUNTIME_DIR"], "settle-%s.png" % name)
            e2e.screenshot(path, e2e.window_geometry(window_id))
            with open(path, "rb") as f:
                shots.append(f.read())
        return shots[0] == shots[1]
    e2e.wait_until(settled, "the window to finish drawing")


def shoot(window_id, name):
    e2e.xdotool("mousemove", "0", "0")  # keep the pointer and any hover look out of the picture
    wait_painted(window_id)
    path = os.path.join(DOCS_DIR, name)
    e2e.screenshot(path, e2e.window_geometry(window_id))
    print("wrote", path)


def main():
    build_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE_DIR, "build"))
    os.environ.setdefault("UNMUDDLE_BIN_DIR", os.path.join(build_dir, "bin"))
    os.environ.setdefault("UNMUDDLE_DATA_DIR", os.path.join(build_dir, "share", "unmuddle"))
    os.makedirs(DOCS_DIR, exist_ok=True)

    program = e2e.Program()
    try:
        shoot(program.window_id, "main-window.png")

        program.set_field("Min Word Length:", "5")
        program.set_field("Max Word Length:", "6")
        e2e.click(program.button("Start Practice"))
        e2e.wait_until(lambda: program.field_text("Elapsed Time:") == "00:00:03",
                       "the clock to reach 00:00:03", timeout=10)
        e2e.click(program.button("Solve"))
        e2e.wait_until(lambda: all(program.answers(k) for k in range(1, 5)),
                       "all four lists to fill", detail=program.tree)
        shoot(program.window_id, "solved.png")

        # The viewer outlives the program, as it should: it is ended here.
        program.choose_from_system_menu("Help...")
        viewer = e2e.wait_until(lambda: e2e.xdotool_search_visible("^Un-Muddle Help$")[:1], "the help window")[0]
        shoot(viewer, "help-viewer.png")
        pid = int(e2e.xdotool("getwindowpid", viewer))
        os.kill(pid, signal.SIGTERM)

        program.choose_from_system_menu("Close")
        program.wait_exit()
    finally:
        program.stop()

    # At scale 2 the pointer would miss (accessibility gives unscaled places),
    # so the words go in as a screen reader puts them.
    program = e2e.Program(env={"QT_SCALE_FACTOR": "2"})
    try:
        for k, word in enumerate(("tac", "listen", "stare", "opts"), 1):
            e2e.set_text(program.word_field(k), word)
        e2e.press(program.button("Solve"))
        e2e.wait_until(lambda: all(program.answers(k) for k in range(1, 5)),
                       "all four lists to fill", detail=program.tree)
        shoot(program.window_id, "scale-2.png")
        program.open_box()
        shoot(program.box_window(), "box-scale-2.png")
    finally:
        program.stop()


if __name__ == "__main__":
    main()
