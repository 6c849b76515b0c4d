"""Measured loadings for kelmora.fit, read from CSV and checked row by row.

Two layouts, one measurement a row, told apart by the header:

- pure-component isotherms: columns component,T,P,q (the component by its name in the data set);
- mixtures: columns T,P, then y_<name> and q_<name> for every component of the data set.

Either may add one column weight or sigma. Lines that start with '#' and empty lines are skipped.
A bad file raises MeasurementError with one line naming the file and the line.
"""

from __future__ import annotations

import csv
import math
import os
import re
from typing import List, Optional, Sequence, Union

import numpy as np

__all__ = ["MeasurementError", "Measurements", "read_measurements"]

# A plain decimal number: no NaN, no infinity, no digit separators, no decimal comma.
_NUMBER = re.compile(r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?")


class MeasurementError(ValueError):
    """A measurements file that cannot be used; the message is one line."""


class Measurements:
    """The states and measured loadings of one file, over the components of a data set.

    T, P: (n,); y: (n, count) mole fractions, count the data set's; q: (n, count) measured
    loadings, NaN where none was measured; sigma: (n, count) the standard deviation given for each
    measured loading (sigma column, or 1/sqrt(weight)), or None when the file gives neither;
    lines: (n,) the line of each state in the file. points is the number of measured loadings.
    """

    def __init__(self, path: str, components: Sequence[str], kind: str, T: np.ndarray, P: np.ndarray,
                 y: np.ndarray, q: np.ndarray, sigma: Optional[np.ndarray], lines: np.ndarray) -> None:
        self.path = path
        self.components = list(components)
        self.kind = kind
        self.T, self.P, self.y, self.q, self.sigma, self.lines = T, P, y, q, sigma, lines

    @property
    def measured(self) -> np.ndarray:
        return ~np.isnan(self.q)

    @property
    def points(self) -> int:
        return int(self.measured.sum())

    def with_pressure_scaled(self, factor: float) -> "Measurements":
        """The same measurements with every pressure multiplied by `factor` (a change of unit)."""
        return Measurements(self.path, self.components, self.kind, self.T, self.P * factor, self.y, self.q,
                            self.sigma, self.lines)


def read_measurements(path: Union[str, "os.PathLike[str]"], components: Sequence[str]) -> Measurements:
    """The measurements in the CSV file at `path`, for a data set of `components` (in order)."""
    name = os.fspath(path)
    try:
        with open(name, newline="", encoding="utf-8") as f:
            text = f.read()
    except UnicodeDecodeError:
        raise MeasurementError(f"{name}: not a text file (UTF-8)") from None
    except OSError as exc:
        raise MeasurementError(f"{name}: cannot be read: {exc.strerror or exc}") from None
    return parse_measurements(text, components, name)


def parse_measurements(text: str, components: Sequence[str], name: str = "<measurements>") -> Measurements:
    """The measurements in CSV `text` (see read_measurements); `name` is used in messages."""
    rows = [(line, cells) for line, cells in _rows(text, name)]
    if not rows:
        raise MeasurementError(f"{name}: no header line (component,T,P,q or T,P,y_<name>...,q_<name>...)")
    header_line, header = rows[0]
    columns = [c.strip() for c in header]
    where = f"{name} line {header_line}"
    for i, c in enumerate(columns):
        if not c:
            raise MeasurementError(f"{where}: column {i + 1} of the header has no name")
        if c in columns[:i]:
            raise MeasurementError(f"{where}: column {c!r} given twice")
    kind = "pure" if "component" in columns else "mixture"
    if kind == "pure":
        required = ["component", "T", "P", "q"]
    else:
        required = ["T", "P"] + [f"y_{c}" for c in components] + [f"q_{c}" for c in components]
    optional = ["weight", "sigma"]
    for c in required:
        if c not in columns:
            layout = ("component,T,P,q" if kind == "pure" else
                      "T,P then y_<name> and q_<name> for each of " + ", ".join(components))
            raise MeasurementError(f"{where}: missing column {c!r} (the columns are {layout})")
    for c in columns:
        if c not in required and c not in optional:
            if kind == "mixture" and (c.startswith("y_") or c.startswith("q_")):
                raise MeasurementError(f"{where}: column {c!r} names no component of the data set "
                                       f"({', '.join(components)})")
            raise MeasurementError(f"{where}: unknown column {c!r}")
    if "weight" in columns and "sigma" in columns:
        raise MeasurementError(f"{where}: give a weight or a sigma column, not both")
    spread = "weight" if "weight" in columns else "sigma" if "sigma" in columns else None
    index = {c: i for i, c in enumerate(columns)}
    count = len(components)

    T: List[float] = []
    P: List[float] = []
    Y: List[List[float]] = []
    Q: List[List[float]] = []
    S: List[List[float]] = []
    lines: List[int] = []
    for line, cells in rows[1:]:
        where = f"{name} line {line}"
        if len(cells) != len(columns):
            raise MeasurementError(f"{where}: {len(cells)} values for {len(columns)} columns")

        def number(column: str) -> float:
            cell = cells[index[column]].strip()
            if not _NUMBER.fullmatch(cell):
                raise MeasurementError(f"{where}: {column} is not a number: {cell!r}")
            value = float(cell)
            if not math.isfinite(value):
                raise MeasurementError(f"{where}: {column} is out of range: {cell!r}")
            return value

        t, p = number("T"), number("P")
        if t <= 0.0:
            raise MeasurementError(f"{where}: T is at or below 0 K: {t!r}")
        if p < 0.0:
            raise MeasurementError(f"{where}: P is negative: {p!r}")
        y = [0.0] * count
        q = [math.nan] * count
        if kind == "pure":
            component = cells[index["component"]].strip()
            if component not in components:
                raise MeasurementError(f"{where}: no component {component!r} in the data set "
                                       f"({', '.join(components)})")
            j = components.index(component)
            y[j] = 1.0
            q[j] = number("q")
            measured = [j]
        else:
            for j, c in enumerate(components):
                y[j] = number(f"y_{c}")
                if not 0.0 <= y[j] <= 1.0:
                    raise MeasurementError(f"{where}: y_{c} is not a mole fraction (0 to 1): {y[j]!r}")
                q[j] = number(f"q_{c}")
            measured = list(range(count))
        for j in measured:
            if q[j] < 0.0:
                column = "q" if kind == "pure" else f"q_{components[j]}"
                raise MeasurementError(f"{where}: {column} is a negative loading: {q[j]!r}")
        s = [math.nan] * count
        if spread is not None:
            v = number(spread)
            if v <= 0.0:
                raise MeasurementError(f"{where}: {spread} must be above 0: {v!r}")
            for j in measured:
                s[j] = v if spread == "sigma" else 1.0 / math.sqrt(v)
        T.append(t)
        P.append(p)
        Y.append(y)
        Q.append(q)
        S.append(s)
        lines.append(line)
    if not T:
        raise MeasurementError(f"{name}: no measurements after the header (line {header_line})")
    return Measurements(name, components, kind, np.array(T), np.array(P), np.array(Y).reshape(-1, count),
                        np.array(Q).reshape(-1, count),
                        None if spread is None else np.array(S).reshape(-1, count), np.array(lines))


def _rows(text: str, name: str):
    """(line number, cells) of every line that is neither empty nor a '#' comment."""
    for number, line in enumerate(text.splitlines(), start=1):
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        try:
            cells = next(csv.reader([line]))
        except csv.Error as exc:
            raise MeasurementError(f"{name} line {number}: {exc}") from None
        yield number, cells
