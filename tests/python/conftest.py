"""What the Python suites share: the host library's entry points called the way a host calls
them, the array library called directly through ctypes, the states the suites use, and bit
comparisons that print a failing double as a hex float and with 17 digits."""

import ctypes
import os

import numpy as np
import pytest

HOST_LIBRARY = os.environ.get("KELMORA_TEST_HOST_LIBRARY", "")
ARRAY_LIBRARY = os.environ.get("KELMORA_TEST_ARRAY_LIBRARY", "")

ENTRY_POINTS = ("QUORAX_PUAVMOLW", "QUORAX_PUGDH", "QUORAX_PUGENTHM", "QUORAX_PUGHCAPMCV",
                "QUORAX_PUGISOPP", "QUORAX_PUGMTC", "QUORAX_PUGVISC", "QUORAX_PUMOLWTS")
SENTINEL = -1234.5
# Host layout: T at RIN(3), P at RIN(9), the composition from RIN(5), three inputs that only
# give addresses; the output from ROUT(4) of a sentinel-filled pool.
RINPOS = np.array([3, 9, 5, 12, 14, 16], dtype=np.int64)
ROUTPOS = np.array([4], dtype=np.int64)


class Host:
    """The host library opened by its path; one packed call per state."""

    def __init__(self, path):
        self.dll = ctypes.CDLL(path)
        self.entry = {}
        for name in ENTRY_POINTS:
            fn = getattr(self.dll, name)
            fn.argtypes = [ctypes.c_void_p] * 7
            fn.restype = None
            self.entry[name] = fn

    def call(self, name, count, written, T=0.0, P=0.0, y=()):
        rin = np.full(20, -1.0e300)
        rin[RINPOS[0] - 1] = T
        rin[RINPOS[1] - 1] = P
        rin[RINPOS[2] - 1:RINPOS[2] - 1 + len(y)] = y
        iin = np.full(4, count, dtype=np.int64)
        rout = np.full(12, SENTINEL)
        # The mean molecular weight takes the composition as its first real input.
        positions = RINPOS[2:] if name == "QUORAX_PUAVMOLW" else RINPOS
        self.entry[name](rin.ctypes.data, iin.ctypes.data, rout.ctypes.data, None,
                         positions.ctypes.data, ROUTPOS.ctypes.data, None)
        first = ROUTPOS[0] - 1
        untouched = np.delete(rout, np.arange(first, first + written))
        assert np.all(untouched.view(np.uint64) == np.float64(SENTINEL).view(np.uint64)), \
            f"{name} wrote outside its {written} output(s)"
        return rout[first:first + written].copy()

    # The entry point of each property at one state (y holds `count` fractions).
    def molecular_weight(self, y):
        return self.call("QUORAX_PUAVMOLW", len(y), 1, y=y)[0]

    def heat_of_adsorption(self, count):
        return self.call("QUORAX_PUGDH", count, count)

    def enthalpy(self, T, y):
        return self.call("QUORAX_PUGENTHM", len(y), 1, T=T, y=y)[0]

    def heat_capacity(self, T, y):
        return self.call("QUORAX_PUGHCAPMCV", len(y), 1, T=T, y=y)[0]

    def loading(self, T, P, y):
        return self.call("QUORAX_PUGISOPP", len(y), len(y), T=T, P=P, y=y)

    def mass_transfer(self, P, count):
        return self.call("QUORAX_PUGMTC", count, count, P=P)

    def viscosity(self, T, y):
        return self.call("QUORAX_PUGVISC", len(y), 1, T=T, y=y)[0]


@pytest.fixture(scope="session")
def host():
    assert HOST_LIBRARY, "KELMORA_TEST_HOST_LIBRARY names the host library"
    return Host(HOST_LIBRARY)


def bits(a):
    return np.ascontiguousarray(a, dtype=np.float64).view(np.uint64)


def describe(x):
    x = np.float64(x)
    return f"{float(x).hex()} ({float(x):.17g}, bits {int(x.view(np.uint64)):#018x})"


def assert_same_bits(got, want, what=""):
    """got and want have the same shape and the same bits everywhere, except that a NaN agrees
    with any NaN: the array library and the entry points may give NaNs of different signs or
    payloads, which no arithmetic tells apart."""
    got = np.asarray(got)
    want = np.asarray(want, dtype=np.float64)
    assert got.dtype == np.float64, f"{what}: dtype {got.dtype}"
    assert got.shape == want.shape, f"{what}: shape {got.shape}, expected {want.shape}"
    differ = np.argwhere((bits(got) != bits(want)) & ~(np.isnan(got) & np.isnan(want)))
    if differ.size:
        where = tuple(differ[0])
        pytest.fail(f"{what}: {len(differ)} element(s) differ; first at {where}: "
                    f"got {describe(got[where])}, expected {describe(want[where])}")


def edge_states():
    """Every combination of edge temperatures, pressures and compositions."""
    inf, nan = np.inf, np.nan
    Ts = [300.0, 250.0, 293.0, 273.1499938964844, 5.389999866485596, 0.0, -0.0, -50.0,
          5e-324, 1e308, inf, -inf, nan]
    Ps = [5.0, 1.0, 0.0, -0.0, -3.0, 1e300, inf, nan]
    ys = [(0.75, 0.25), (1.0, 0.0), (0.0, 1.0), (-0.5, 1.5), (nan, 0.5), (0.5, inf), (0.0, 0.0)]
    T, P, y = [], [], []
    for t in Ts:
        for p in Ps:
            for c in ys:
                T.append(t)
                P.append(p)
                y.append(c)
    return np.array(T), np.array(P), np.array(y)


def random_states(n, seed=20261222):
    rng = np.random.default_rng(seed)
    T = rng.uniform(1.0, 1000.0, n)
    P = rng.uniform(0.0, 50.0, n)
    y = rng.uniform(-0.1, 1.1, (n, 2))
    return T, P, y


def states(n_random=1500):
    """Edge states, then random ones: T (n,), P (n,), y (n, 2)."""
    Te, Pe, ye = edge_states()
    Tr, Pr, yr = random_states(n_random)
    return np.concatenate([Te, Tr]), np.concatenate([Pe, Pr]), np.concatenate([ye, yr])
