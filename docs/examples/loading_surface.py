#!/usr/bin/env python3
"""The equilibrium loading of nitrogen over temperature and pressure, drawn as a surface.

    env/bin/python docs/examples/loading_surface.py [--output loading-surface.png] [--nitrogen 0.25]

One call of kelmora.loading computes the whole grid: the temperatures as a column, the
pressures as a row and one composition, broadcast against each other. Without --output the
figure is shown on the screen (with a non-interactive backend such as Agg, give --output).
"""

import argparse
import sys

try:
    import matplotlib
    import numpy as np
    import kelmora
except ImportError as missing:
    sys.exit(f"loading_surface.py: {sys.executable} cannot import {missing.name}: run it with the "
             f"interpreter of the README's env/ (made from Debian's /usr/bin/python3)")


def surface(temperatures, pressures, nitrogen):
    """The loadings q[i, j, component] at temperatures[i] (K) and pressures[j]."""
    y = [1.0 - nitrogen, nitrogen]
    return kelmora.loading(temperatures[:, None], pressures[None, :], y)


def draw(temperatures, pressures, q, nitrogen):
    import matplotlib.pyplot as plt
    figure = plt.figure(figsize=(8, 6))
    axes = figure.add_subplot(projection="3d")
    P, T = np.meshgrid(pressures, temperatures)
    axes.plot_surface(P, T, q[:, :, 1], cmap="viridis", linewidth=0)
    axes.set_xlabel("pressure P (unit not stated)")
    axes.set_ylabel("temperature T (K)")
    axes.set_zlabel("nitrogen loading (unit not stated)")
    axes.set_title(f"kelmora {kelmora.__version__}: nitrogen loading, y(N2) = {nitrogen:g}")
    return figure


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", help="write the figure to this file (PNG, SVG, PDF)")
    parser.add_argument("--nitrogen", type=float, default=0.25, help="mole fraction of nitrogen")
    args = parser.parse_args(argv)
    temperatures = np.linspace(250.0, 400.0, 61)
    pressures = np.linspace(0.0, 30.0, 61)
    q = surface(temperatures, pressures, args.nitrogen)
    figure = draw(temperatures, pressures, q, args.nitrogen)
    if args.output:
        figure.savefig(args.output, dpi=100)
    elif matplotlib.get_backend().lower() == "agg":
        print("loading_surface.py: the backend cannot show a figure; give --output FILE",
              file=sys.stderr)
        return 2
    else:
        import matplotlib.pyplot as plt
        plt.show()
    return 0


if __name__ == "__main__":
    sys.exit(main())
