"""Which kelmora_array library the package calls, and its C signatures.

By default the copy inside the package folder, opened by its full path the first time a
function needs it; otherwise the file the caller names with `load(path)`. A bare file name is
never handed to the platform's loader, which would search the current folder or the loader's
path for it and could pick up some other file of that name.
"""

from __future__ import annotations

import ctypes
import os
import sys
import threading
from typing import Optional, Union

# The C functions of kelmora_array.h, by name: (result type, argument types), written from the
# header when the package is built (tools/python/write_signatures.py).
from ._signatures import SIGNATURES

__all__ = ["Library", "library", "library_file_name", "library_path", "load"]


def library_file_name(platform: str = sys.platform) -> str:
    """The file name of the array library that the package holds on `platform` (a sys.platform)."""
    if platform == "win32" or platform == "cygwin":
        return "kelmora_array.dll"
    if platform == "darwin":
        return "libkelmora_array.2.dylib"
    # ELF systems: the run-time name (SONAME) of the library's major version.
    return "libkelmora_array.so.2"


class Library:
    """The array library opened from one file, with its functions ready to call."""

    def __init__(self, path: str) -> None:
        self.path = path
        try:
            dll = ctypes.CDLL(path)
        except OSError as exc:
            raise OSError(f"kelmora: cannot load {path}: {_one_line(exc)}") from None
        self._dll = dll
        functions = {}
        for name, (restype, argtypes) in SIGNATURES.items():
            function = _function(dll, path, name)
            function.argtypes = argtypes
            function.restype = restype
            functions[name[len("kelmora_"):]] = function
        # The routines (each returns an int status) by their short names: lib.loading, ...
        for short, function in functions.items():
            if function.restype is ctypes.c_int:
                setattr(self, short, function)
        self._functions = functions
        self._message = functions["error_message"]
        self.version: str = functions["version"]().decode("ascii")

    def error_message(self, code: int) -> str:
        """The library's text for a status code."""
        text = self._message(code)
        return text.decode("utf-8", "replace") if text else f"status {code}"


def _function(dll: ctypes.CDLL, path: str, name: str):
    try:
        return getattr(dll, name)
    except AttributeError:
        raise OSError(f"kelmora: {path} is not a kelmora_array library: it has no {name}") from None


def _one_line(exc: BaseException) -> str:
    text = str(exc).strip()
    return text.splitlines()[0] if text else type(exc).__name__


_lock = threading.Lock()
_current: Optional[Library] = None


def _package_copy() -> str:
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), library_file_name())


def library() -> Library:
    """The library in use: the one `load` opened, else the package's own copy (opened now)."""
    current = _current
    if current is not None:
        return current
    with _lock:
        if _current is None:
            path = _package_copy()
            if not os.path.isfile(path):
                raise FileNotFoundError(
                    f"kelmora: the package holds no library ({path} is missing); "
                    f"call kelmora.load(path) with the path of {library_file_name()}")
            _set(Library(path))
        return _current  # type: ignore[return-value]


def _set(lib: Library) -> None:
    global _current
    _current = lib


def load(path: Union[str, "os.PathLike[str]"]) -> str:
    """Use the kelmora_array library at `path` from now on, in place of the package's copy.

    `path` names the file itself (absolute, or relative to the current folder, with at least
    one folder in it: "./libkelmora_array.so.2"); a bare file name is refused, since the
    platform's loader would search for it. Returns the library's version. Raises ValueError for
    a bare name, FileNotFoundError when there is no such file, OSError when the file is not a
    loadable kelmora_array library (the library in use is then unchanged).
    """
    try:
        name = os.fspath(path)
    except TypeError:
        raise ValueError(f"kelmora.load: a path is a str or os.PathLike, not {type(path).__name__}") from None
    if isinstance(name, bytes):
        name = os.fsdecode(name)
    if not name or os.path.dirname(name) == "":
        raise ValueError(
            f"kelmora.load: '{name}' is a bare file name, which the loader would search for; "
            f"give its path (e.g. ./{name})")
    full = os.path.abspath(name)
    if not os.path.isfile(full):
        raise FileNotFoundError(f"kelmora.load: no file {full}")
    lib = Library(full)
    with _lock:
        _set(lib)
    return lib.version


def library_path() -> str:
    """The full path of the library in use (opening the package's copy if none is open yet)."""
    return library().path
