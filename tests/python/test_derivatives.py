"""The derivatives: the fields of each named tuple are those the C interface writes for the
same states (called here through ctypes on flat buffers), laid out as documented (dq_dy[..., j,
k] is dq_j/dy_k); they agree with central differences of the library's own values; asking for
them leaves the values' bits as they are."""

import ctypes
import os

import numpy as np
import pytest

import kelmora
from conftest import assert_same_bits, states


class ArrayC:
    """kelmora_array called directly, the way a C program calls it."""

    def __init__(self, path):
        self.dll = ctypes.CDLL(path)

    def __call__(self, name, n, count, *arrays):
        fn = getattr(self.dll, "kelmora_" + name)
        fn.restype = ctypes.c_int
        args = [None, ctypes.c_size_t(n), ctypes.c_int64(count)]  # the built-in data set
        args += [None if a is None else ctypes.c_void_p(a.ctypes.data) for a in arrays]
        status = fn(*args)
        assert status == 0, f"kelmora_{name}: status {status}"


@pytest.fixture(scope="module")
def c_interface():
    return ArrayC(os.environ["KELMORA_TEST_ARRAY_LIBRARY"])


@pytest.mark.parametrize("count", [1, 2])
def test_named_tuples_hold_what_the_c_interface_writes(c_interface, count):
    T, P, y = states(1000)
    y = np.ascontiguousarray(y[:, :count])
    n = len(T)
    e = lambda *shape: np.empty((n,) + shape)

    h, dh_dT = e(), e()
    c_interface("enthalpy", n, count, T, y, h, dh_dT)
    got = kelmora.enthalpy(T, y, derivatives=True)
    assert isinstance(got, kelmora.Enthalpy) and got._fields == ("h", "dh_dT")
    assert_same_bits(got.h, h, "h")
    assert_same_bits(got.dh_dT, dh_dT, "dh_dT")

    cp, dcp_dT = e(), e()
    c_interface("heat_capacity", n, count, T, y, cp, dcp_dT)
    got = kelmora.heat_capacity(T, y, derivatives=True)
    assert got._fields == ("cp", "dcp_dT")
    assert_same_bits(got.cp, cp, "cp")
    assert_same_bits(got.dcp_dT, dcp_dT, "dcp_dT")

    q, dq_dT, dq_dP, dq_dy = e(count), e(count), e(count), e(count, count)
    c_interface("loading", n, count, T, P, y, q, dq_dT, dq_dP, dq_dy)
    got = kelmora.loading(T, P, y, derivatives=True)
    assert got._fields == ("q", "dq_dT", "dq_dP", "dq_dy")
    for field, want in zip(got._fields, (q, dq_dT, dq_dP, dq_dy)):
        assert_same_bits(getattr(got, field), want, field)

    k, dk_dP = e(count), e(count)
    c_interface("mass_transfer", n, count, P, k, dk_dP)
    got = kelmora.mass_transfer(P, count, derivatives=True)
    assert got._fields == ("k", "dk_dP")
    assert_same_bits(got.k, k, "k")
    assert_same_bits(got.dk_dP, dk_dP, "dk_dP")

    mu, dmu_dT, dmu_dy = e(), e(), e(count)
    c_interface("viscosity", n, count, T, y, mu, dmu_dT, dmu_dy)
    got = kelmora.viscosity(T, y, derivatives=True)
    assert got._fields == ("mu", "dmu_dT", "dmu_dy")
    for field, want in zip(got._fields, (mu, dmu_dT, dmu_dy)):
        assert_same_bits(getattr(got, field), want, field)


def test_values_do_not_change_when_derivatives_are_asked_for():
    T, P, y = states(500)
    assert_same_bits(kelmora.enthalpy(T, y, derivatives=True).h, kelmora.enthalpy(T, y))
    assert_same_bits(kelmora.heat_capacity(T, y, derivatives=True).cp, kelmora.heat_capacity(T, y))
    assert_same_bits(kelmora.loading(T, P, y, derivatives=True).q, kelmora.loading(T, P, y))
    assert_same_bits(kelmora.mass_transfer(P, derivatives=True).k, kelmora.mass_transfer(P))
    assert_same_bits(kelmora.viscosity(T, y, derivatives=True).mu, kelmora.viscosity(T, y))


def test_derivative_shapes_follow_the_broadcast():
    T = np.linspace(250, 400, 3)[:, None]
    P = np.linspace(1, 10, 4)
    y = np.array([0.6, 0.4])
    r = kelmora.loading(T, P, y, derivatives=True)
    assert r.q.shape == r.dq_dT.shape == r.dq_dP.shape == (3, 4, 2)
    assert r.dq_dy.shape == (3, 4, 2, 2)
    v = kelmora.viscosity(300.0, y, derivatives=True)
    assert type(v.mu) is np.float64 and type(v.dmu_dT) is np.float64 and v.dmu_dy.shape == (2,)
    h = kelmora.enthalpy(300.0, [1.0], derivatives=True)
    assert type(h.dh_dT) is np.float64


def central(f, x, h):
    """(f(x + h) - f(x - h)) / 2h, h of x's shape (n,) and f's result of shape (n, ...)."""
    d = f(x + h) - f(x - h)
    return d / (2 * h).reshape(h.shape + (1,) * (d.ndim - h.ndim))


def close(got, want, rtol, what):
    got, want = np.asarray(got), np.asarray(want)
    scale = np.maximum(np.abs(want), np.max(np.abs(want)) * 1e-9)
    worst = np.max(np.abs(got - want) / scale)
    assert worst < rtol, f"{what}: relative difference {worst:.3g} from the central difference"


def test_against_central_differences():
    # Process states, where the functions are smooth: a central difference with a step of
    # 1e-5 of the variable agrees to about 1e-9 relative (truncation and rounding alike),
    # so 1e-6 separates a right derivative from a wrong or misplaced one.
    rng = np.random.default_rng(7)
    n = 400
    T = rng.uniform(200.0, 600.0, n)
    P = rng.uniform(0.5, 40.0, n)
    y = rng.uniform(0.05, 0.95, (n, 2))
    hT, hP, hy = 1e-5 * T, 1e-5 * P, 1e-5

    r = kelmora.enthalpy(T, y, derivatives=True)
    close(r.dh_dT, central(lambda t: kelmora.enthalpy(t, y), T, hT), 1e-6, "dh_dT")
    r = kelmora.heat_capacity(T, y, derivatives=True)
    close(r.dcp_dT, central(lambda t: kelmora.heat_capacity(t, y), T, hT), 1e-6, "dcp_dT")
    r = kelmora.mass_transfer(P, derivatives=True)
    close(r.dk_dP, central(kelmora.mass_transfer, P, hP), 1e-6, "dk_dP")

    r = kelmora.loading(T, P, y, derivatives=True)
    close(r.dq_dT, central(lambda t: kelmora.loading(t, P, y), T, hT), 1e-6, "dq_dT")
    close(r.dq_dP, central(lambda p: kelmora.loading(T, p, y), P, hP), 1e-6, "dq_dP")
    for k in range(2):
        step = np.zeros(2)
        step[k] = hy
        numeric = (kelmora.loading(T, P, y + step) - kelmora.loading(T, P, y - step)) / (2 * hy)
        close(r.dq_dy[:, :, k], numeric, 1e-6, f"dq_dy[..., :, {k}]")

    r = kelmora.viscosity(T, y, derivatives=True)
    close(r.dmu_dT, central(lambda t: kelmora.viscosity(t, y), T, hT), 1e-6, "dmu_dT")
    for k in range(2):
        step = np.zeros(2)
        step[k] = hy
        numeric = (kelmora.viscosity(T, y + step) - kelmora.viscosity(T, y - step)) / (2 * hy)
        close(r.dmu_dy[:, k], numeric, 1e-6, f"dmu_dy[..., {k}]")
