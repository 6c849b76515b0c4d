"""Fitting the isotherm's parameters of a data set to measured loadings (needs SciPy).

The extended Langmuir isotherm of kelmora,

    q_j = ISOA(j) e_j P y_j / (1 + sum over k of ISOB(k) e_k P y_k),
    e_j = exp(ISOHEAT(j)/RGAS (1/T - 1/TREFISO)),

is fitted by weighted least squares (scipy.optimize.least_squares, trust-region reflective) with
the loadings and their analytic derivatives by ISOA, ISOB and ISOHEAT from the library itself
(kelmora.loading_parameters), so the fitted curve is the one a library built with the written data
set computes. Nothing has to be given as a start: the starting values come from the data, from the
linear form P y_j / q_j = 1/K_j + sum over k of (b_k / K_j) P y_k at each temperature and a line
through ln K_j against 1/T - 1/TREFISO. The parameters are scaled by the data (a loading and a
pressure of the measurements, the spread of 1/T), so a fit takes the same steps whatever the unit
of the pressure. ISOA and ISOB stay at or above 0; any parameter may be held (fixed).

Without a weight or sigma column every loading counts relative to itself (its sigma is the measured
value; a measured zero takes a thousandth of the component's largest loading), which suits errors
that are a share of the value. A weight w counts a point as sigma = 1/sqrt(w).

    fit(measurements, data_set, components=None, fixed=None) -> Fit
    python -m kelmora.fit MEASUREMENTS.csv --data-set BASE.toml --out FITTED.toml
        [--components nitrogen,...] [--fix nitrogen.ISOB[=VALUE]] [--plot FIT.png]

The measurements file: see kelmora._measurements (component,T,P,q for pure-component isotherms, or
T,P,y_<name>...,q_<name>... for mixtures, with an optional weight or sigma column).
"""

from __future__ import annotations

import argparse
import math
import os
import re
import sys
import tempfile
from typing import Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np

try:
    from scipy import optimize, stats
except ImportError:  # the fit says so when it is asked for, in one line
    optimize = stats = None
NEEDS_SCIPY = "kelmora.fit needs SciPy (Debian: python3-scipy; pip: kelmora[fit])"

from . import _data_set
from ._measurements import MeasurementError, Measurements, parse_measurements, read_measurements
from ._properties import loading, loading_parameters

__all__ = ["KEYS", "Fit", "FitError", "MeasurementError", "Measurements", "Parameter", "fit", "main",
           "parse_measurements", "read_measurements", "start_values"]

KEYS = ("ISOA", "ISOB", "ISOHEAT")
# Temperatures closer than this (K) are one isotherm's.
TEMPERATURE_TOLERANCE = 0.5
# A direction of the parameters along which the Jacobian's singular value is below this share of
# the largest is taken as not determined by the data.
RANK_TOLERANCE = 1e-8


class FitError(ValueError):
    """A fit that cannot be made as asked; the message is one line."""


class Parameter:
    """One parameter of one component: its value, and for a fitted one its standard error and
    95 % interval (low, high; ISOA's and ISOB's clipped at 0). A held one has fixed True and NaN
    for the rest."""

    def __init__(self, component: str, key: str, value: float, fixed: bool) -> None:
        self.component, self.key, self.value, self.fixed = component, key, value, fixed
        self.standard_error = self.low = self.high = math.nan

    @property
    def name(self) -> str:
        return f"{self.component}.{self.key}"

    def __repr__(self) -> str:
        state = "fixed" if self.fixed else f"+- {self.standard_error:.3g}"
        return f"Parameter({self.name} = {self.value!r} {state})"


class Fit:
    """The result of a fit.

    parameters: every parameter of the fitted components (held ones with fixed True); free: the
    fitted ones, in the order of correlation (their correlation matrix). fitted: the library's
    loadings at the measured states with the fitted values, shape (n, count); used: (n, count),
    the measured loadings of the fitted components, which the fit minimises over; residuals: the
    weighted residuals (fitted - measured)/sigma of those, in the file's order;
    relative: (fitted - measured)/measured (NaN where the measured loading is 0); rms_relative: the
    RMS of those; points: the number of those loadings. undetermined: statements of what the
    data cannot determine (a fit with any is not to be used: hold those parameters); notes: other
    statements. data_set: a DataSet read from the written text (text()), so the values are those of
    the file. evaluations: the model evaluations the optimiser made.
    """

    def __init__(self) -> None:
        self.parameters: List[Parameter] = []
        self.correlation = np.zeros((0, 0))
        self.undetermined: List[str] = []
        self.notes: List[str] = []

    @property
    def free(self) -> List[Parameter]:
        return [p for p in self.parameters if not p.fixed]

    def value(self, name: str) -> float:
        """The value of "component.KEY"."""
        for p in self.parameters:
            if p.name == name:
                return p.value
        raise KeyError(name)

    def table(self) -> str:
        """The parameter table, the residual and the number of points, as the command prints it
        (values to 10 digits; the written file and `parameters` hold every digit)."""
        m = self.measurements
        width = max([len("parameter")] + [len(p.name) for p in self.parameters])
        out = [f"kelmora.fit: {self.points} points from {os.path.basename(m.path)}, "
               f"{len(self.free)} parameters fitted",
               f"{'parameter':<{width}}  {'value':<17}  {'standard error':<14}  95 % interval"]
        for p in self.parameters:
            if p.fixed:
                out.append(f"{p.name:<{width}}  {p.value:<17.10g}  held")
            else:
                interval = f"[{p.low:.6g}, {p.high:.6g}]" if math.isfinite(p.standard_error) else "-"
                out.append(f"{p.name:<{width}}  {p.value:<17.10g}  {p.standard_error:<14.3g}  {interval}")
        out.append(f"RMS relative residual: {self.rms_relative:.3g}")
        pairs = [f"{a.name}/{b.name} {self.correlation[i, j]:+.3f}"
                 for i, a in enumerate(self.free) for j, b in enumerate(self.free)
                 if j > i and abs(self.correlation[i, j]) >= 0.5]
        if pairs:
            out.append("correlations of 0.5 or more in magnitude: " + "; ".join(pairs))
        out.extend(self.notes)
        out.extend(self.undetermined)
        return "\n".join(out)

    def text(self) -> str:
        """The written data set: the base file with the fitted values and a source line."""
        return self._text

    def write(self, path: Union[str, "os.PathLike[str]"]) -> None:
        """Writes text() to `path` (whole, or not at all)."""
        _write_whole(os.fspath(path), self._text.encode("ascii"))


def fit(measurements: Union[Measurements, str, "os.PathLike[str]"],
        data_set: Union[_data_set.DataSet, str, "os.PathLike[str]"],
        components: Optional[Sequence[str]] = None,
        fixed: Union[Mapping[str, Optional[float]], Iterable[str], None] = None) -> Fit:
    """Fits ISOA, ISOB and ISOHEAT of `components` (default: every component with measured
    loadings) of `data_set` (a DataSet read from a file or parsed, or a file's path) to
    `measurements` (Measurements, or a CSV file's path). `fixed` holds parameters: names
    "component.KEY" (held at the data set's value) or "component.KEY=VALUE", or a mapping of names
    to a value or None. Raises MeasurementError or FitError (one line) for what cannot be fitted."""
    if optimize is None:
        raise FitError(NEEDS_SCIPY)
    base = data_set if isinstance(data_set, _data_set.DataSet) else _data_set.DataSet.read(data_set)
    if base._text is None:
        raise FitError("the built-in data set has no file to write the fitted values into; "
                       "give its file (data/hydrogen-nitrogen.toml in kelmora's sources)")
    names = base.components
    m = measurements if isinstance(measurements, Measurements) else read_measurements(measurements, names)
    if m.components != names:
        raise FitError(f"the measurements are for the components {', '.join(m.components)}, "
                       f"the data set has {', '.join(names)}")
    base_text = base._text.decode("ascii")
    work = _data_set.DataSet.parse(base_text)
    held = _held(fixed, names)
    for (j, key), value in held.items():
        if value is not None:
            work.set(key, value, j)

    measured = m.measured
    present = [j for j in range(len(names)) if measured[:, j].any()]
    if components is None:
        chosen = present
    else:
        chosen = []
        for c in components:
            if c not in names:
                raise FitError(f"no component {c!r} in the data set ({', '.join(names)})")
            if names.index(c) not in present:
                raise FitError(f"{os.path.basename(m.path)} has no measured loadings of {c}")
            chosen.append(names.index(c))
    if not chosen:
        raise FitError("no component to fit")
    chosen.sort()
    for j in chosen:
        if not (m.q[measured[:, j], j] > 0).any():
            raise FitError(f"{m.path}: every measured loading of {names[j]} is 0: nothing to fit it to")

    starts = start_values(m, work)
    free: List[Tuple[int, str]] = [(j, k) for j in chosen for k in KEYS if (j, k) not in held]
    if not free:
        raise FitError("every parameter of the fitted components is held")
    # The residuals are the fitted components' loadings (another component's, at its held
    # values, would only add a constant to the sum and to the residuals' variance).
    used = measured & np.isin(np.arange(len(names)), chosen)[None, :]
    s_idx, j_idx = np.nonzero(used)
    points = len(s_idx)
    if points < len(free):
        raise FitError(f"{m.path}: {points} measured loadings for {len(free)} parameters; "
                       f"a fit needs at least as many loadings as parameters")
    sigma = _sigma(m)[s_idx, j_idx]
    q_measured = m.q[s_idx, j_idx]
    scale = np.array([_scale(m, work, starts, j, k) for j, k in free])
    # (A component whose loadings give no start, all zero say, starts from the base's values.)
    x0 = np.array([starts.get((j, k), work.get(k, j)) for j, k in free]) / scale
    lower = np.array([0.0 if k != "ISOHEAT" else -np.inf for _, k in free])
    x0 = np.maximum(x0, lower)

    cache: Dict[bytes, tuple] = {}

    def model(x: np.ndarray):
        key = x.tobytes()
        if key not in cache:
            cache.clear()
            for (j, k), v in zip(free, x * scale):
                work.set(k, float(v), j)
            cache[key] = loading_parameters(m.T, m.P, m.y, data_set=work)
        return cache[key]

    def residuals(x: np.ndarray) -> np.ndarray:
        return (model(x).q[s_idx, j_idx] - q_measured) / sigma

    def jacobian(x: np.ndarray) -> np.ndarray:
        r = model(x)
        by_key = {"ISOA": r.dq_dISOA, "ISOB": r.dq_dISOB, "ISOHEAT": r.dq_dISOHEAT}
        columns = [by_key[k][s_idx, j_idx, j] * s for (j, k), s in zip(free, scale)]
        return np.stack(columns, axis=1) / sigma[:, None]

    solution = optimize.least_squares(residuals, x0, jac=jacobian, bounds=(lower, np.inf), method="trf",
                                      x_scale=1.0, ftol=1e-15, xtol=1e-15, gtol=1e-15, max_nfev=2000)
    values = solution.x * scale
    for (j, k), v in zip(free, values):
        work.set(k, float(v), j)

    result = Fit()
    result.measurements = m
    result.used = used
    result.points = points
    result.evaluations = int(solution.nfev)
    held_names = {(j, k) for (j, k) in held}
    for j in chosen:
        for k in KEYS:
            result.parameters.append(Parameter(names[j], k, work.get(k, j), (j, k) in held_names))

    # The written text, and the data set read back from it: the values are the file's.
    source = _source(result, [f"{names[j]}.{k}" for j, k in free], m.path)
    written = {(j, k): work.get(k, j) for j in chosen for k in KEYS}
    written.update({(j, k): v for (j, k), v in held.items() if v is not None})
    result._text = _rewrite(base_text, written, source, work)
    result.data_set = _data_set.DataSet.parse(result._text)
    final = loading_parameters(m.T, m.P, m.y, data_set=result.data_set)
    result.fitted = final.q
    result.residuals = (final.q[s_idx, j_idx] - q_measured) / sigma
    with np.errstate(divide="ignore", invalid="ignore"):
        relative = np.where(q_measured != 0.0, (final.q[s_idx, j_idx] - q_measured) / q_measured, np.nan)
    result.relative = relative
    finite = relative[np.isfinite(relative)]
    result.rms_relative = float(np.sqrt(np.mean(finite ** 2))) if finite.size else math.nan
    if not solution.success:
        result.notes.append(f"the optimiser stopped without converging: {solution.message}")

    _uncertainty(result, free, names, jacobian(solution.x), scale, m)
    return result


def start_values(m: Measurements, ds: _data_set.DataSet) -> Dict[Tuple[int, str], float]:
    """Starting values of ISOA, ISOB and ISOHEAT of every component with measured loadings, from
    the data alone: at each temperature, P y_j / q_j = 1/K_j + sum over k of (b_k/K_j) P y_k by
    linear least squares (K_j = ISOA(j) e_j, b_k = ISOB(k) e_k); then ln K_j against
    c = 1/T - 1/TREFISO gives ISOA(j) and ISOHEAT(j)/RGAS, and each b_k/e_k an ISOB(k) (their
    median, 0 if none is positive). With one temperature ISOHEAT starts at the data set's value."""
    rgas, recip = ds.get("RGAS"), ds.get("RECIP_TREFISO")
    count = len(m.components)
    starts: Dict[Tuple[int, str], float] = {}
    b_estimates: Dict[int, List[Tuple[float, float]]] = {k: [] for k in range(count)}  # (c, b_k)
    for j in range(count):
        use = _informative(m, j) & (m.q[:, j] > 0)
        if not use.any():
            continue
        ks: List[Tuple[float, float]] = []  # (c, K_j)
        for group in _temperature_groups(m.T[use]):
            rows = np.nonzero(use)[0][group]
            T = float(np.mean(m.T[rows]))
            c = 1.0 / T - recip
            pressures = m.P[rows][:, None] * m.y[rows]
            z = m.P[rows] * m.y[rows, j] / m.q[rows, j]
            varying = [k for k in range(count) if np.ptp(pressures[:, k]) > 0]
            K, b = _linear_langmuir(z, pressures, varying, m.q[rows, j], m.P[rows] * m.y[rows, j])
            ks.append((c, K))
            for k, bk in b.items():
                b_estimates[k].append((c, bk))
        cs = np.array([c for c, _ in ks])
        lnk = np.log([K for _, K in ks])
        if len(ks) >= 2 and np.ptp(cs) > 0:
            slope, intercept = np.polyfit(cs, lnk, 1)
            starts[(j, "ISOHEAT")] = float(slope * rgas)
            starts[(j, "ISOA")] = float(math.exp(intercept))
        else:
            heat = ds.get("ISOHEAT", j)
            starts[(j, "ISOHEAT")] = heat
            starts[(j, "ISOA")] = float(np.mean(np.exp(lnk - heat / rgas * cs)))
    for j in range(count):
        if (j, "ISOHEAT") not in starts:
            continue
        r = starts[(j, "ISOHEAT")] / rgas
        values = [b / math.exp(r * c) for c, b in b_estimates[j] if b > 0]
        starts[(j, "ISOB")] = float(np.median(values)) if values else 0.0
    return starts


def _linear_langmuir(z: np.ndarray, pressures: np.ndarray, varying: List[int], q: np.ndarray,
                     own: np.ndarray) -> Tuple[float, Dict[int, float]]:
    """K_j and the b_k of one temperature's points from z = P y_j / q_j (see start_values); a
    line through the origin q = K P y_j where the linear form gives no positive K."""
    if len(z) > len(varying) + 1:
        design = np.column_stack([np.ones(len(z))] + [pressures[:, k] for k in varying])
        coefficients = np.linalg.lstsq(design, z, rcond=None)[0]
        if coefficients[0] > 0:
            K = 1.0 / coefficients[0]
            return K, {k: c * K for k, c in zip(varying, coefficients[1:])}
    return float(np.sum(q * own) / np.sum(own * own)), {}


def _informative(m: Measurements, j: int) -> np.ndarray:
    """The states whose measured loading of component j says something of its parameters
    (P > 0 and y_j > 0: elsewhere the loading is 0 whatever they are)."""
    return m.measured[:, j] & (m.P > 0) & (m.y[:, j] > 0)


def _temperature_groups(T: np.ndarray) -> List[np.ndarray]:
    """Indices of T in groups of one isotherm's temperature (within TEMPERATURE_TOLERANCE)."""
    order = np.argsort(T, kind="stable")
    groups: List[List[int]] = []
    first = None
    for i in order:
        if first is None or T[i] - first > TEMPERATURE_TOLERANCE:
            groups.append([])
            first = T[i]
        groups[-1].append(int(i))
    return [np.array(g) for g in groups]


def _sigma(m: Measurements) -> np.ndarray:
    """Each measured loading's sigma: the file's, else the loading itself (a thousandth of the
    component's largest where it is zero)."""
    if m.sigma is not None:
        return m.sigma
    q = m.q
    largest = np.nanmax(np.where(m.measured, q, np.nan), axis=0, initial=0.0)
    floor = np.where(largest > 0, 1e-3 * largest, 1.0)
    return np.where(q > 0, q, floor[None, :])


def _scale(m: Measurements, ds: _data_set.DataSet, starts: Dict[Tuple[int, str], float], j: int,
           key: str) -> float:
    """The unit of a parameter in the optimiser's variables: from the measurements of component j,
    so that the scaled problem does not depend on the unit of the pressure or the loading."""
    use = _informative(m, j)
    if not use.any():
        use = m.measured[:, j]
    partial = m.P[use] * m.y[use, j]
    p_ref = float(np.median(partial[partial > 0])) if (partial > 0).any() else 1.0
    if key == "ISOB":
        return 1.0 / p_ref
    if key == "ISOA":
        a = starts.get((j, "ISOA"), 0.0)
        if a > 0 and math.isfinite(a):
            return a
        q = m.q[use, j]
        q_ref = float(np.median(q[q > 0])) if (q > 0).any() else 1.0
        return q_ref / p_ref
    c = np.abs(1.0 / m.T[use] - ds.get("RECIP_TREFISO"))
    spread = float(np.max(c)) if c.size and np.max(c) > 0 else ds.get("RECIP_TREFISO")
    return ds.get("RGAS") / spread


def _uncertainty(result: Fit, free: List[Tuple[int, str]], names: List[str], J: np.ndarray,
                 scale: np.ndarray, m: Measurements) -> None:
    """Standard errors, 95 % intervals and correlations from the Jacobian at the optimum, and the
    statements of what the data cannot determine."""
    params = result.free
    for j, k in free:
        if k != "ISOHEAT":
            continue
        use = _informative(m, j)
        temperatures = _temperature_groups(m.T[use])
        if len(temperatures) < 2:
            at = f" ({m.T[use][0]:g} K)" if use.any() else ""
            result.undetermined.append(
                f"{names[j]}.ISOHEAT cannot be determined: the measurements of {names[j]} are at one "
                f"temperature{at}; measure at another temperature or hold it (--fix {names[j]}.ISOHEAT)")
    _, s, vt = np.linalg.svd(J, full_matrices=False)
    weak = [v for sv, v in zip(s, vt) if not sv > s[0] * RANK_TOLERANCE] if s.size and s[0] > 0 else list(vt)
    told = {text.split(" ")[0] for text in result.undetermined}
    for v in weak:
        involved = [params[i].name for i in np.nonzero(np.abs(v) >= 0.1 * np.max(np.abs(v)))[0]]
        if all(name in told for name in involved):
            continue
        told.update(involved)
        result.undetermined.append(
            f"{', '.join(involved)} cannot be determined from these measurements (the fit's Jacobian is "
            f"rank-deficient along them); hold {'it' if len(involved) == 1 else 'one of them'} (--fix)")
    dof = result.points - len(free)
    if result.undetermined:
        result.correlation = np.full((len(free), len(free)), np.nan)
        return
    if dof == 0:
        result.notes.append("as many measured loadings as parameters: no standard errors")
        result.correlation = np.full((len(free), len(free)), np.nan)
        return
    s2 = float(np.sum(result.residuals ** 2)) / dof
    cov = (vt.T / s ** 2) @ vt * s2
    cov = cov * np.outer(scale, scale)
    se = np.sqrt(np.diag(cov))
    t = float(stats.t.ppf(0.975, dof))
    for p, e in zip(params, se):
        p.standard_error = float(e)
        p.low, p.high = p.value - t * e, p.value + t * e
        if p.key != "ISOHEAT":
            p.low = max(p.low, 0.0)
    with np.errstate(divide="ignore", invalid="ignore"):
        result.correlation = cov / np.outer(se, se)


def _held(fixed: Union[Mapping[str, Optional[float]], Iterable[str], None],
          names: List[str]) -> Dict[Tuple[int, str], Optional[float]]:
    """{(component index, key): value or None (the data set's)} from the caller's names."""
    if fixed is None:
        return {}
    items: List[Tuple[str, Optional[float]]] = []
    if isinstance(fixed, Mapping):
        items = [(str(k), None if v is None else float(v)) for k, v in fixed.items()]
    else:
        for text in ([fixed] if isinstance(fixed, str) else fixed):
            for part in str(text).split(","):
                part = part.strip()
                if not part:
                    continue
                name, _, value = part.partition("=")
                if value.strip():
                    try:
                        number = float(value)
                    except ValueError:
                        raise FitError(f"--fix {part}: {value.strip()!r} is not a number") from None
                    items.append((name.strip(), number))
                else:
                    items.append((name.strip(), None))
    held: Dict[Tuple[int, str], Optional[float]] = {}
    for name, value in items:
        component, _, key = name.rpartition(".")
        if component not in names or key not in KEYS:
            raise FitError(f"cannot hold {name!r}: a parameter is COMPONENT.KEY with a component of the data set "
                           f"({', '.join(names)}) and a key of {', '.join(KEYS)}")
        if value is not None and (not math.isfinite(value) or (key != "ISOHEAT" and value < 0)):
            raise FitError(f"cannot hold {name} at {value!r}: " +
                           ("not a finite number" if not math.isfinite(value) else "it may not be negative"))
        held[(names.index(component), key)] = value
    return held


def _source(result: Fit, fitted: List[str], measurements_path: str) -> str:
    by_component: Dict[str, List[str]] = {}
    for name in fitted:
        component, _, key = name.rpartition(".")
        by_component.setdefault(component, []).append(key)
    what = "; ".join(f"{c} {', '.join(keys)}" for c, keys in by_component.items())
    return (f"Isotherm parameters ({what}) fitted by kelmora.fit to {os.path.basename(measurements_path)} "
            f"({result.points} measured loadings)")


_COMPONENT = re.compile(r"^\s*\[\[\s*component\s*\]\]")
_TABLE = re.compile(r"^\s*\[")
_VALUE = re.compile(r"^(\s*)(ISOA|ISOB|ISOHEAT)(\s*=\s*)(\{[^}]*\}|[^\s#]+)([ \t]*(?:#.*)?)$")
_TOP = re.compile(r"^\s*(name|description|source)\s*=")


def _rewrite(text: str, values: Dict[Tuple[int, str], float], source: str,
             expected: _data_set.DataSet) -> str:
    """The base file's text with the given values and a source line; checked by reading it back:
    every value must be exactly `expected`'s."""
    lines = text.splitlines(keepends=True)
    out: List[str] = []
    component = -1
    section = "top"
    replaced = set()
    source_line = f'source = "{_toml_string(source)}"\n'
    source_done = False
    # Where a file without a source line gets one: after its name or
    # description, else before its first table.
    insert_at = None
    i = 0
    while i < len(lines):
        line = lines[i]
        body = line.rstrip("\r\n")
        ending = line[len(body):] or "\n"
        if _TABLE.match(body) and section == "top" and insert_at is None:
            insert_at = len(out)
        if _COMPONENT.match(body):
            component += 1
            section = "component"
        elif _TABLE.match(body):
            section = "other"
        if section == "top":
            top = _TOP.match(body)
            if top and top.group(1) == "source":
                # A multi-line string ends at its closing quotes.
                rest = body.split("=", 1)[1].strip()
                quote = rest[:3]
                if quote in ('"""', "'''") and quote not in rest[3:]:
                    i += 1
                    while i < len(lines) and quote not in lines[i]:
                        i += 1
                out.append(source_line)
                source_done = True
                i += 1
                continue
            if top and top.group(1) in ("description", "name"):
                insert_at = len(out) + 1
        if section == "component":
            match = _VALUE.match(body)
            if match and (component, match.group(2)) in values:
                value = values[(component, match.group(2))]
                body = f"{match.group(1)}{match.group(2)}{match.group(3)}{value!r}{match.group(5)}"
                replaced.add((component, match.group(2)))
                line = body + ending
        out.append(line)
        i += 1
    if not source_done:
        out.insert(insert_at if insert_at is not None else 0, source_line)
    written = "".join(out)
    _check_written(written, values, replaced, expected)
    return written


def _check_written(written: str, values: Dict[Tuple[int, str], float], replaced: set,
                   expected: _data_set.DataSet) -> None:
    missing = [f"{expected.components[j]}.{k}" for (j, k) in values if (j, k) not in replaced]
    if missing:
        raise FitError(f"cannot write the fitted values into a copy of the data set file: no line "
                       f"'KEY = VALUE' for {', '.join(missing)} in its [[component]] tables")
    try:
        back = _data_set.DataSet.parse(written)
    except ValueError as exc:
        raise FitError(f"the fitted data set file does not read back: {exc}") from None
    if back.components != expected.components:
        raise FitError("the fitted data set file does not read back with the same components")
    for j in range(expected.count):
        for key in _data_set.COMPONENT_KEYS:
            a, b = back.get(key, j), expected.get(key, j)
            if np.float64(a).view(np.uint64) != np.float64(b).view(np.uint64):
                raise FitError(f"the fitted data set file reads {key} of {expected.components[j]} as {a!r}, "
                               f"not {b!r}")
    for key in _data_set.CONSTANT_KEYS:
        if np.float64(back.get(key)).view(np.uint64) != np.float64(expected.get(key)).view(np.uint64):
            raise FitError(f"the fitted data set file reads {key} differently")


def _toml_string(text: str) -> str:
    """`text` as the inside of a TOML basic string, ASCII only (the file format's rule)."""
    out = []
    for ch in text:
        if ch in ('"', "\\"):
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("?")
    return "".join(out)


def _write_whole(path: str, data: bytes) -> None:
    """Writes `data` to `path` through a temporary file beside it, so that a reader sees the old
    file or the new one, never a part."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(prefix=".kelmora-fit-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def plot(result: Fit) -> bytes:
    """A PNG of the fit: each fitted component's measured loadings and fitted isotherms at each
    temperature (for mixtures, fitted against measured), and the relative residuals."""
    from ._fit_plot import draw
    return draw(result)


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> None:  # one line, exit status 2
        raise FitError(f"{message} (python -m kelmora.fit --help)")


def _parser() -> argparse.ArgumentParser:
    p = _Parser(prog="python -m kelmora.fit",
                description="Fit the isotherm parameters ISOA, ISOB and ISOHEAT of a data set to measured "
                            "loadings and write the data set with the fitted values.")
    p.add_argument("measurements", help="CSV: component,T,P,q or T,P,y_<name>...,q_<name>... "
                                        "(optional weight or sigma column)")
    p.add_argument("--data-set", required=True, help="the base data set file (TOML)")
    p.add_argument("--out", help="the fitted data set file to write (the base with the fitted values)")
    p.add_argument("--components", help="the components to fit, by name, comma-separated "
                                        "(default: every component with measured loadings)")
    p.add_argument("--fix", action="append", default=[],
                   help="hold COMPONENT.KEY at the base's value, or COMPONENT.KEY=VALUE (repeatable)")
    p.add_argument("--plot", help="draw the measured and fitted isotherms and the residuals into this PNG")
    return p


def main(argv: Optional[Sequence[str]] = None) -> int:
    """The command: prints the parameter table; writes --out and --plot; 0, or 2 with one line on
    standard error for bad input or parameters the data cannot determine (then nothing is written)."""
    try:
        args = _parser().parse_args(argv)
        if args.plot:
            try:
                import matplotlib  # noqa: F401
            except ImportError:
                raise FitError("--plot needs matplotlib (Debian: python3-matplotlib)") from None
        try:
            base = _data_set.DataSet.read(args.data_set)
        except (ValueError, OSError) as exc:
            raise FitError(str(exc).splitlines()[0] if str(exc) else f"{args.data_set}: cannot be read") from None
        components = [c.strip() for c in args.components.split(",") if c.strip()] if args.components else None
        result = fit(args.measurements, base, components, args.fix)
        print(result.table())
        if result.undetermined:
            raise FitError("not written: " + result.undetermined[0] +
                           (f" (and {len(result.undetermined) - 1} more)" if len(result.undetermined) > 1 else ""))
        picture = plot(result) if args.plot else None
        if args.out:
            result.write(args.out)
            print(f"written: {args.out}")
        if picture is not None:
            _write_whole(args.plot, picture)
            print(f"drawn: {args.plot}")
        return 0
    except (FitError, MeasurementError) as exc:
        print(f"kelmora.fit: {exc}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
