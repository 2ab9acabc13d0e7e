"""The steps of the end-to-end scenario, as a user takes them: solve typed
words, practise and solve the puzzle, open About. The tests that run each step
once and the one that runs them all many times against one program share them.
"""
import re
import time

import unmuddle_e2e as e2e

CLOCK_FORMAT = re.compile(r"^(\d{2,}):(\d{2}):(\d{2})$")
TYPED = ["tac", "listen", "a1c", "zzzzz"]


def seconds(clock_text):
    match = CLOCK_FORMAT.match(clock_text)
    if not match:
        raise AssertionError("Elapsed Time reads %r, not hours:mm:ss" % clock_text)
    hours, minutes, secs = (int(g) for g in match.groups())
    return hours * 3600 + minutes * 60 + secs


def is_anagram(word, scramble):
    return sorted(word) == sorted(scramble)


def wait_idle(p):
    """Waits for the running command to finish: it re-enables both buttons last."""
    e2e.wait_until(lambda: e2e.is_enabled(p.button("Solve"))
                   and e2e.is_enabled(p.button("Start Practice")),
                   "both buttons to be enabled again", detail=p.tree)


def solve_typed_words(test, p):
    """Types over the four word fields, presses Solve, answers the box about
    word 3 and checks the words and the four lists."""
    expected = e2e.expected_answers("tac", "listen")
    for k, word in enumerate(TYPED, 1):
        p.set_field(str(k), word)

    e2e.click(p.button("Solve"))
    box = p.wait_box(what="the message box for word 3")
    test.assertIn("Word 3 contains non-alphabetic characters", p.box_texts(box), p.tree())
    test.assertEqual([p.word(k) for k in range(1, 5)], ["TAC", "LISTEN", "A1C", "ZZZZZ"])
    p.press_in_box(box, "OK")
    p.wait_no_box("the message box to close")
    wait_idle(p)

    test.assertEqual(p.answers(1), expected[0])
    test.assertEqual(p.answers(2), expected[1])
    test.assertEqual(p.answers(3), [])
    test.assertEqual(p.answers(4), [])


def practise(test, p, length):
    """Starts a practice of words of one length, watches the clock run, then
    presses Solve and checks that the clock stops and every list is right."""
    p.set_field("Min Word Length:", str(length))
    p.set_field("Max Word Length:", str(length))
    # An earlier practice's time stays in the field until the new clock's first tick.
    before = p.field_text("Elapsed Time:")
    e2e.click(p.button("Start Practice"))

    scramble = re.compile(r"^[A-Z]{%d}$" % length)

    def puzzle():
        words = [p.word(k) for k in range(1, 5)]
        return words if all(scramble.match(w) for w in words) else None
    scrambles = e2e.wait_until(puzzle, "four %d-letter scrambles in the word fields" % length,
                               detail=lambda: "they read %r" % [p.word(k) for k in range(1, 5)])
    wait_idle(p)
    test.assertEqual([p.answers(k) for k in range(1, 5)], [[], [], [], []])

    def clock():
        return p.field_text("Elapsed Time:")
    first = seconds(e2e.wait_until(lambda: clock() != before and clock(),
                                   "the clock to show a new time", timeout=5))
    start = time.monotonic()
    # The first reading taken 2 s or more later that differs from the first one.
    second = e2e.wait_until(
        lambda: time.monotonic() - start >= 2 and seconds(clock()) != first and seconds(clock()),
        "the clock to move on over 2 s", timeout=8)
    test.assertGreaterEqual(second - first, 1)
    test.assertLessEqual(second - first, 4)

    e2e.click(p.button("Solve"))
    wait_idle(p)
    frozen = clock()
    time.sleep(1.5)  # over a tick: nothing to poll for, the clock must not move
    test.assertEqual(clock(), frozen)

    expected = e2e.expected_answers(*scrambles)
    for k, word in enumerate(scrambles, 1):
        with test.subTest(word=k, scramble=word):
            answers = p.answers(k)
            test.assertTrue(answers, "list %d is empty" % k)
            test.assertTrue(all(is_anagram(a, word) for a in answers), answers)
            test.assertEqual(answers, expected[k - 1])


def open_and_close_about(p):
    """Opens About from the system menu and closes it with OK; the focus goes
    back to the main window."""
    p.choose_from_system_menu("About...")
    box = p.wait_box(what="the About box")
    p.press_in_box(box, "OK")
    p.wait_no_box("the About box to close")
