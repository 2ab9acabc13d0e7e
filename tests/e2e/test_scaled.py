"""End-to-end tests of the drawing at desktop scales (QT_SCALE_FACTOR): the
frames of the main window and of the message box are whole lines with no
white seam or corner dot, and the Practice group box keeps all its edges.
Run under tests/e2e/session.sh --screen 1600x1200, room for scale 2."""
import math
import sys
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402

SCALES = ("1", "1.25", "1.5", "2")
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
MAIN_FRAME_UNITS = 1    # the main window's thin black border
BOX_FRAME_UNITS = 4     # the box's frame: black, two bands of the caption colour, black
EDGE_SLACK = 2          # device pixels an edge may land off its exact scaled place


def white_on_rings(picture, rings):
    """The (x, y) of white pixels on the outermost rings of the picture."""
    found = []
    w, h = picture.width, picture.height
    for r in range(rings):
        edge = [(x, y) for x in range(r, w - r) for y in (r, h - 1 - r)]
        edge += [(x, y) for y in range(r, h - r) for x in (r, w - 1 - r)]
        found += [p for p in edge if picture.at(*p) == WHITE]
    return found


class AtScale(unittest.TestCase):
    def test_frames_have_no_white_seam_and_the_group_box_all_its_edges(self):
        for scale in SCALES:
            with self.subTest(scale=scale):
                s = float(scale)
                p = e2e.Program(env={"QT_SCALE_FACTOR": scale})
                try:
                    self.check(p, s)
                finally:
                    p.stop()

    def check(self, p, s):
        main = e2e.Picture(p.window_geometry())
        seams = white_on_rings(main, max(1, math.floor(MAIN_FRAME_UNITS * s)))
        self.assertEqual(seams[:5], [], "white on the main window's border")
        self.check_group_box(p, main, s)

        p.open_box()
        box = e2e.Picture(e2e.window_geometry(p.box_window()))
        seams = white_on_rings(box, math.floor(BOX_FRAME_UNITS * s))
        self.assertEqual(seams[:5], [], "white on the box's frame")

    def check_group_box(self, p, picture, s):
        """Black on each of the left, right and bottom edges, along their middle half."""
        # Accessibility gives Qt's unscaled coordinates: the window's are the reference.
        fx, fy, _, _ = e2e.extents(p.frame)
        gx, gy, gw, gh = e2e.extents(e2e.exactly_one(
            e2e.descendants(p.frame, "panel", "Practice"), "Practice group box", p.frame))
        left, right = (gx - fx) * s, (gx - fx + gw - 1) * s
        bottom = (gy - fy + gh - 1) * s

        def black_near(position, points):
            first = max(0, math.floor(position) - EDGE_SLACK)
            return [q for q in points(range(first, math.ceil(position + s) + EDGE_SLACK))
                    if picture.at(*q) == BLACK]

        top, height = (gy - fy) * s, gh * s
        for y in range(int(top + height / 4), int(top + 3 * height / 4), 3):
            for name, x in (("left", left), ("right", right)):
                self.assertTrue(black_near(x, lambda xs: [(x_, y) for x_ in xs]),
                                "the group box's %s edge is missing at y %d" % (name, y))
        width = gw * s
        start = (gx - fx) * s
        for x in range(int(start + width / 4), int(start + 3 * width / 4), 3):
            self.assertTrue(black_near(bottom, lambda ys: [(x, y_) for y_ in ys]),
                            "the group box's bottom edge is missing at x %d" % x)


if __name__ == "__main__":
    e2e.main()
