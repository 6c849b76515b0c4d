"""Data sets in Python: read from a file by the C library's reader, parsed from text, the
built-in one; their names and values; data_set= on every function, the count then 1 to the
data set's; a host library built with a five-component file against the package reading it."""

import os
import tomllib

import numpy as np
import pytest

import kelmora
import ctypes

from conftest import assert_same_bits

# A host layout with room for five fractions: T at RIN(2), P at RIN(4), the composition from
# RIN(6); the output from ROUT(3) of a sentinel-filled pool.
RINPOS = np.array([2, 4, 6, 12, 12, 12], dtype=np.int64)
ROUTPOS = np.array([3], dtype=np.int64)
SENTINEL = -1234.5


def expect_same_bits(got, want):
    assert_same_bits(np.float64(got), np.float64(want))


def host_call(dll, name, count, written, T, P, y):
    rin = np.full(16, -1.0e300)
    rin[1], rin[3] = T, P
    rin[5:5 + len(y)] = y
    iin = np.full(4, count, dtype=np.int64)
    rout = np.full(12, SENTINEL)
    positions = RINPOS[2:] if name == "QUORAX_PUAVMOLW" else RINPOS
    fn = getattr(dll, name)
    fn.argtypes = [ctypes.c_void_p] * 7
    fn.restype = None
    fn(rin.ctypes.data, iin.ctypes.data, rout.ctypes.data, None, positions.ctypes.data,
       ROUTPOS.ctypes.data, None)
    untouched = np.delete(rout, np.arange(2, 2 + written))
    assert np.all(untouched == SENTINEL), f"{name} wrote outside its {written} output(s)"
    return rout[2:2 + written]

DATA = os.environ["KELMORA_TEST_DATA_DIR"]
DEFAULT = os.environ["KELMORA_TEST_DEFAULT_DATA_SET"]
FIVE_LIBRARY = os.environ["KELMORA_TEST_FIVE_LIBRARY"]
FIVE = os.path.join(DATA, "five.toml")


def test_the_builtin_data_set_is_the_default_file():
    b, f = kelmora.builtin(), kelmora.DataSet.read(DEFAULT)
    assert b.name == f.name == "hydrogen-nitrogen"
    assert b.components == f.components == ["hydrogen", "nitrogen"]
    for key in kelmora._data_set.COMPONENT_KEYS:
        for j in range(2):
            expect_same_bits(f.get(key, j), b.get(key, j))
    for key in kelmora._data_set.CONSTANT_KEYS:
        expect_same_bits(f.get(key), b.get(key))
    expect_same_bits(b.get("MOLWT", "nitrogen"), 28.01300048828125)
    expect_same_bits(b.get("RECIP_TREFISO"), 0.0034129691775888205)


def test_units_as_the_file_states_them():
    assert kelmora.DataSet.read(FIVE).units == {"pressure": "bar", "loading": "mol/kg", "mass_transfer": "1/s"}
    assert set(kelmora.DataSet.read(DEFAULT).units.values()) == {"unit not stated"}


def test_a_file_gives_the_numbers_tomllib_reads_from_it():
    # The plain decimals of the file, as Python's own TOML reader converts them (correctly
    # rounded), against the C reader's; a { single = ... } value against numpy's float32.
    with open(FIVE, "rb") as f:
        text = tomllib.load(f)
    d = kelmora.DataSet.read(FIVE)
    for j, component in enumerate(text["component"]):
        assert d.components[j] == component["name"]
        for key in kelmora._data_set.COMPONENT_KEYS:
            value = component[key]
            want = float(np.float32(value["single"])) if isinstance(value, dict) else float(value)
            expect_same_bits(d.get(key, j), want)


@pytest.mark.parametrize("bad", ["text that is not toml", 'name = "x"\ndescription = "y"\n'])
def test_an_invalid_text_is_one_line_value_error(bad):
    with pytest.raises(ValueError) as caught:
        kelmora.DataSet.parse(bad)
    assert "\n" not in str(caught.value) and str(caught.value).startswith("(text): ")


def test_a_missing_file_is_a_value_error_naming_it():
    missing = os.path.join(DATA, "no-such-file.toml")
    with pytest.raises(ValueError, match="no-such-file.toml: cannot be read"):
        kelmora.DataSet.read(missing)


def test_get_and_set():
    with open(DEFAULT) as f:
        d = kelmora.DataSet.parse(f.read())
    d.set("ISOB", 0.25, "nitrogen")
    expect_same_bits(d.get("ISOB", 1), 0.25)
    expect_same_bits(kelmora.builtin().get("ISOB", 1), 0.16)
    for call in (lambda: d.get("ISOC", 0), lambda: d.get("ISOB", 2), lambda: d.get("ISOB", "argon"),
                 lambda: d.get("TZERO", 0), lambda: kelmora.builtin().set("ISOB", 1.0, 0)):
        with pytest.raises(ValueError):
            call()


def test_counts_follow_the_data_set():
    five = kelmora.DataSet.read(FIVE)
    y = np.full((3, 5), 0.2)
    assert kelmora.loading(300.0, 5.0, y, data_set=five).shape == (3, 5)
    assert kelmora.heat_of_adsorption(data_set=five).shape == (5,)
    assert kelmora.mass_transfer(5.0, data_set=five).shape == (5,)
    assert kelmora.heat_of_adsorption().shape == (2,)
    with pytest.raises(ValueError, match="1 to 2 components"):
        kelmora.viscosity(300.0, y)
    with pytest.raises(ValueError, match="1 to 5 components"):
        kelmora.viscosity(300.0, np.full(6, 0.1), data_set=five)
    with pytest.raises(ValueError, match="kelmora.DataSet"):
        kelmora.viscosity(300.0, y, data_set="five")


def test_a_host_library_built_with_a_file_gives_the_packages_bits_reading_it():
    dll = ctypes.CDLL(FIVE_LIBRARY)
    five = kelmora.DataSet.read(FIVE)
    rng = np.random.default_rng(26)
    for _ in range(50):
        T, P = rng.uniform(150.0, 600.0), rng.uniform(0.1, 30.0)
        y = rng.uniform(0.0, 1.0, 5)
        for count in range(1, 6):
            yc = y[:count]
            cases = [
                ("QUORAX_PUGISOPP", kelmora.loading(T, P, yc, data_set=five)),
                ("QUORAX_PUGMTC", kelmora.mass_transfer(P, count, data_set=five)),
                ("QUORAX_PUGDH", kelmora.heat_of_adsorption(count, data_set=five)),
                ("QUORAX_PUAVMOLW", [kelmora.molecular_weight(yc, data_set=five)]),
                ("QUORAX_PUGENTHM", [kelmora.enthalpy(T, yc, data_set=five)]),
                ("QUORAX_PUGHCAPMCV", [kelmora.heat_capacity(T, yc, data_set=five)]),
                ("QUORAX_PUGVISC", [kelmora.viscosity(T, yc, data_set=five)]),
            ]
            for name, want in cases:
                got = host_call(dll, name, count, len(want), T, P, yc)
                for g, w in zip(got, want):
                    expect_same_bits(g, float(w))


def test_the_readme_example_runs():
    # docs/examples/own_gas.py, run from the source folder as the README says.
    import subprocess
    import sys
    root = os.path.dirname(os.path.dirname(DEFAULT))
    done = subprocess.run([sys.executable, "docs/examples/own_gas.py"], cwd=root, capture_output=True,
                          text=True, env=dict(os.environ))
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("my-gas ['hydrogen', 'methane'] 0.12 bar\n"), done.stdout
