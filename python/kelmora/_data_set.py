"""Data sets: the components and constants of the gas the properties are computed for.

A data set is read by the C library's own reader (the one the build uses to compile a data set
into the host library), so a file gives the same numbers here as in a host library built from
it. The file format is explained in data/template.toml.
"""

from __future__ import annotations

import ctypes
import os
from typing import Dict, List, Optional, Tuple, Union

from . import _library

__all__ = ["DataSet", "builtin"]

# The keys of each component and of the shared constants (j = -1 in the C interface).
COMPONENT_KEYS = ("MOLWT", "DHADS", "CPA", "CPB", "CPC", "CPD", "ISOHEAT", "ISOA", "ISOB", "MTCK",
                  "VISA", "VISB")
CONSTANT_KEYS = ("TZERO", "RGAS", "RECIP_TREFISO", "MTCFAC")

_MESSAGE_SIZE = 1024

# The quantities whose unit the model leaves open, as a data set file's [units] names them.
UNIT_QUANTITIES = ("pressure", "loading", "mass_transfer")
NOT_STATED = "unit not stated"


class DataSet:
    """A data set of 1 to 16 components: read from a file, parsed from text, or the built-in one.

    name, components (their names, in component order) and count describe it; get(key,
    component) and set(key, value, component) read and change one value. Pass it as
    data_set= to any property function.
    """

    def __init__(self, handle: int, lib: "_library.Library", owned: bool, text: Optional[bytes] = None) -> None:
        self._handle = handle
        self._lib = lib
        self._owned = owned
        self._text = text

    @classmethod
    def read(cls, path: Union[str, "os.PathLike[str]"]) -> "DataSet":
        """The data set in the file at `path`; ValueError with the reader's one-line message."""
        lib = _library.library()
        name = os.fsencode(os.fspath(path))
        made = cls._made(lib, lambda out, message: lib.data_set_read(name, out, message, _MESSAGE_SIZE))
        with open(path, "rb") as f:
            made._text = f.read()
        return made

    @classmethod
    def parse(cls, text: Union[str, bytes]) -> "DataSet":
        """The data set in `text` (the contents of a file); ValueError when it is not valid."""
        lib = _library.library()
        data = text.encode("utf-8") if isinstance(text, str) else bytes(text)
        made = cls._made(lib, lambda out, message: lib.data_set_parse(data, len(data), out, message,
                                                                      _MESSAGE_SIZE))
        made._text = data
        return made

    @classmethod
    def _made(cls, lib: "_library.Library", make) -> "DataSet":
        out = ctypes.c_void_p()
        message = ctypes.create_string_buffer(_MESSAGE_SIZE)
        status = make(ctypes.byref(out), message)
        if status != 0:
            text = message.value.decode("utf-8", "replace") or lib.error_message(status)
            raise ValueError(text)
        return cls(out.value, lib, True)

    def __del__(self) -> None:
        if getattr(self, "_owned", False) and self._handle:
            self._lib._functions["data_set_free"](self._handle)
            self._handle = None

    @property
    def name(self) -> str:
        return self._lib._functions["data_set_name"](self._handle).decode("utf-8")

    @property
    def count(self) -> int:
        return int(self._lib._functions["component_count"](self._handle))

    @property
    def components(self) -> List[str]:
        return [self._lib._functions["component_name"](self._handle, j).decode("utf-8") for j in range(self.count)]

    @property
    def units(self) -> Dict[str, str]:
        """The units of the pressure, the loadings and the mass-transfer coefficients as the file
        states them ("unit not stated" for each the file leaves out, and for the built-in data set,
        whose file is not at hand)."""
        stated = {}
        if self._text is not None:
            try:
                import tomllib
            except ImportError:  # Python before 3.11
                raise RuntimeError("kelmora: DataSet.units needs Python 3.11 or later (tomllib)") from None
            stated = tomllib.loads(self._text.decode("ascii")).get("units", {})
        return {q: stated.get(q, NOT_STATED) for q in UNIT_QUANTITIES}

    def _where(self, key: str, component: Union[int, str, None]) -> Tuple[int, bytes]:
        if key in CONSTANT_KEYS:
            if component is not None:
                raise ValueError(f"{key} is a constant of the data set, not of a component")
            return -1, key.encode("ascii")
        if key not in COMPONENT_KEYS:
            raise ValueError(f"unknown key {key!r}; the keys are {', '.join(COMPONENT_KEYS + CONSTANT_KEYS)}")
        names = self.components
        if isinstance(component, str):
            if component not in names:
                raise ValueError(f"no component {component!r}; the components are {', '.join(names)}")
            return names.index(component), key.encode("ascii")
        if isinstance(component, bool) or not isinstance(component, int) or not 0 <= component < len(names):
            raise ValueError(f"component is a name or an index 0 to {len(names) - 1}, not {component!r}")
        return component, key.encode("ascii")

    def get(self, key: str, component: Union[int, str, None] = None) -> float:
        """The value of `key` for `component` (a name or an index from 0), or of a constant."""
        j, k = self._where(key, component)
        value = ctypes.c_double()
        status = self._lib.data_set_get(self._handle, j, k, ctypes.addressof(value))
        if status != 0:
            raise ValueError(f"{key}: {self._lib.error_message(status)}")
        return value.value

    def set(self, key: str, value: float, component: Union[int, str, None] = None) -> None:
        """Changes one value (not of the built-in data set, which cannot change)."""
        if not self._owned:
            raise ValueError("the built-in data set cannot be changed; read or parse a copy")
        j, k = self._where(key, component)
        status = self._lib.data_set_set(self._handle, j, k, float(value))
        if status != 0:
            raise ValueError(f"{key}: {self._lib.error_message(status)}")

    def __repr__(self) -> str:
        return f"DataSet({self.name!r}, components={self.components!r})"


def builtin() -> DataSet:
    """The data set the library was built with."""
    lib = _library.library()
    return DataSet(lib._functions["builtin"](), lib, False)


def handle(data_set: Optional[DataSet]) -> Tuple[Optional[int], int]:
    """The data set's address for the C call (None: the built-in one) and its component count."""
    lib = _library.library()
    if data_set is None:
        return None, int(lib._functions["component_count"](None))
    if not isinstance(data_set, DataSet):
        raise ValueError(f"data_set is a kelmora.DataSet, not {type(data_set).__name__}")
    if data_set._lib is not lib:
        raise ValueError("data_set was read with another kelmora_array library than the one in use")
    return data_set._handle, data_set.count
