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
    loading_parameters(T, P, y)              the loadings and their derivatives by ISOA, ISOB, ISOHEAT
    mass_transfer(P, count=2, derivatives=False)  per component (unit not stated)
    viscosity(T, y, derivatives=False)       Pa s (the liquid-form correlation, see below)
    check(T, P, y)                           names each state outside the physical domain

The model states no unit for the pressure, and so none for the loadings and the mass-transfer
coefficients: UNITS, the units of every argument and result, says "unit not stated" for them
(the data set is their one source). The viscosity's correlation has the form used for liquids, not
a gas viscosity (-80 % to +1161 % against reference data; docs/model.md, section Viscosity, in
kelmora's sources).

With derivatives=True a function returns a named tuple of the value and its analytic
derivatives (derivatives must be True or False). Bad input raises ValueError with one line:
booleans, masked arrays and long double are refused rather than converted; NaN and infinities
pass through as the library gives them; the caller's arrays are never modified. check(T, P, y)
lists the states with T <= 0, P < 0, a mole fraction outside [0, 1] or fractions not summing
to 1, and changes no result.

Every function takes data_set= (a DataSet: DataSet.read(path) of a data set file,
DataSet.parse(text), or builtin(), the data set the library was built with, which None
means); the count is then 1 to the data set's count, its first components in its order.

kelmora.fit (which needs SciPy) fits a data set's isotherm parameters to measured loadings:
python -m kelmora.fit MEASUREMENTS.csv --data-set BASE.toml --out FITTED.toml.

The library is the copy inside this package, opened by its full path on first use; load(path)
switches to another file. library_path() says which file is in use, and __version__ is its
version; instruction_set() says which instruction set its loops run ("avx2-fma" or "baseline",
which KELMORA_INSTRUCTION_SET=baseline in the environment forces; the same bits either way).
"""

import sys as _sys
import types as _types

from ._data_set import DataSet, builtin
from ._instruction_set import instruction_set
from ._library import library_path, load
from ._properties import (UNITS, Enthalpy, HeatCapacity, Loading, LoadingParameters, MassTransfer,
                          Viscosity, check, enthalpy, heat_capacity, heat_of_adsorption, loading,
                          loading_parameters, mass_transfer, molecular_weight, viscosity)

__all__ = [
    "molecular_weight", "heat_of_adsorption", "enthalpy", "heat_capacity", "loading",
    "loading_parameters", "mass_transfer", "viscosity", "check",
    "Enthalpy", "HeatCapacity", "Loading", "LoadingParameters", "MassTransfer", "Viscosity",
    "load", "library_path", "instruction_set", "UNITS", "DataSet", "builtin",
]


class _Package(_types.ModuleType):
    # The version is the library's own, so it is read from the library in use when asked for.
    @property
    def __version__(self) -> str:
        from . import _library
        return _library.library().version


_sys.modules[__name__].__class__ = _Package
