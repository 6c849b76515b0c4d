"""kelmora.check names each state outside the model's physical domain, one line per state, and
changes nothing: the property functions give the same bits whether or not it was called."""

import numpy as np
import pytest

import kelmora
from conftest import assert_same_bits

# (T, P, y, the lines check gives)
CASES = [
    ("a sound state", 300.0, 5.0, [0.75, 0.25], []),
    ("T = 0 and a negative P", 0.0, -1.0, [0.5, 0.5],
     ["the state: T = 0.0 K is not above 0; P = -1.0 is negative"]),
    ("T = -5, fractions summing to 1.2", -5, 5, [0.6, 0.6],
     ["the state: T = -5.0 K is not above 0; the mole fractions sum to 1.2, not 1"]),
    ("a fraction outside [0, 1]", 300, 5, [1.2, -0.2],
     ["the state: y1 = 1.2 is outside [0, 1]; y2 = -0.2 is outside [0, 1]"]),
    ("NaN is outside", float("nan"), float("nan"), [float("nan"), 0.5],
     ["the state: T = nan K is not above 0; P = nan is negative; y1 = nan is outside [0, 1]; "
      "the mole fractions sum to nan, not 1"]),
    ("P = -0 is not negative, one component", 300, -0.0, [1.0], []),
    ("one component short of 1", 300, 5, [0.9], ["the state: the mole fractions sum to 0.9, not 1"]),
    ("broadcast, states named by index", [[300, -1]], [5, 5], [[0.5, 0.5], [0.5, 0.6]],
     ["state (0, 1): T = -1.0 K is not above 0; "
      "the mole fractions sum to 1.1, not 1"]),
    ("P and y left out", [1.0, -2.0], None, None, ["state (1,): T = -2.0 K is not above 0"]),
]


@pytest.mark.parametrize("what,T,P,y,lines", CASES, ids=[c[0] for c in CASES])
def test_check_names_each_state_outside_the_domain(what, T, P, y, lines):
    assert kelmora.check(T, P, y) == lines


def test_sums_within_the_tolerance_pass():
    assert kelmora.check(300, 5, [0.1, 0.9]) == []
    assert kelmora.check(300, 5, [0.7, 0.3]) == []
    assert kelmora.check(300, 5, [0.5, 0.5 + 1e-9]) != []


def test_check_changes_no_result():
    T = np.array([-5.0, 0.0, 300.0])
    y = np.array([[0.6, 0.6], [1.2, -0.2], [0.75, 0.25]])
    before = [kelmora.loading(T, -1.0, y), kelmora.viscosity(T, y)]
    kept = T.copy(), y.copy()
    assert len(kelmora.check(T, -1.0, y)) == 3
    after = [kelmora.loading(T, -1.0, y), kelmora.viscosity(T, y)]
    for a, b in zip(before, after):
        assert_same_bits(a, b)
    assert_same_bits(T, kept[0])
    assert_same_bits(y, kept[1])


def test_check_refuses_what_the_functions_refuse():
    for call, words in ((lambda: kelmora.check(True, 5, [0.5, 0.5]), "T holds booleans"),
                        (lambda: kelmora.check(300, 5, [0.2, 0.3, 0.5]), "not 3"),
                        (lambda: kelmora.check(np.ones(3), np.ones(4), None), "do not broadcast")):
        with pytest.raises(ValueError, match=words):
            call()
