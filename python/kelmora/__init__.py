"""kelmora: physical properties of a hydrogen/nitrogen gas in an adsorption process, over numpy arrays.

Components: those of the data set (by default 1 hydrogen, 2 nitrogen). Every function takes the temperature T in K, the pressure
P (in the unit the data set was fitted in; the model states none) and the mole fractions y
with the components on the last axis (length 1 to the data set's count, which is the component count), and
broadcasts T and P against y[..., 0] as numpy broadcasts. Each call is one call of the C
library kelmora_array over all states, and every value is that library's, bit for bit the
same as the host entry points' at the same state.

    molecular_weight(y)                      g/mol
    heat_of_adsorption(count=2)              kJ/mol, per component
    enthalpy(T, y, derivatives=False)        kJ/mol, relative to 273.1499938964844 K
    heat_capacity(T, y, derivatives=False)   kJ/(mol K)
    loading(T, P, y, derivatives=False)      per component (unit not stated by the model)
    mass_transfer(P, count=2, derivatives=False)  per component (unit not stated)
    viscosity(T, y, derivatives=False)       Pa s

With derivatives=True a function returns a named tuple of the value and its analytic
derivatives. Bad input raises ValueError; NaN and infinities pass through as the library
gives them; the caller's arrays are never modified.

Every function takes data_set= (a DataSet: DataSet.read(path) of a data set file,
DataSet.parse(text), or builtin(), the data set the library was built with, which None
means); the count is then 1 to the data set's count, its first components in its order.

The library is the copy inside this package, opened by its full path on first use; load(path)
switches to another file. library_path() says which file is in use, and __version__ is its
version.
"""

from ._data_set import DataSet, builtin
from ._library import library_path, load
from ._properties import (Enthalpy, HeatCapacity, Loading, MassTransfer, Viscosity, enthalpy,
                          heat_capacity, heat_of_adsorption, loading, mass_transfer,
                          molecular_weight, viscosity)

__all__ = [
    "molecular_weight", "heat_of_adsorption", "enthalpy", "heat_capacity", "loading",
    "mass_transfer", "viscosity",
    "Enthalpy", "HeatCapacity", "Loading", "MassTransfer", "Viscosity",
    "load", "library_path", "DataSet", "builtin",
]


def __getattr__(name: str):
    # The version is the library's own, so it is read from the library in use when asked for.
    if name == "__version__":
        from . import _library
        return _library.library().version
    raise AttributeError(f"module 'kelmora' has no attribute {name!r}")
