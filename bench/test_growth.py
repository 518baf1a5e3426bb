"""The growth guard of the flat cases: noise in some runs cannot fail it, a step that really grows does."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth import FLAT_LIMIT, FLAT_RUNS, flat_growth, summarize  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
