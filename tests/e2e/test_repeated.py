"""The whole end-to-end scenario, round after round, against one running
program: whatever a round leaves behind (the upper-cased words, full lists, a
stopped clock, a closed box) is where the next round starts."""
import os
import sys
import unittest

sys.dont_write_bytecode = True
import scenario  # noqa: E402
import unmuddle_e2e as e2e  # noqa: E402

ROUNDS = int(os.environ.get("UNMUDDLE_E2E_ROUNDS", "20"))


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class RepeatedScenario(unittest.TestCase):
    def test_every_round_passes_against_one_program(self):
        p = e2e.Program()
        self.addCleanup(p.stop)
        resident = []
        for n in range(ROUNDS):
            try:
                scenario.solve_typed_words(self, p)
                scenario.practise(self, p, length=3 + n % 4)
                scenario.open_and_close_about(p)
                self.assertIsNone(p.proc.poll(), "the program has ended")
            except AssertionError as failure:
                # Stop at the first failing round: the later ones would only echo it.
                e2e.screenshot(os.path.abspath("e2e-repeated-failure.png"))
                status = p.proc.poll()
                state = "still running" if status is None else "ended with %d" % status
                raise AssertionError("round %d of %d (the program is %s): %s"
                                     % (n + 1, ROUNDS, state, failure)) from None
            resident.append(resident_kib(p.proc.pid))
        print("\n%d rounds; resident memory after round 1: %d KiB, after the last: %d KiB"
              % (ROUNDS, resident[0], resident[-1]), file=sys.stderr)

        p.choose_from_system_menu("Close")
        self.assertEqual(p.wait_exit(), 0)


if __name__ == "__main__":
    e2e.main()
