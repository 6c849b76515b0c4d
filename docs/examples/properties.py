"""kelmora from Python: the loading over a grid of temperatures and pressures, and the viscosity
with its derivatives, each in one call.

    env/bin/python docs/examples/properties.py
"""

import sys

try:
    import numpy as np
    import kelmora
except ImportError as missing:
    sys.exit(f"properties.py: {sys.executable} cannot import {missing.name}: run it with the "
             f"interpreter of the README's env/ (made from Debian's /usr/bin/python3)")

T = np.linspace(250.0, 400.0, 151)                                          # K
q = kelmora.loading(T[:, None], [1.0, 5.0, 20.0], [0.75, 0.25])             # shape (151, 3, 2)
mu, dmu_dT, dmu_dy = kelmora.viscosity(T, [0.75, 0.25], derivatives=True)   # Pa s, Pa s/K, Pa s
print("kelmora", kelmora.__version__)
print("loading at 250 K, P = 5:", q[0, 1].tolist(), "(unit not stated)")
print("viscosity at 300 K:", float(mu[50]), "Pa s; d/dT:", float(dmu_dT[50]), "Pa s/K")
