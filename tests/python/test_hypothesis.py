"""Property-based cases (Debian's python3-hypothesis): any shapes that broadcast, any doubles
(NaN, infinities, zeros of both signs, subnormals), counts 1 and 2; every element of the result
has the entry point's bits at its state."""

import numpy as np
import pytest

hypothesis = pytest.importorskip("hypothesis")
from hypothesis import given, settings, strategies as st  # noqa: E402
from hypothesis.extra import numpy as hnp  # noqa: E402

import kelmora  # noqa: E402
from conftest import assert_same_bits  # noqa: E402

doubles = st.floats(allow_nan=True, allow_infinity=True, width=64)
shapes = hnp.mutually_broadcastable_shapes(num_shapes=3, min_dims=0, max_dims=3, max_side=3)


@settings(max_examples=150, deadline=None)
@given(data=st.data(), shapes=shapes, count=st.sampled_from([1, 2]))
def test_loading_and_viscosity(host, data, shapes, count):
    (T_shape, P_shape, y0_shape), shape = shapes.input_shapes, shapes.result_shape
    T = data.draw(hnp.arrays(np.float64, T_shape, elements=doubles))
    P = data.draw(hnp.arrays(np.float64, P_shape, elements=doubles))
    y = data.draw(hnp.arrays(np.float64, y0_shape + (count,), elements=doubles))
    q = kelmora.loading(T, P, y)
    mu = kelmora.viscosity(T, y)
    Tb = np.broadcast_to(T, shape)
    Pb = np.broadcast_to(P, shape)
    yb = np.broadcast_to(y, shape + (count,))
    shape_mu = np.broadcast_shapes(T_shape, y0_shape)
    assert np.shape(q) == shape + (count,)
    assert np.shape(mu) == shape_mu
    for index in np.ndindex(*shape):
        assert_same_bits(q[index], host.loading(Tb[index], Pb[index], yb[index]), f"loading at {index}")
    Tm = np.broadcast_to(T, shape_mu)
    ym = np.broadcast_to(y, shape_mu + (count,))
    for index in np.ndindex(*shape_mu):
        assert_same_bits(np.asarray(mu)[index], host.viscosity(Tm[index], ym[index]),
                         f"viscosity at {index}")


@settings(max_examples=100, deadline=None)
@given(y=hnp.arrays(np.float64, st.tuples(st.integers(0, 4), st.sampled_from([1, 2])), elements=doubles),
       T=doubles)
def test_enthalpy_heat_capacity_molecular_weight(host, y, T):
    h = kelmora.enthalpy(T, y)
    cp = kelmora.heat_capacity(T, y)
    mw = kelmora.molecular_weight(y)
    for i in range(y.shape[0]):
        assert_same_bits(h[i], host.enthalpy(T, y[i]), "enthalpy")
        assert_same_bits(cp[i], host.heat_capacity(T, y[i]), "heat capacity")
        assert_same_bits(mw[i], host.molecular_weight(y[i]), "molecular weight")
