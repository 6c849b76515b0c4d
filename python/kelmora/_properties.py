"""The properties over numpy arrays: inputs broadcast, one C call per function call.

Every function converts its inputs with numpy's rules (lists, integers, float32 widened
exactly), broadcasts T and P against y[..., 0], hands the library contiguous float64 buffers
(the caller's arrays themselves where they already are such, never written) and returns
new float64 arrays: a property of the mixture has the broadcast shape, a property of each
component has the components as one more last axis. A 0-d result is returned as a numpy
float64 scalar, as numpy's own functions return one.

What numpy would convert without the caller meaning it is refused: booleans (True would be
1 K), masked arrays (the mask would be dropped) and long double (it would be narrowed).

A single state given as Python numbers (T and P floats or integers, y a list or tuple of one
or two of them) takes a shorter way to the same C call, with ctypes buffers in place of
arrays: a loop over single states in a notebook stays cheap (bench/python_speed.py).
"""

from __future__ import annotations

import ctypes
import math
import operator
from typing import List, NamedTuple, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

from . import _data_set, _library

__all__ = [
    "molecular_weight", "heat_of_adsorption", "enthalpy", "heat_capacity", "loading",
    "loading_parameters", "mass_transfer", "viscosity", "check",
    "Enthalpy", "HeatCapacity", "Loading", "LoadingParameters", "MassTransfer", "Viscosity",
]

# The units of what the functions take and return, in one place. The model states none for
# the pressure, the loadings and the mass-transfer coefficients.
UNIT_NOT_STATED = "unit not stated"
UNITS = {
    "T": "K",
    "P": UNIT_NOT_STATED,
    "molecular_weight": "g/mol",
    "heat_of_adsorption": "kJ/mol",
    "enthalpy": "kJ/mol",
    "heat_capacity": "kJ/(mol K)",
    "loading": UNIT_NOT_STATED,
    "mass_transfer": UNIT_NOT_STATED,
    "viscosity": "Pa s",
}

# Where the viscosity's correlation is shown to be the liquid form.
VISCOSITY_CAVEAT = ("the correlation has the form used for liquids, not a gas viscosity: "
                    "-80 % to +1161 % against reference data for hydrogen and nitrogen "
                    "(docs/model.md, section Viscosity)")

Result = Union[np.ndarray, np.float64]


# The named tuples of the results with their derivatives. Made by call rather than by class
# statement so that their fields' types are the types themselves, not names to look up later
# (which help() shows as ForwardRef).
Enthalpy = NamedTuple("Enthalpy", [("h", Result), ("dh_dT", Result)])
Enthalpy.__doc__ = "Molar enthalpy h, kJ/mol, and its temperature derivative dh_dT, kJ/(mol K)."

HeatCapacity = NamedTuple("HeatCapacity", [("cp", Result), ("dcp_dT", Result)])
HeatCapacity.__doc__ = ("Molar heat capacity cp, kJ/(mol K), and its temperature derivative "
                        "dcp_dT, kJ/(mol K^2).")

Loading = NamedTuple("Loading", [("q", Result), ("dq_dT", Result), ("dq_dP", Result), ("dq_dy", Result)])
Loading.__doc__ = """Equilibrium loadings q (..., count) and their derivatives (unit not stated by the model).

dq_dT (..., count) per K, dq_dP (..., count) per unit of pressure, and dq_dy
(..., count, count) with dq_dy[..., j, k] the derivative of q[..., j] by y[..., k].
"""

LoadingParameters = NamedTuple("LoadingParameters", [("q", np.ndarray), ("dq_dISOA", np.ndarray),
                                                     ("dq_dISOB", np.ndarray), ("dq_dISOHEAT", np.ndarray)])
LoadingParameters.__doc__ = """The loadings and their derivatives by the isotherm's parameters (loading_parameters)."""
MassTransfer = NamedTuple("MassTransfer", [("k", Result), ("dk_dP", Result)])
MassTransfer.__doc__ = ("Mass-transfer coefficients k (..., count) and their pressure derivative "
                        "dk_dP (unit not stated by the model).")

Viscosity = NamedTuple("Viscosity", [("mu", Result), ("dmu_dT", Result), ("dmu_dy", Result)])
Viscosity.__doc__ = ("Mixture viscosity mu, Pa s, dmu_dT, Pa s/K, and dmu_dy (..., count), Pa s per "
                     "unit of y[..., k]; the correlation has the form used for liquids, not a gas "
                     "viscosity (docs/model.md, section Viscosity).")


# numpy kinds that convert to float64 by numpy's rules without losing what they mean:
# booleans, signed and unsigned integers, real floating point.
_NUMERIC_KINDS = "biuf"
_KIND_NAMES = {"c": "complex numbers", "U": "strings", "S": "bytes", "O": "Python objects",
               "M": "dates", "m": "time spans", "V": "records"}


def _array(name: str, value: npt.ArrayLike) -> np.ndarray:
    """`value` as a numpy array of real numbers (not yet float64), or ValueError."""
    if isinstance(value, np.ma.MaskedArray):
        raise ValueError(f"{name} is a masked array, whose mask would be ignored: pass "
                         f"{name}.compressed() or {name}.filled(value) instead")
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
    if a.dtype.kind == "b":
        raise ValueError(f"{name} holds booleans, which would be taken as 0 and 1: give numbers")
    if a.dtype.kind == "f" and a.dtype.itemsize > 8:
        raise ValueError(f"{name} is {a.dtype} (long double), which the library would narrow to "
                         f"float64: convert it first, np.asarray({name}, np.float64), if that is meant")
    return a


def _flag(derivatives: object) -> bool:
    if derivatives is True or derivatives is False:
        return derivatives
    if isinstance(derivatives, np.bool_):
        return bool(derivatives)
    raise ValueError(f"derivatives is True or False, not {derivatives!r}")


# The short way for one state of Python numbers: ctypes buffers instead of numpy arrays.
_One = ctypes.c_double * 1
_Pair = ctypes.c_double * 2
# Output buffers of 1, 2 or 4 doubles, by length; numpy reads them in place.
_DOUBLES = {1: _One, 2: _Pair, 4: ctypes.c_double * 4}
# (and of any count of components, for the data sets of more than two)
for _n in range(3, 17):
    _DOUBLES.setdefault(_n, ctypes.c_double * _n)
_EXACT = 2.0 ** 53


def _number(x: object) -> Optional[float]:
    """x as a float if it is a plain Python (or numpy float64) number numpy would take exactly."""
    t = type(x)
    if t is float or t is np.float64:
        return x  # type: ignore[return-value]
    if t is int and -_EXACT <= x <= _EXACT:  # type: ignore[operator]
        return float(x)  # type: ignore[arg-type]
    return None


def _fractions(y: object) -> Optional[Tuple[ctypes.Array, int]]:
    """y as a ctypes buffer and its count, if it is a list or tuple of one or two numbers."""
    t = type(y)
    if t is not list and t is not tuple:
        return None
    n = len(y)  # type: ignore[arg-type]
    if n == 2:
        a, b = y  # type: ignore[misc]
        a, b = _number(a), _number(b)
        if a is None or b is None:
            return None
        return _Pair(a, b), 2
    if n == 1:
        a = _number(y[0])  # type: ignore[index]
        return None if a is None else (_Pair(a, 0.0), 1)
    return None


def _values(buffer: ctypes.Array) -> np.ndarray:
    return np.frombuffer(buffer)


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
        _refused(name, status)


def _refused(name: str, status: int) -> None:
    # The arguments were checked above: a refusal here is the library's, not the caller's.
    raise RuntimeError(f"kelmora_{name}: {_library.library().error_message(status)} (status {status})")


def _lib() -> "_library.Library":
    return _library._current or _library.library()


def _result(a: np.ndarray) -> Result:
    return a[()] if a.ndim == 0 else a


def _one_state(y: npt.ArrayLike, data_set: Optional[_data_set.DataSet],
               *numbers: Optional[float]) -> Tuple[Optional[Tuple[ctypes.Array, int]], object, int]:
    """One state's fractions and count for the call through ctypes buffers (None unless every
    number is a plain Python number and y a short sequence of them within the data set's
    count), the data set's handle and its count."""
    fast = None if any(n is None for n in numbers) else _fractions(y)
    ds, limit = _data_set.handle(data_set)
    if fast is not None and fast[1] > limit:
        fast = None
    return fast, ds, limit


def molecular_weight(y: npt.ArrayLike, data_set: Optional[_data_set.DataSet] = None) -> Result:
    """Mean molecular weight of the mixture, g/mol: sum over j of y[..., j] MOLWT(j).

    y: mole fractions, the components (the data set's first ones; by default 1 hydrogen,
    2 nitrogen) on the last axis; not normalised. data_set: a kelmora.DataSet, None for the
    built-in one. Returns an array of shape y.shape[:-1].
    """
    fast, ds, limit = _one_state(y, data_set)
    if fast is not None:
        mw1 = _One()
        status = _lib().molecular_weight(ds, 1, fast[1], fast[0], mw1)
        if status:
            _refused("molecular_weight", status)
        return np.float64(mw1[0])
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
             data_set: Optional[_data_set.DataSet]) -> Tuple[Result, Optional[Result]]:
    t = _number(T)
    fast, ds, limit = _one_state(y, data_set, t)
    if fast is not None:
        value1, slope1 = _One(), (_One() if derivatives else None)
        status = getattr(_lib(), function_name)(ds, 1, fast[1], _One(t), fast[0], value1, slope1)
        if status:
            _refused(function_name, status)
        return np.float64(value1[0]), None if slope1 is None else np.float64(slope1[0])
    (tb,), yb, shape, count = _gas_states(limit, y, ("T", T))
    value = np.empty(shape)
    slope = np.empty(shape) if derivatives else None
    function = getattr(_library.library(), function_name)
    _call(function, function_name, ds, value.size, count, _address(tb), _address(yb), _address(value),
          _address(slope))
    return _result(value), None if slope is None else _result(slope)


def enthalpy(T: npt.ArrayLike, y: npt.ArrayLike, derivatives: bool = False,
             data_set: Optional[_data_set.DataSet] = None) -> Union[Result, Enthalpy]:
    """Molar enthalpy of the mixture relative to 273.1499938964844 K, kJ/mol.

    h = cp(T) (T - 273.1499938964844), cp the mixture's heat capacity at T (not its integral).
    T: temperature, K; y: mole fractions, components on the last axis (length 1 to the data set's count); T
    broadcasts against y[..., 0]. Returns h with the broadcast shape, or with
    derivatives=True an Enthalpy(h, dh_dT), dh_dT in kJ/(mol K).
    """
    d = _flag(derivatives)
    h, dh_dT = _thermal("enthalpy", T, y, d, data_set)
    return Enthalpy(h, dh_dT) if d else h


def heat_capacity(T: npt.ArrayLike, y: npt.ArrayLike, derivatives: bool = False,
                  data_set: Optional[_data_set.DataSet] = None) -> Union[Result, HeatCapacity]:
    """Molar heat capacity of the mixture, kJ/(mol K): sum over j of y[..., j] cp_j(T).

    cp_j is the component's cubic polynomial in T. T: temperature, K; y: mole fractions,
    components on the last axis (length 1 to the data set's count); T broadcasts against y[..., 0]. Returns cp
    with the broadcast shape, or with derivatives=True a HeatCapacity(cp, dcp_dT), dcp_dT in
    kJ/(mol K^2).
    """
    d = _flag(derivatives)
    cp, dcp_dT = _thermal("heat_capacity", T, y, d, data_set)
    return HeatCapacity(cp, dcp_dT) if d else cp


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
    if derivatives is not False and derivatives is not True:
        derivatives = _flag(derivatives)
    t, p = _number(T), _number(P)
    fast, ds, limit = _one_state(y, data_set, t, p)
    if fast is not None:
        ys, c = fast
        out = _DOUBLES[c]
        q1 = out()
        if derivatives:
            dT1, dP1, dy1 = out(), out(), _DOUBLES[c * c]()
            status = _lib().loading(ds, 1, c, _One(t), _One(p), ys, q1, dT1, dP1, dy1)
            if status:
                _refused("loading", status)
            return Loading(_values(q1), _values(dT1), _values(dP1), _values(dy1).reshape(c, c))
        status = _lib().loading(ds, 1, c, _One(t), _One(p), ys, q1, None, None, None)
        if status:
            _refused("loading", status)
        return _values(q1)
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


def loading_parameters(T: npt.ArrayLike, P: npt.ArrayLike, y: npt.ArrayLike,
                       data_set: Optional[_data_set.DataSet] = None) -> LoadingParameters:
    """The loadings with their derivatives by the isotherm's parameters, for fitting them.

    T, P and y as for loading(). Returns LoadingParameters(q, dq_dISOA, dq_dISOB, dq_dISOHEAT):
    q of shape (..., count), the same values as loading() gives; each derivative of shape
    (..., count, count), with [..., j, k] the derivative of q_j by the parameter of component k
    (per unit of ISOA, of ISOB, and per J/mol of ISOHEAT; dq_dISOA is zero for k != j).
    """
    ds, limit = _data_set.handle(data_set)
    (tb, pb), yb, shape, count = _gas_states(limit, y, ("T", T), ("P", P))
    q = np.empty(shape + (count,))
    d = [np.empty(shape + (count, count)) for _ in range(3)]
    _call(_library.library().loading_parameters, "loading_parameters", ds, math.prod(shape), count,
          _address(tb), _address(pb), _address(yb), _address(q), *(_address(x) for x in d))
    return LoadingParameters(q, *d)


def mass_transfer(P: npt.ArrayLike, count: int = _ALL, derivatives: bool = False,
                  data_set: Optional[_data_set.DataSet] = None) -> Union[np.ndarray, MassTransfer]:
    """Mass-transfer coefficient of each component: (MTCK(j) / P) 720.

    P: pressure (the model states no unit for it or for the coefficients); count: 1 to the data
    set's count (default: all of its components); data_set: a kelmora.DataSet or None.
    Returns k of shape P.shape + (count,), or with derivatives=True a MassTransfer(k, dk_dP)
    of the same shapes. P = +0 gives +inf, P = -0 gives -inf.
    """
    ds, limit = _data_set.handle(data_set)
    c = _count(limit if count is _ALL else count, limit)
    derivatives = _flag(derivatives)
    p1 = _number(P)
    if p1 is not None:
        k1, dk1 = _DOUBLES[c](), (_DOUBLES[c]() if derivatives else None)
        status = _lib().mass_transfer(ds, 1, c, _One(p1), k1, dk1)
        if status:
            _refused("mass_transfer", status)
        return MassTransfer(_values(k1), _values(dk1)) if dk1 is not None else _values(k1)
    p = _array("P", P)
    pb = _buffer(p, p.shape)
    k = np.empty(p.shape + (c,))
    dk_dP = np.empty(p.shape + (c,)) if derivatives else None
    _call(_library.library().mass_transfer, "mass_transfer", ds, pb.size, c, _address(pb),
          _address(k), _address(dk_dP))
    return MassTransfer(k, dk_dP) if derivatives else k


def viscosity(T: npt.ArrayLike, y: npt.ArrayLike, derivatives: bool = False,
              data_set: Optional[_data_set.DataSet] = None) -> Union[Result, Viscosity]:
    """Viscosity of the mixture, Pa s: 0.001 sum over j of y_j 10^(VISA(j) (1/T - 1/VISB(j))).

    Caveat: the correlation has the form used for liquids, not a gas viscosity; its values
    fall with temperature where a gas's rise, -80 % to +1161 % against reference data for
    hydrogen and nitrogen (docs/model.md, section Viscosity, in kelmora's sources). A host
    that needs a gas viscosity must take it from elsewhere.

    T: temperature, K; y: mole fractions, components on the last axis (length 1 to the data set's count); T
    broadcasts against y[..., 0]. Returns mu with the broadcast shape, or with
    derivatives=True a Viscosity(mu, dmu_dT, dmu_dy): dmu_dT in Pa s/K with the broadcast
    shape, dmu_dy in Pa s of shape (..., count), dmu_dy[..., k] the derivative by y_k.
    """
    if derivatives is not False and derivatives is not True:
        derivatives = _flag(derivatives)
    t = _number(T)
    fast, ds, limit = _one_state(y, data_set, t)
    if fast is not None:
        ys, c = fast
        mu1 = _One()
        if derivatives:
            dT1, dy1 = _One(), _DOUBLES[c]()
            status = _lib().viscosity(ds, 1, c, _One(t), ys, mu1, dT1, dy1)
            if status:
                _refused("viscosity", status)
            return Viscosity(np.float64(mu1[0]), np.float64(dT1[0]), _values(dy1))
        status = _lib().viscosity(ds, 1, c, _One(t), ys, mu1, None, None)
        if status:
            _refused("viscosity", status)
        return np.float64(mu1[0])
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


# How far the mole fractions of a state may sum from 1 before check() names it: a few
# roundings of the sum of two fractions given to 16 digits.
SUM_TOLERANCE = 1e-12


def check(T: Optional[npt.ArrayLike], P: Optional[npt.ArrayLike],
          y: Optional[npt.ArrayLike], data_set: Optional[_data_set.DataSet] = None) -> List[str]:
    """Names each state outside the model's physical domain, one line per state; [] if none.

    A state is named when T <= 0 (K), P < 0, a mole fraction lies outside [0, 1], or the
    fractions do not sum to 1 (within SUM_TOLERANCE). NaN counts as outside. T, P and y
    broadcast as in the property functions; any of them may be None, and is then not
    checked. Nothing is computed or changed: the property functions give the library's
    values for these states all the same (NaN, infinities or numbers of no physical meaning).
    """
    named = [(name, _array(name, v)) for name, v in (("T", T), ("P", P)) if v is not None]
    shapes = [(name, a.shape) for name, a in named]
    if y is not None:
        a, count = _composition(y, _data_set.handle(data_set)[1])
        yb = np.asarray(a, dtype=np.float64)
        shapes.append(("y[..., 0]", a.shape[:-1]))
    shape = _shape(*shapes) if shapes else ()
    size = math.prod(shape)
    problems: List[List[str]] = [[] for _ in range(size)]

    def note(bad: np.ndarray, text) -> None:
        for i in np.flatnonzero(bad):
            problems[i].append(text(i))

    flat = {name: np.broadcast_to(np.asarray(a, dtype=np.float64), shape).reshape(-1)
            for name, a in named}
    if "T" in flat:
        t = flat["T"]
        note(~(t > 0), lambda i: f"T = {float(t[i])!r} K is not above 0")
    if "P" in flat:
        p = flat["P"]
        note(~(p >= 0), lambda i: f"P = {float(p[i])!r} is negative")
    if y is not None:
        ys = np.broadcast_to(yb, shape + (count,)).reshape(size, count)
        outside = ~((ys >= 0) & (ys <= 1))
        for j in range(count):
            note(outside[:, j], lambda i, j=j: f"y{j + 1} = {float(ys[i, j])!r} is outside [0, 1]")
        sums = ys.sum(axis=1)
        note(~(np.abs(sums - 1.0) <= SUM_TOLERANCE),
             lambda i: f"the mole fractions sum to {float(sums[i])!r}, not 1")
    lines = []
    for i, found in enumerate(problems):
        if found:
            where = ("the state" if shape == () else
                     f"state {tuple(int(k) for k in np.unravel_index(i, shape))}")
            lines.append(f"{where}: " + "; ".join(found))
    return lines
