"""End-to-end tests of Solve and Start Practice: typed words solved into the
lists, a practice puzzle timed by the clock and solved."""
import sys
import unittest

sys.dont_write_bytecode = True
import scenario  # noqa: E402
import unmuddle_e2e as e2e  # noqa: E402


class SolveAndPractice(unittest.TestCase):
    def setUp(self):
        self.program = e2e.Program()
        self.addCleanup(self.program.stop)

    def test_solve_upper_cases_the_words_lists_answers_and_reports_word_3(self):
        scenario.solve_typed_words(self, self.program)

    def test_practice_shows_scrambles_runs_the_clock_and_solve_stops_it(self):
        p = self.program
        scenario.practise(self, p, length=5)
        p.choose_from_system_menu("Close")
        self.assertEqual(p.wait_exit(), 0)


if __name__ == "__main__":
    e2e.main()
