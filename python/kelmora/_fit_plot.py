"""The picture of a fit (kelmora.fit.plot, the command's --plot): one panel per fitted component
with the measured loadings and the fitted isotherms at each temperature (for mixtures, the fitted
loadings against the measured ones), and one of the relative residuals. Drawn with matplotlib's
Agg backend into PNG bytes, whatever backend the caller has chosen for screens."""

from __future__ import annotations

import io
import math
import os

import numpy as np

from ._properties import loading


def draw(result) -> bytes:
    from matplotlib.backends.backend_agg import FigureCanvasAgg
    from matplotlib.figure import Figure

    m = result.measurements
    ds = result.data_set
    try:
        units = ds.units
    except RuntimeError:  # no tomllib (Python before 3.11): the units are not shown
        units = {"pressure": "unit not stated", "loading": "unit not stated"}
    p_unit = units["pressure"]
    q_unit = units["loading"]
    fitted = sorted({p.component for p in result.parameters}, key=m.components.index)
    panels = len(fitted) + 1
    columns = min(panels, 3)
    rows = math.ceil(panels / columns)
    figure = Figure(figsize=(5.2 * columns, 4.3 * rows), dpi=110, layout="constrained")
    FigureCanvasAgg(figure)
    figure.suptitle(f"{ds.name}: {len(result.free)} parameters fitted to {result.points} loadings of "
                    f"{os.path.basename(m.path)} (RMS relative residual {result.rms_relative:.2g})",
                    fontsize=10)
    colours = _temperature_colours(m.T)
    for n, name in enumerate(fitted):
        axes = figure.add_subplot(rows, columns, n + 1)
        j = m.components.index(name)
        rows_of = np.nonzero(m.measured[:, j])[0]
        if m.kind == "pure":
            for T in np.unique(m.T[rows_of]):
                at = rows_of[m.T[rows_of] == T]
                colour = colours[T]
                axes.plot(m.P[at], m.q[at, j], "o", color=colour, markersize=4, label=f"{T:g} K")
                grid = np.linspace(0.0, float(np.max(m.P[at])) * 1.05, 200)
                y = np.zeros((grid.size, len(m.components)))
                y[:, j] = 1.0
                axes.plot(grid, loading(T, grid, y, data_set=ds)[:, j], "-", color=colour, linewidth=1.2)
            axes.set_xlabel(f"P ({p_unit})")
            axes.set_ylabel(f"q ({q_unit})")
            axes.set_title(f"{name}: measured (points), fitted (lines)", fontsize=10)
            axes.legend(fontsize=8, title="T", title_fontsize=8)
        else:
            for T in np.unique(m.T[rows_of]):
                at = rows_of[m.T[rows_of] == T]
                axes.plot(m.q[at, j], result.fitted[at, j], "o", color=colours[T], markersize=4, label=f"{T:g} K")
            top = float(np.max([np.max(m.q[rows_of, j]), np.max(result.fitted[rows_of, j])]))
            axes.plot([0.0, top], [0.0, top], "-", color="0.5", linewidth=0.8, label="fitted = measured")
            axes.set_xlabel(f"measured q ({q_unit})")
            axes.set_ylabel(f"fitted q ({q_unit})")
            axes.set_title(f"{name} in the mixtures: fitted against measured", fontsize=10)
            axes.legend(fontsize=8)
        axes.grid(True, linewidth=0.3)
    axes = figure.add_subplot(rows, columns, panels)
    s_idx, j_idx = np.nonzero(result.used)
    for name in fitted:
        j = m.components.index(name)
        on = j_idx == j
        axes.plot(m.P[s_idx[on]], 100.0 * result.relative[on], "o", markersize=4, label=name)
    axes.axhline(0.0, color="0.5", linewidth=0.8)
    axes.set_xlabel(f"P ({p_unit})")
    axes.set_ylabel("(fitted - measured) / measured, %")
    axes.set_title("relative residuals", fontsize=10)
    axes.legend(fontsize=8)
    axes.grid(True, linewidth=0.3)
    buffer = io.BytesIO()
    figure.savefig(buffer, format="png")
    return buffer.getvalue()


def _temperature_colours(T: np.ndarray) -> dict:
    from matplotlib import colormaps

    temperatures = np.unique(T)
    cmap = colormaps["viridis"]
    span = max(len(temperatures) - 1, 1)
    return {t: cmap(0.85 * i / span) for i, t in enumerate(temperatures)}
