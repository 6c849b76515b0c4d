"""Every function of the package gives, element by element, the bits of the host entry point at
the same state: over edge and random states, counts 1 and 2, broadcast shapes, scalar, integer,
float32, strided and read-only inputs; the inputs are left as they were; the library in use is
the package's own copy, and __version__ is the library's."""

import os

import numpy as np
import pytest

import kelmora
from conftest import assert_same_bits, bits, states


def expected(host, name, T, P, y):
    """The entry point of `name` at every state of the (n,) / (n, count) arrays."""
    n, count = y.shape
    if name == "molecular_weight":
        return np.array([host.molecular_weight(y[i]) for i in range(n)])
    if name == "enthalpy":
        return np.array([host.enthalpy(T[i], y[i]) for i in range(n)])
    if name == "heat_capacity":
        return np.array([host.heat_capacity(T[i], y[i]) for i in range(n)])
    if name == "viscosity":
        return np.array([host.viscosity(T[i], y[i]) for i in range(n)])
    if name == "loading":
        return np.array([host.loading(T[i], P[i], y[i]) for i in range(n)]).reshape(n, count)
    if name == "mass_transfer":
        return np.array([host.mass_transfer(P[i], count) for i in range(n)]).reshape(n, count)
    raise AssertionError(name)


def call(name, T, P, y):
    """The package's function of `name` on arrays T, P, y as given (they broadcast)."""
    if name == "molecular_weight":
        return kelmora.molecular_weight(y)
    if name in ("enthalpy", "heat_capacity", "viscosity"):
        return getattr(kelmora, name)(T, y)
    if name == "loading":
        return kelmora.loading(T, P, y)
    if name == "mass_transfer":
        return kelmora.mass_transfer(P, count=np.shape(y)[-1])
    raise AssertionError(name)


PROPERTIES = ["molecular_weight", "enthalpy", "heat_capacity", "loading", "mass_transfer",
              "viscosity"]


@pytest.mark.parametrize("count", [1, 2])
@pytest.mark.parametrize("name", PROPERTIES)
def test_edge_and_random_states_match_the_entry_points(host, name, count):
    T, P, y = states()
    y = y[:, :count].copy()
    assert_same_bits(call(name, T, P, y), expected(host, name, T, P, y), f"{name}, count {count}")


@pytest.mark.parametrize("count", [1, 2])
def test_heat_of_adsorption_matches_its_entry_point(host, count):
    assert_same_bits(kelmora.heat_of_adsorption(count), host.heat_of_adsorption(count))
    assert_same_bits(kelmora.heat_of_adsorption(count=count), host.heat_of_adsorption(count))
    if count == 2:
        assert_same_bits(kelmora.heat_of_adsorption(), host.heat_of_adsorption(2))


def test_reference_states():
    # The model's own worked values.
    y = [0.75, 0.25]
    assert float(kelmora.molecular_weight(y)) == 8.503250122070312
    assert_same_bits(kelmora.heat_of_adsorption(), [-7.140000000000001, -21.0])
    assert float(kelmora.heat_capacity(300, y)) == 0.028961420891418458
    assert float(kelmora.enthalpy(300, y)) == 0.7776143277010705
    assert float(kelmora.enthalpy(250, y)) == -0.667914843922832
    assert_same_bits(kelmora.loading(300, 5, y), [4.7029903940691023e-05, 0.00039225776249405983])
    assert_same_bits(kelmora.loading(300, 5, [0.75]), [5.4723142237686924e-05])
    assert_same_bits(kelmora.mass_transfer(5), [424.8000068664551, 424.8000068664551])
    assert float(kelmora.viscosity(300, y)) == 7.794632279844648e-06
    assert float(kelmora.viscosity(5.389999866485596, [1, 0])) == 0.001


# (T shape, P shape, y shape) -> the broadcast shape of the states.
SHAPES = [
    ((), (), (2,), ()),
    ((5,), (), (2,), (5,)),
    ((), (5,), (5, 2), (5,)),
    ((3, 1), (1, 4), (4, 2), (3, 4)),
    ((2, 3), (3,), (1, 1, 1, 2), (1, 2, 3)),
    ((4,), (4,), (1,), (4,)),
    ((2, 1, 3), (), (4, 1, 1), (2, 4, 3)),
    ((0,), (), (2,), (0,)),
    ((3, 0), (1,), (0, 1), (3, 0)),
]


@pytest.mark.parametrize("T_shape,P_shape,y_shape,states_shape", SHAPES)
@pytest.mark.parametrize("name", PROPERTIES)
def test_broadcast_shapes(host, name, T_shape, P_shape, y_shape, states_shape):
    rng = np.random.default_rng(len(states_shape) * 7 + sum(states_shape))
    T = rng.uniform(200.0, 600.0, T_shape)
    P = rng.uniform(0.0, 30.0, P_shape)
    y = rng.uniform(0.0, 1.0, y_shape)
    count = y_shape[-1]
    # The inputs each function reads broadcast to the states' shape.
    inputs = {"molecular_weight": [y_shape[:-1]], "mass_transfer": [P_shape],
              "loading": [T_shape, P_shape, y_shape[:-1]]}.get(name, [T_shape, y_shape[:-1]])
    shape = np.broadcast_shapes(*inputs)
    if name == "loading":
        assert shape == states_shape
    n = int(np.prod(shape))
    Tf = np.broadcast_to(T, shape).reshape(n) if name not in ("molecular_weight", "mass_transfer") \
        else np.zeros(n)
    Pf = np.broadcast_to(P, shape).reshape(n) if name in ("loading", "mass_transfer") else np.zeros(n)
    yf = np.broadcast_to(y, shape + (count,)).reshape(n, count) if name != "mass_transfer" \
        else np.zeros((n, count))
    want = expected(host, name, Tf, Pf, yf)
    want = want.reshape(shape + ((count,) if name in ("loading", "mass_transfer") else ()))
    assert_same_bits(call(name, T, P, y), want, f"{name} {T_shape} {P_shape} {y_shape}")


def test_scalar_results_are_numpy_scalars():
    for value in (kelmora.molecular_weight([0.5, 0.5]), kelmora.enthalpy(300, [0.5, 0.5]),
                  kelmora.heat_capacity(300.0, [1.0]), kelmora.viscosity(300, [0.5, 0.5])):
        assert type(value) is np.float64
    assert kelmora.loading(300, 5, [0.5, 0.5]).shape == (2,)
    assert kelmora.mass_transfer(5, count=1).shape == (1,)
    # A per-component result of one state stays an array; a 0-d input is not a 1-element one.
    assert kelmora.viscosity(np.array([300.0]), [0.5, 0.5]).shape == (1,)


def test_integers_lists_and_float32_are_converted_as_numpy_converts_them(host):
    T32 = np.array([300.1, 250.7, 411.3], dtype=np.float32)
    y32 = np.array([[0.7, 0.3], [0.2, 0.8], [0.5, 0.5]], dtype=np.float32)
    # float32 is widened exactly: the result is that of the widened values.
    T64, y64 = T32.astype(np.float64), y32.astype(np.float64)
    assert_same_bits(kelmora.viscosity(T32, y32), kelmora.viscosity(T64, y64))
    assert_same_bits(kelmora.loading(T32, np.float32(5.5), y32), kelmora.loading(T64, 5.5, y64))
    assert_same_bits(kelmora.viscosity(T32, y32)[0], host.viscosity(float(T32[0]), y64[0]))
    # Lists of integers, Python and numpy integers, unsigned: numpy's values (booleans are
    # refused, tests/python/test_errors.py).
    assert_same_bits(kelmora.enthalpy([300, 250], [[1, 0], [0, 1]]),
                     kelmora.enthalpy(np.array([300.0, 250.0]), np.array([[1.0, 0.0], [0.0, 1.0]])))
    assert_same_bits(kelmora.loading(np.uint16(300), np.int8(5), [1, 0]),
                     kelmora.loading(300.0, 5.0, [1.0, 0.0]))
    assert_same_bits(kelmora.mass_transfer([1, 5, 30]), kelmora.mass_transfer([1.0, 5.0, 30.0]))


def test_strided_and_fortran_ordered_inputs(host):
    rng = np.random.default_rng(5)
    big_T = rng.uniform(250, 450, (6, 8))
    big_y = rng.uniform(0, 1, (2, 6, 8)).transpose(1, 2, 0)   # components not contiguous
    T = big_T[::2, 1::3]
    y = big_y[::2, 1::3]
    assert not T.flags.c_contiguous and not y.flags.c_contiguous
    assert_same_bits(kelmora.viscosity(T, y), kelmora.viscosity(T.copy(), y.copy()))
    assert_same_bits(kelmora.loading(np.asfortranarray(big_T), 3.0, big_y),
                     kelmora.loading(big_T.copy(), 3.0, big_y.copy()))
    assert_same_bits(kelmora.viscosity(T, y)[1, 1], host.viscosity(T[1, 1], y[1, 1]))


def test_inputs_are_never_modified():
    T, P, y = states(200)
    with np.errstate(over="ignore"):  # 1e308 becomes inf in single precision
        T32 = T.astype(np.float32)
    kept = [a.copy() for a in (T, P, y, T32)]
    for a in (T, P, y):
        a.flags.writeable = False
    kelmora.molecular_weight(y)
    kelmora.enthalpy(T, y, derivatives=True)
    kelmora.heat_capacity(T32, y, derivatives=True)
    kelmora.loading(T, P, y, derivatives=True)
    kelmora.mass_transfer(P, derivatives=True)
    kelmora.viscosity(T, y, derivatives=True)
    for a, b in zip((T, P, y, T32), kept):
        assert np.array_equal(bits(a) if a.dtype == np.float64 else a.view(np.uint32),
                              bits(b) if b.dtype == np.float64 else b.view(np.uint32))


def test_results_are_fresh_arrays():
    T = np.linspace(250.0, 400.0, 7)
    y = np.full((7, 2), 0.5)
    mu = kelmora.viscosity(T, y)
    assert mu.dtype == np.float64 and mu.flags.c_contiguous and mu.flags.writeable
    assert not np.shares_memory(mu, T) and not np.shares_memory(mu, y)


def test_the_library_is_the_package_copy_and_gives_the_version():
    package_folder = os.path.dirname(os.path.abspath(kelmora.__file__))
    path = kelmora.library_path()
    assert os.path.dirname(path) == package_folder
    assert os.path.basename(path) == kelmora._library.library_file_name()
    assert kelmora.__version__ == os.environ["KELMORA_TEST_VERSION"]


def test_one_library_call_per_function_call(monkeypatch):
    # However many states, each function calls its C function once (no loop over states).
    lib = kelmora._library.library()
    calls = []
    for name in ("molecular_weight", "heat_of_adsorption", "enthalpy", "heat_capacity", "loading",
                 "mass_transfer", "viscosity"):
        function = getattr(lib, name)
        monkeypatch.setattr(lib, name, lambda *args, _f=function, _n=name: calls.append(_n) or _f(*args))
    T = np.linspace(250.0, 400.0, 3000).reshape(30, 100)
    y = np.full((100, 2), 0.5)
    kelmora.molecular_weight(y)
    kelmora.heat_of_adsorption()
    kelmora.enthalpy(T, y, derivatives=True)
    kelmora.heat_capacity(T, y)
    kelmora.loading(T, 5.0, y, derivatives=True)
    kelmora.mass_transfer(T)
    kelmora.viscosity(T, y)
    assert calls == ["molecular_weight", "heat_of_adsorption", "enthalpy", "heat_capacity",
                     "loading", "mass_transfer", "viscosity"]


# One state given as Python numbers takes ctypes buffers instead of arrays: the same C call,
# so the same bits as the call over 1-element arrays, for every function and its derivatives.
SINGLE_STATES = [(300.0, 5.0, [0.75, 0.25]), (300, 5, (1, 0)), (250.5, 0.1, [0.2]),
                 (0.0, -0.0, [0.5, 0.5]), (-0.0, 0.0, [1.0, 0.0]), (float("nan"), float("inf"), [0.3, 0.7]),
                 (float("inf"), 1e-300, [1.2, -0.2]), (np.float64(5.389999866485596), np.float64(2.0), [1.0]),
                 (1e300, 1e308, [2 ** 53, -(2 ** 53)])]


@pytest.mark.parametrize("T,P,y", SINGLE_STATES, ids=[repr(s) for s in SINGLE_STATES])
def test_a_state_of_python_numbers_gives_the_bits_of_arrays(T, P, y):
    Ta, Pa, ya = np.array([T], np.float64), np.array([P], np.float64), np.array([y], np.float64)
    count = len(y)
    pairs = [
        (kelmora.molecular_weight(y), kelmora.molecular_weight(ya)[0]),
        (kelmora.mass_transfer(P, count), kelmora.mass_transfer(Pa, count)[0]),
        (kelmora.loading(T, P, y), kelmora.loading(Ta, Pa, ya)[0]),
    ]
    for name in ("enthalpy", "heat_capacity", "viscosity"):
        pairs.append((getattr(kelmora, name)(T, y), getattr(kelmora, name)(Ta, ya)[0]))
        for got, want in zip(getattr(kelmora, name)(T, y, derivatives=True),
                             getattr(kelmora, name)(Ta, ya, derivatives=True)):
            pairs.append((got, want[0]))
    for got, want in zip(kelmora.loading(T, P, y, derivatives=True),
                         kelmora.loading(Ta, Pa, ya, derivatives=True)):
        pairs.append((got, want[0]))
    for got, want in zip(kelmora.mass_transfer(P, count, derivatives=True),
                         kelmora.mass_transfer(Pa, count, derivatives=True)):
        pairs.append((got, want[0]))
    for got, want in pairs:
        assert type(got) is type(want) and np.shape(got) == np.shape(want)
        assert_same_bits(got, want, f"T={T!r} P={P!r} y={y!r}")


def test_help_reads_cleanly():
    import pydoc
    text = pydoc.render_doc(kelmora, renderer=pydoc.plaintext)
    assert "ForwardRef" not in text and "__getattr__" not in text and "numpy._typing" not in text
    for name in ("check", "viscosity", "Loading", "unit not stated", "docs/model.md"):
        assert name in text, name
    assert "liquids" in pydoc.render_doc(kelmora.viscosity, renderer=pydoc.plaintext)
