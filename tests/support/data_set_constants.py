"""Writes a data set file's constants as a C++ header of hex floats, read
with Python's own TOML reader, for the reference evaluation of the tests:

    data_set_constants.py FILE.toml NAME OUT.hpp

defines kelmora::reference::NAME, a Table of the file's components. A value
`{ single = x }` is the single-precision number nearest the decimal x,
widened; the reference temperature enters as its reciprocal (a double 1/T,
of the single T for `{ single = T }`, or 1/T computed in single precision
for `{ single_reciprocal = T }`)."""
import sys
import tomllib

import numpy

KEYS = ["MOLWT", "DHADS", "CPA", "CPB", "CPC", "CPD", "ISOHEAT", "ISOA", "ISOB", "MTCK", "VISA", "VISB"]
FIELDS = ["mw", "dh", "a", "b", "c", "d", "q", "isoa", "isob", "mtck", "visa", "visb"]


def value(v):
    if isinstance(v, dict):
        (kind, text), = v.items()
        assert kind == "single", kind
        return float(numpy.float32(str(text)))
    return float(v)


def reciprocal(v):
    if isinstance(v, dict):
        (kind, text), = v.items()
        t = numpy.float32(str(text))
        if kind == "single":
            return 1.0 / float(t)
        assert kind == "single_reciprocal", kind
        return float(numpy.float32(1.0) / t)
    return 1.0 / float(v)


def main(path, name, out):
    with open(path, "rb") as f:
        data = tomllib.load(f)
    components = data["component"]
    c = data["constants"]
    lines = [f"// {path}, as read by {sys.argv[0]}.", "#pragma once", '#include "support/reference.hpp"',
             "namespace kelmora::reference {", f"namespace {name}_constants {{"]
    for key, field in zip(KEYS, FIELDS):
        lines.append(f"inline constexpr double {field}[] = {{" +
                     ", ".join(value(comp[key]).hex() for comp in components) + "};")
    lines.append("}")
    n = name + "_constants::"
    lines.append(f"inline constexpr Table {name} = {{{len(components)}, " +
                 ", ".join(n + f for f in FIELDS) + ", " +
                 ", ".join(x.hex() for x in (value(c["TZERO"]), value(c["RGAS"]), reciprocal(c["TREFISO"]),
                                             value(c["MTCFAC"]))) + "};")
    lines.append("}  // namespace kelmora::reference")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
