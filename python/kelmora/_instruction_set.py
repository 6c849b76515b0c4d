"""Which instruction set the array library in use runs."""

import ctypes

from . import _library


def instruction_set() -> str:
    """The instruction set the loops of the library in use run in this process, as
    kelmora_instruction_set() says: "avx2-fma" (AVX2 with FMA, four lanes) where the processor
    and the operating system support it, else "baseline" (SSE2 on x86-64, two lanes). The
    environment variable KELMORA_INSTRUCTION_SET=baseline, read by the library once, at its first
    call that needs it, lowers it; every set gives the same bits."""
    lib = _library.library()
    query = getattr(lib, "_instruction_set", None)
    if query is None:
        query = _library._function(lib._dll, lib.path, "kelmora_instruction_set")
        query.argtypes = ()
        query.restype = ctypes.c_char_p
        lib._instruction_set = query
    return query().decode("ascii")
