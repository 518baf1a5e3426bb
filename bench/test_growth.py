"""The growth guard of the flat cases: noise in some runs cannot fail it, a step that really grows does. And the
in-process span: what a run tells of its own CPU time between its marks."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth import FLAT_LIMIT, FLAT_RUNS, cpu_span, flat_growth, summarize  # noqa: E402


def runs(bases, steps):
    """Runs as the script records them: (CPU seconds, peak MiB)."""
    return [(b, 100.0) for b in bases], [(s, 120.0) for s in steps]


class FlatGuardTest(unittest.TestCase):
    def test_noise_in_some_runs_does_not_fail_the_guard(self):
        # 0.2 s net at both sizes; at the larger one three of the five steps were slowed by the machine (+0.5 s)
        # and a document alone run too (+0.4 s): the median of the pairs grows x3.5.
        small = summarize(*runs([1.0, 1.0, 1.0, 1.0, 1.0], [1.2, 1.2, 1.2, 1.2, 1.2]))
        large = summarize(*runs([5.0, 5.0, 5.4, 5.0, 5.0], [5.7, 5.7, 5.2, 5.7, 5.2]))
        self.assertGreater(large["net_cpu_s_median"] / small["net_cpu_s_median"], FLAT_LIMIT["attribute"])
        self.assertAlmostEqual(flat_growth(small, large), 1.0)

    def test_a_step_that_grows_fails_the_guard(self):
        small = summarize(*runs([1.0] * FLAT_RUNS, [1.2] * FLAT_RUNS))
        large = summarize(*runs([5.0] * FLAT_RUNS, [5.5, 5.6, 5.5, 5.7, 5.5]))
        self.assertGreater(flat_growth(small, large), FLAT_LIMIT["samechange"])

    def test_a_size_that_costs_too_little_to_tell_is_not_judged(self):
        small = summarize(*runs([1.0, 1.0], [1.01, 1.02]))
        self.assertIsNone(flat_growth(small, summarize(*runs([5.0], [5.5]))))


class InProcessSpanTest(unittest.TestCase):
    # A runner's log as it prints it: each step's line, then its output.
    LOG = ("> new-document D\ndocument D\n> cpu-time\ncpu time 1.500000 user 0.250000 system\n> click Convert\n"
           "> cpu-time\ncpu time 2.000000 user 0.300000 system\n")

    def test_the_span_is_the_user_and_system_time_between_the_last_two_marks(self):
        self.assertAlmostEqual(cpu_span(self.LOG), 0.55)
        self.assertAlmostEqual(cpu_span("cpu time 0.1 user 0.0 system\n" + self.LOG), 0.55)

    def test_a_log_with_fewer_than_two_marks_tells_no_span(self):
        for log in ("", "> cpu-time\ncpu time 1.5 user 0.25 system\n", "> click cpu time\n"):
            with self.subTest(log=log):
                self.assertIsNone(cpu_span(log))

    def test_the_span_net_is_each_step_less_the_document_alone_beside_it(self):
        row = summarize([(1.0, 100.0, 0.01), (9.0, 100.0, 0.03), (1.0, 100.0, 0.02)],
                        [(2.0, 120.0, 0.51), (2.5, 120.0, 0.43), (3.0, 120.0, 0.62)])
        self.assertAlmostEqual(row["span_cpu_s_min"], 0.40)
        self.assertAlmostEqual(row["span_cpu_s_median"], 0.50)

    def test_runs_that_did_not_all_tell_their_span_give_none(self):
        for bases, steps in (([(1.0, 100.0, None)], [(2.0, 120.0, 0.5)]),
                             ([(1.0, 100.0, 0.0), (1.0, 100.0, 0.0)], [(2.0, 120.0, 0.5), (2.0, 120.0, None)]),
                             ([(1.0, 100.0)], [(2.0, 120.0)])):
            with self.subTest(bases=bases, steps=steps):
                self.assertNotIn("span_cpu_s_median", summarize(bases, steps))


if __name__ == "__main__":
    unittest.main()
