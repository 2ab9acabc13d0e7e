"""End-to-end tests of Solve and Start Practice: typed words solved into the
lists, a practice puzzle timed by the clock and solved."""
import re
import sys
import time
import unittest

sys.dont_write_bytecode = True
import unmuddle_e2e as e2e  # noqa: E402

CLOCK_FORMAT = re.compile(r"^(\d{2,}):(\d{2}):(\d{2})$")
FIVE_LETTERS = re.compile(r"^[A-Z]{5}$")


def seconds(clock_text):
    match = CLOCK_FORMAT.match(clock_text)
    if not match:
        raise AssertionError("Elapsed Time reads %r, not hours:mm:ss" % clock_text)
    hours, minutes, secs = (int(g) for g in match.groups())
    return hours * 3600 + minutes * 60 + secs


def is_anagram(word, scramble):
    return sorted(word) == sorted(scramble)


class SolveAndPractice(unittest.TestCase):
    def setUp(self):
        self.program = e2e.Program()
        self.addCleanup(self.program.stop)

    def wait_idle(self):
        """Waits for the running command to finish: it re-enables both buttons last."""
        p = self.program
        e2e.wait_until(lambda: e2e.is_enabled(p.button("Solve"))
                       and e2e.is_enabled(p.button("Start Practice")),
                       "both buttons to be enabled again", detail=p.tree)

    def test_solve_upper_cases_the_words_lists_answers_and_reports_word_3(self):
        p = self.program
        typed = ["tac", "listen", "a1c", "zzzzz"]
        expected = e2e.expected_answers("tac", "listen")
        for k, word in enumerate(typed, 1):
            e2e.click(p.word_field(k))
            e2e.type_text(word)
            e2e.wait_until(lambda: p.word(k) == word, "word field %d to read %r" % (k, word),
                           detail=lambda: "it reads %r" % p.word(k))

        e2e.click(p.button("Solve"))
        box = p.wait_box(what="the message box for word 3")
        self.assertIn("Word 3 contains non-alphabetic characters", p.box_texts(box), p.tree())
        self.assertEqual([p.word(k) for k in range(1, 5)], ["TAC", "LISTEN", "A1C", "ZZZZZ"])
        e2e.click(p.button("OK", within=box))
        p.wait_no_box("the message box to close")
        self.wait_idle()

        self.assertEqual(p.answers(1), expected[0])
        self.assertEqual(p.answers(2), expected[1])
        self.assertEqual(p.answers(3), [])
        self.assertEqual(p.answers(4), [])

    def test_practice_shows_scrambles_runs_the_clock_and_solve_stops_it(self):
        p = self.program
        p.set_field("Min Word Length:", "5")
        p.set_field("Max Word Length:", "5")
        e2e.click(p.button("Start Practice"))

        def puzzle():
            words = [p.word(k) for k in range(1, 5)]
            return words if all(FIVE_LETTERS.match(w) for w in words) else None
        scrambles = e2e.wait_until(puzzle, "four five-letter scrambles in the word fields",
                                   detail=lambda: "they read %r" % [p.word(k) for k in range(1, 5)])
        self.wait_idle()
        self.assertEqual([p.answers(k) for k in range(1, 5)], [[], [], [], []])

        def clock():
            return p.field_text("Elapsed Time:")
        first = seconds(e2e.wait_until(clock, "the clock to show a time", timeout=5))
        start = time.monotonic()
        # The first reading taken 2 s or more later that differs from the first one.
        second = e2e.wait_until(
            lambda: time.monotonic() - start >= 2 and seconds(clock()) != first and seconds(clock()),
            "the clock to move on over 2 s", timeout=8)
        self.assertGreaterEqual(second - first, 1)
        self.assertLessEqual(second - first, 4)

        e2e.click(p.button("Solve"))
        self.wait_idle()
        frozen = clock()
        time.sleep(1.5)  # over a tick: nothing to poll for, the clock must not move
        self.assertEqual(clock(), frozen)

        expected = e2e.expected_answers(*scrambles)
        for k, scramble in enumerate(scrambles, 1):
            with self.subTest(word=k, scramble=scramble):
                answers = p.answers(k)
                self.assertTrue(answers, "list %d is empty" % k)
                self.assertTrue(all(is_anagram(a, scramble) for a in answers), answers)
                self.assertEqual(answers, expected[k - 1])

        p.choose_from_system_menu("Close")
        self.assertEqual(p.wait_exit(), 0)


if __name__ == "__main__":
    e2e.main()
