"""Bad input raises ValueError with one line that names what is wrong, before the library is
called; the loader refuses a bare name and a file that is not the array library."""

import datetime
import os
import subprocess
import sys

import numpy as np
import pytest

import kelmora

y2 = [0.75, 0.25]

# (call, words the message must hold)
CASES = [
    ("molecular_weight, 3 components", lambda: kelmora.molecular_weight([0.2, 0.3, 0.5]), "not 3"),
    ("loading, 3 components", lambda: kelmora.loading(300, 5, np.full((4, 3), 0.3)), "not 3"),
    ("viscosity, 0 components", lambda: kelmora.viscosity(300, np.zeros((4, 0))), "not 0"),
    ("enthalpy, y a scalar", lambda: kelmora.enthalpy(300, 0.5), "scalar"),
    ("molecular_weight, y a scalar", lambda: kelmora.molecular_weight(1.0), "scalar"),
    ("loading, shapes", lambda: kelmora.loading(np.ones(3), np.ones(4), y2), "do not broadcast"),
    ("loading, T against y", lambda: kelmora.loading(np.ones(3), 5, np.full((4, 2), 0.5)),
     "do not broadcast"),
    ("viscosity, shapes", lambda: kelmora.viscosity(np.ones((2, 3)), np.full((2, 2), 0.5)),
     "do not broadcast"),
    ("heat_capacity, shapes", lambda: kelmora.heat_capacity(np.ones(5), np.full((4, 1), 0.5)),
     "do not broadcast"),
    ("enthalpy, a string T", lambda: kelmora.enthalpy("300", y2), "T holds strings"),
    ("heat_capacity, strings in y", lambda: kelmora.heat_capacity(300, [[0.5, "a"]]), "y holds strings"),
    ("viscosity, None in T", lambda: kelmora.viscosity([300, None], y2), "T holds Python objects"),
    ("loading, complex P", lambda: kelmora.loading(300, 1 + 2j, y2), "P holds complex"),
    ("mass_transfer, bytes", lambda: kelmora.mass_transfer(b"5"), "P holds bytes"),
    ("viscosity, dates", lambda: kelmora.viscosity(np.array([datetime.date(2026, 1, 1)], "M8[D]"), y2),
     "T holds dates"),
    ("viscosity, ragged T", lambda: kelmora.viscosity([[300, 310], [320]], y2), "T is not an array"),
    ("heat_of_adsorption, count 3", lambda: kelmora.heat_of_adsorption(3), "count"),
    ("heat_of_adsorption, count 0", lambda: kelmora.heat_of_adsorption(0), "count"),
    ("heat_of_adsorption, count 1.0", lambda: kelmora.heat_of_adsorption(1.0), "count"),
    ("heat_of_adsorption, count '2'", lambda: kelmora.heat_of_adsorption("2"), "count"),
    ("heat_of_adsorption, count True", lambda: kelmora.heat_of_adsorption(True), "count"),
    ("mass_transfer, count -1", lambda: kelmora.mass_transfer(5, count=-1), "count"),
    ("mass_transfer, count None", lambda: kelmora.mass_transfer(5, count=None), "count"),
    # What numpy would convert without the caller meaning it.
    ("viscosity, T True", lambda: kelmora.viscosity(True, y2), "T holds booleans"),
    ("loading, P a numpy bool", lambda: kelmora.loading(300, np.True_, y2), "P holds booleans"),
    ("enthalpy, y booleans", lambda: kelmora.enthalpy(300, [True, False]), "y holds booleans"),
    ("mass_transfer, P a bool array", lambda: kelmora.mass_transfer(np.array([True])), "P holds booleans"),
    ("viscosity, masked T", lambda: kelmora.viscosity(np.ma.masked_array([300.0, 350.0], mask=[0, 1]), y2),
     "T is a masked array"),
    ("loading, masked y", lambda: kelmora.loading(300, 5, np.ma.masked_array(y2)), "y is a masked array"),
    ("check, masked P", lambda: kelmora.check(300, np.ma.masked_array([5.0]), y2), "P is a masked array"),
    ("heat_capacity, long double T", lambda: kelmora.heat_capacity(np.longdouble(300), y2),
     "long double"),
    ("molecular_weight, long double y", lambda: kelmora.molecular_weight(np.array(y2, np.longdouble)),
     "long double"),
    ("viscosity, derivatives 'yes'", lambda: kelmora.viscosity(300, y2, derivatives="yes"), "derivatives"),
    ("loading, derivatives 1", lambda: kelmora.loading(300, 5, y2, derivatives=1), "derivatives"),
    ("enthalpy, derivatives None", lambda: kelmora.enthalpy(300.0, y2, derivatives=None), "derivatives"),
    ("mass_transfer, derivatives 'no'", lambda: kelmora.mass_transfer(5.0, derivatives="no"), "derivatives"),
    ("heat_capacity, derivatives 0.0", lambda: kelmora.heat_capacity(300, y2, derivatives=0.0),
     "derivatives"),
]


@pytest.mark.parametrize("what,call,words", CASES, ids=[c[0] for c in CASES])
def test_bad_input_is_one_line_value_error(what, call, words):
    with pytest.raises(ValueError) as caught:
        call()
    message = str(caught.value)
    assert words in message
    assert "\n" not in message and message.strip() == message and message


def test_numpy_count_types_are_counts():
    assert kelmora.heat_of_adsorption(np.int64(1)).shape == (1,)
    assert kelmora.mass_transfer(5, count=np.int32(2)).shape == (2,)


def test_non_finite_values_pass_through(host):
    # No error for values outside the physical domain: the library's results, bit for bit.
    got = kelmora.loading([0.0, np.nan, np.inf], [5.0, 5.0, -np.inf], [0.75, 0.25])
    for i, (T, P) in enumerate([(0.0, 5.0), (np.nan, 5.0), (np.inf, -np.inf)]):
        assert np.array_equal(got[i].view(np.uint64), host.loading(T, P, y2).view(np.uint64))
    assert np.isposinf(kelmora.mass_transfer(0.0)).all()
    assert np.isneginf(kelmora.mass_transfer(-0.0)).all()


def run_python(code, cwd, env=None):
    """`code` in a fresh interpreter started in `cwd` with the suite's PYTHONPATH."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    done = subprocess.run([sys.executable, "-c", code], cwd=cwd, env=full_env,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_load_refuses_bare_names_missing_files_and_other_libraries(tmp_path):
    host = os.environ["KELMORA_TEST_HOST_LIBRARY"]
    array = os.environ["KELMORA_TEST_ARRAY_LIBRARY"]
    code = f"""
import os, kelmora
package_copy = kelmora.library_path()
def refused(path, kind):
    try:
        kelmora.load(path)
    except kind as exc:
        assert "\\n" not in str(exc), str(exc)
        assert kelmora.library_path() == package_copy
        return
    raise AssertionError(f"kelmora.load({{path!r}}) was not refused with {{kind.__name__}}")
refused(os.path.basename({array!r}), ValueError)
refused("libkelmora_array.so.2", ValueError)
refused("", ValueError)
refused(3, ValueError)
refused(os.path.join({str(tmp_path)!r}, "none.so"), FileNotFoundError)
refused({host!r}, OSError)
assert kelmora.load({array!r}) == kelmora.__version__
assert kelmora.library_path() == os.path.realpath({array!r}) or kelmora.library_path() == {array!r}
assert float(kelmora.molecular_weight([0.75, 0.25])) == 8.503250122070312
print("ok")
"""
    assert run_python(code, tmp_path) == "ok\n"


def test_a_library_of_the_same_name_in_the_current_folder_is_not_loaded(tmp_path):
    # A decoy named like the package's library, in the current folder and on the loader's
    # path: the package still opens its own copy by its full path.
    import shutil
    name = kelmora._library.library_file_name()
    shutil.copy(os.environ["KELMORA_TEST_HOST_LIBRARY"], tmp_path / name)
    code = """
import os, kelmora
assert float(kelmora.molecular_weight([0.75, 0.25])) == 8.503250122070312
print(kelmora.library_path())
"""
    out = run_python(code, tmp_path, {"LD_LIBRARY_PATH": str(tmp_path), "PATH": str(tmp_path)
                                      + os.pathsep + os.environ.get("PATH", "")})
    package_folder = os.path.dirname(os.path.abspath(kelmora.__file__))
    assert out.strip() == os.path.join(package_folder, name)


def test_a_package_without_its_library_says_what_to_do(tmp_path):
    # The package folder alone, without the library: import works, the first call explains.
    import shutil
    source = os.path.dirname(os.path.abspath(kelmora.__file__))
    shutil.copytree(source, tmp_path / "kelmora",
                    ignore=shutil.ignore_patterns(kelmora._library.library_file_name(), "__pycache__"))
    code = """
import kelmora
try:
    kelmora.viscosity(300, [0.5, 0.5])
except FileNotFoundError as exc:
    message = str(exc)
    assert "kelmora.load" in message and "\\n" not in message, message
    print("ok")
"""
    assert run_python(code, tmp_path, {"PYTHONPATH": str(tmp_path)}) == "ok\n"
