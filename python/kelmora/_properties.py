"""The properties over numpy arrays: inputs broadcast, one C call per function call.

Every function converts its inputs with numpy's rules (lists, integers, float32 widened
exactly), broadcasts T and P against y[..., 0], hands the library contiguous float64 buffers
(the caller's arrays themselves where they already are such, never written) and returns
new float64 arrays: a property of the mixture has the broadcast shape, a property of each
component has the components as one more last axis. A 0-d result is returned as a numpy
float64 scalar, as numpy's own functions return one.
"""

from __future__ import annotations

import math
import operator
from typing import NamedTuple, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

from . import _data_set, _library

__all__ = [
    "molecular_weight", "heat_of_adsorption", "enthalpy", "heat_capacity", "loading",
    "mass_transfer", "viscosity",
    "Enthalpy", "HeatCapacity", "Loading", "MassTransfer", "Viscosity",
]

Result = Union[np.ndarray, np.float64]


class Enthalpy(NamedTuple):
    """Molar enthalpy h, kJ/mol, and its temperature derivative dh_dT, kJ/(mol K)."""
    h: Result
    dh_dT: Result


class HeatCapacity(NamedTuple):
    """Molar heat capacity cp, kJ/(mol K), and its temperature derivative dcp_dT, kJ/(mol K^2)."""
    cp: Result
    dcp_dT: Result


class Loading(NamedTuple):
    """Equilibrium loadings q (..., count) and their derivatives.

    dq_dT (..., count) per K, dq_dP (..., count) per unit of pressure, and dq_dy
    (..., count, count) with dq_dy[..., j, k] the derivative of q[..., j] by y[..., k].
    """
    q: Result
    dq_dT: Result
    dq_dP: Result
    dq_dy: Result


class MassTransfer(NamedTuple):
    """Mass-transfer coefficients k (..., count) and their pressure derivative dk_dP."""
    k: Result
    dk_dP: Result


class Viscosity(NamedTuple):
    """Mixture viscosity mu, Pa s, dmu_dT, Pa s/K, and dmu_dy (..., count), Pa s per unit of y[..., k]."""
    mu: Result
    dmu_dT: Result
    dmu_dy: Result


# numpy kinds that convert to float64 by numpy's rules without losing what they mean:
# booleans, signed and unsigned integers, real floating point.
_NUMERIC_KINDS = "biuf"
_KIND_NAMES = {"c": "complex numbers", "U": "strings", "S": "bytes", "O": "Python objects",
               "M": "dates", "m": "time spans", "V": "records"}


def _array(name: str, value: npt.ArrayLike) -> np.ndarray:
    """`value` as a numpy array of real numbers (not yet float64), or ValueError."""
    if isinstance(value, np.ndarray):
        a = value
    else:
        try:
            a = np.asarray(value)
        except (ValueError, TypeError) as exc:
            raise ValueError(f"{name} is not an array of numbers: {_library._one_line(exc)}") from None
    if a.dtype.kind not in _NUMERIC_KINDS:
        what = _KIND_NAMES.get(a.dtype.kind, "non-numbers")
        raise ValueError(f"{name} holds {what} (dtype {a.dtype}), not real numbers")
    return a


def _count(count: object, limit: int) -> int:
    if not isinstance(count, (bool, np.bool_)):
        try:
            c = operator.index(count)  # type: ignore[arg-type]
        except TypeError:
            c = None
        if c is not None and 1 <= c <= limit:
            return c  # type: ignore[return-value]
    raise ValueError(f"count is the number of components, 1 to {limit}, not {count!r}")


def _composition(y: npt.ArrayLike, limit: int) -> Tuple[np.ndarray, int]:
    a = _array("y", y)
    if a.ndim == 0:
        raise ValueError("y needs a last axis holding the mole fractions of the components; got a scalar")
    count = a.shape[-1]
    if not 1 <= count <= limit:
        raise ValueError(f"y's last axis holds the mole fractions of 1 to {limit} components, not {count}")
    return a, count


def _shape(*named: Tuple[str, Tuple[int, ...]]) -> Tuple[int, ...]:
    """The broadcast shape of the (name, shape) pairs, or ValueError naming them."""
    try:
        return np.broadcast_shapes(*(shape for _, shape in named))
    except ValueError:
        shapes = ", ".join(f"{name} {shape}" for name, shape in named)
        raise ValueError(f"shapes do not broadcast together: {shapes}") from None


def _buffer(a: np.ndarray, shape: Tuple[int, ...]) -> np.ndarray:
    """A C-contiguous float64 array of `shape` holding `a` broadcast (`a` itself if it is one)."""
    if a.shape != shape:
        a = np.broadcast_to(a, shape)
    return np.ascontiguousarray(a, dtype=np.float64)


def _states(y: np.ndarray, shape: Tuple[int, ...], count: int) -> np.ndarray:
    """y (..., count) as a C-contiguous float64 array of shape + (count,), broadcast."""
    y = np.ascontiguousarray(y, dtype=np.float64)
    if y.shape[:-1] == shape:
        return y
    # Each state's fractions are moved as one item of count * 8 bytes (a plain copy of the
    # bytes): numpy broadcasts whole items several times faster than pairs of doubles.
    item = y.view(np.dtype((np.void, 8 * count)))[..., 0]
    return np.ascontiguousarray(np.broadcast_to(item, shape)).view(np.float64).reshape(shape + (count,))


def _gas_states(limit: int, y: npt.ArrayLike, *named: Tuple[str, npt.ArrayLike]):
    """The named inputs (T, P) and y broadcast together, as the buffers the library reads.

    Returns ([a buffer per named input], y's buffer, the states' shape, the count).
    """
    a, count = _composition(y, limit)
    arrays = [(name, _array(name, value)) for name, value in named]
    shape = _shape(*[(name, x.shape) for name, x in arrays], ("y[..., 0]", a.shape[:-1]))
    return [_buffer(x, shape) for _, x in arrays], _states(a, shape, count), shape, count


def _address(a: Optional[np.ndarray]) -> Optional[int]:
    return None if a is None else a.ctypes.data


def _call(function, name: str, *arguments) -> None:
    status = function(*arguments)
    if status != 0:
        # The arguments were checked above: a refusal here is the library's, not the caller's.
        raise RuntimeError(f"kelmora_{name}: {_library.library().error_message(status)} (status {status})")


def _result(a: np.ndarray) -> Result:
    return a[()] if a.ndim == 0 else a


def molecular_weight(y: npt.ArrayLike, data_set: Optional[_data_set.DataSet] = None) -> Result:
    """Mean molecular weight of the mixture, g/mol: sum over j of y[..., j] MOLWT(j).

    y: mole fractions, the components (the data set's first ones; by default 1 hydrogen,
    2 nitrogen) on the last axis; not normalised. data_set: a kelmora.DataSet, None for the
    built-in one. Returns an array of shape y.shape[:-1].
    """
    ds, limit = _data_set.handle(data_set)
    a, count = _composition(y, limit)
    shape = a.shape[:-1]
    yb = _buffer(a, a.shape)
    mw = np.empty(shape)
    lib = _library.library()
    _call(lib.molecular_weight, "molecular_weight", ds, mw.size, count, _address(yb), _address(mw))
    return _result(mw)


class _AllComponents:
    """The default count of the per-component functions without a composition."""

    def __repr__(self) -> str:
        return "all components"


_ALL: int = _AllComponents()  # type: ignore[assignment]


def heat_of_adsorption(count: int = _ALL, data_set: Optional[_data_set.DataSet] = None) -> np.ndarray:
    """Heat of adsorption of each component, kJ/mol (negative: heat is released).

    count: the first count components of the data set (default: all of them). data_set: a
    kelmora.DataSet, None for the built-in one. Returns an array of shape (count,).
    """
    ds, limit = _data_set.handle(data_set)
    c = _count(limit if count is _ALL else count, limit)
    dh = np.empty(c)
    _call(_library.library().heat_of_adsorption, "heat_of_adsorption", ds, c, _address(dh))
    return dh


def _thermal(function_name: str, T: npt.ArrayLike, y: npt.ArrayLike, derivatives: bool,
             data_set: Optional[_data_set.DataSet]) -> Tuple[np.ndarray, Optional[np.ndarray]]:
    ds, limit = _data_set.handle(data_set)
    (tb,), yb, shape, count = _gas_states(limit, y, ("T", T))
    value = np.empty(shape)
    slope = np.empty(shape) if derivatives else None
    function = getattr(_library.library(), function_name)
    _call(function, function_name, ds, value.size, count, _address(tb), _address(yb), _address(value),
          _address(slope))
    return value, slope


def enthalpy(T: npt.ArrayLike, y: npt.ArrayLike, derivatives: bool = False,
             data_set: Optional[_data_set.DataSet] = None) -> Union[Result, Enthalpy]:
    """Molar enthalpy of the mixture relative to 273.1499938964844 K, kJ/mol.

    h = cp(T) (T - 273.1499938964844), cp the mixture's heat capacity at T (not its integral).
    T: temperature, K; y: mole fractions, components on the last axis (length 1 to the data set's count); T
    broadcasts against y[..., 0]. Returns h with the broadcast shape, or with
    derivatives=True an Enthalpy(h, dh_dT), dh_dT in kJ/(mol K).
    """
    h, dh_dT = _thermal("enthalpy", T, y, derivatives, data_set)
    return Enthalpy(_result(h), _result(dh_dT)) if derivatives else _result(h)


def heat_capacity(T: npt.ArrayLike, y: npt.ArrayLike, derivatives: bool = False,
                  data_set: Optional[_data_set.DataSet] = None) -> Union[Result, HeatCapacity]:
    """Molar heat capacity of the mixture, kJ/(mol K): sum over j of y[..., j] cp_j(T).

    cp_j is the component's cubic polynomial in T. T: temperature, K; y: mole fractions,
    components on the last axis (length 1 to the data set's count); T broadcasts against y[..., 0]. Returns cp
    with the broadcast shape, or with derivatives=True a HeatCapacity(cp, dcp_dT), dcp_dT in
    kJ/(mol K^2).
    """
    cp, dcp_dT = _thermal("heat_capacity", T, y, derivatives, data_set)
    return HeatCapacity(_result(cp), _result(dcp_dT)) if derivatives else _result(cp)


def loading(T: npt.ArrayLike, P: npt.ArrayLike, y: npt.ArrayLike, derivatives: bool = False,
            data_set: Optional[_data_set.DataSet] = None) -> Union[np.ndarray, Loading]:
    """Extended-Langmuir equilibrium loading of each component.

    q_j = ISOA(j) e_j P y_j / (1 + sum over k of ISOB(k) e_k P y_k), with the van 't Hoff
    factor e_j = exp(ISOHEAT(j)/RGAS (1/T - 1/293)). T: temperature, K; P: pressure, in the
    unit the isotherm's coefficients were fitted in (the model states none, nor one for the
    loadings); y: mole fractions, components on the last axis (length 1 to the data set's count, the count). T
    and P broadcast against y[..., 0]. Returns q of shape (..., count), or with
    derivatives=True a Loading(q, dq_dT, dq_dP, dq_dy): dq_dT per K and dq_dP per unit of
    pressure of shape (..., count), dq_dy of shape (..., count, count) with dq_dy[..., j, k]
    the derivative of q_j by y_k.
    """
    ds, limit = _data_set.handle(data_set)
    (tb, pb), yb, shape, count = _gas_states(limit, y, ("T", T), ("P", P))
    q = np.empty(shape + (count,))
    if derivatives:
        dq_dT = np.empty(shape + (count,))
        dq_dP = np.empty(shape + (count,))
        dq_dy = np.empty(shape + (count, count))
    else:
        dq_dT = dq_dP = dq_dy = None
    _call(_library.library().loading, "loading", ds, math.prod(shape), count, _address(tb),
          _address(pb), _address(yb), _address(q), _address(dq_dT), _address(dq_dP),
          _address(dq_dy))
    return Loading(q, dq_dT, dq_dP, dq_dy) if derivatives else q


def mass_transfer(P: npt.ArrayLike, count: int = _ALL, derivatives: bool = False,
                  data_set: Optional[_data_set.DataSet] = None) -> Union[np.ndarray, MassTransfer]:
    """Mass-transfer coefficient of each component: (MTCK(j) / P) 720.

    P: pressure (the model states no unit for it or for the coefficients); count: 1 to the data
    set's count (default: all of its components).
    Returns k of shape P.shape + (count,), or with derivatives=True a MassTransfer(k, dk_dP)
    of the same shapes. P = +0 gives +inf, P = -0 gives -inf.
    """
    ds, limit = _data_set.handle(data_set)
    c = _count(limit if count is _ALL else count, limit)
    p = _array("P", P)
    pb = _buffer(p, p.shape)
    k = np.empty(p.shape + (c,))
    dk_dP = np.empty(p.shape + (c,)) if derivatives else None
    _call(_library.library().mass_transfer, "mass_transfer", ds, pb.size, c, _address(pb),
          _address(k), _address(dk_dP))
    return MassTransfer(k, dk_dP) if derivatives else k


def viscosity(T: npt.ArrayLike, y: npt.ArrayLike, derivatives: bool = False,
              data_set: Optional[_data_set.DataSet] = None) -> Union[Result, Viscosity]:
    """Dynamic viscosity of the mixture, Pa s: 0.001 sum over j of y_j 10^(VISA(j) (1/T - 1/VISB(j))).

    T: temperature, K; y: mole fractions, components on the last axis (length 1 to the data set's count); T
    broadcasts against y[..., 0]. Returns mu with the broadcast shape, or with
    derivatives=True a Viscosity(mu, dmu_dT, dmu_dy): dmu_dT in Pa s/K with the broadcast
    shape, dmu_dy in Pa s of shape (..., count), dmu_dy[..., k] the derivative by y_k.
    """
    ds, limit = _data_set.handle(data_set)
    (tb,), yb, shape, count = _gas_states(limit, y, ("T", T))
    mu = np.empty(shape)
    if derivatives:
        dmu_dT = np.empty(shape)
        dmu_dy = np.empty(shape + (count,))
    else:
        dmu_dT = dmu_dy = None
    _call(_library.library().viscosity, "viscosity", ds, mu.size, count, _address(tb), _address(yb),
          _address(mu), _address(dmu_dT), _address(dmu_dy))
    if derivatives:
        return Viscosity(_result(mu), _result(dmu_dT), dmu_dy)
    return _result(mu)
