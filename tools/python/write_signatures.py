#!/usr/bin/env python3
"""Writes the Python package's table of the array library's C functions from kelmora_array.h.

    write_signatures.py --header kelmora_array.h --output _signatures.py

Every declaration `KELMORA_ARRAY_API <result> kelmora_<name>(<parameters>);` of the header
becomes one entry `"kelmora_<name>": (result type, (argument types...))` in ctypes terms, so
that the header is the one statement of the interface. A declaration of a type this writer
does not know stops it (exit 2, one line naming the header, the line and the type): the
package must never call a function with a guessed signature.
"""

import argparse
import re
import sys

# C types of the header -> ctypes. Arrays pass as addresses (numpy's .ctypes.data or None).
_TYPES = {
    "int": "ctypes.c_int",
    "size_t": "ctypes.c_size_t",
    "int64_t": "ctypes.c_int64",
    "const double *": "ctypes.c_void_p",
    "double *": "ctypes.c_void_p",
    "const char *": "ctypes.c_char_p",
    "char *": "ctypes.c_char_p",
    "double": "ctypes.c_double",
    "void": "None",
    "const kelmora_data_set *": "ctypes.c_void_p",
    "kelmora_data_set *": "ctypes.c_void_p",
    "kelmora_data_set * *": "ctypes.POINTER(ctypes.c_void_p)",
}

_DECLARATION = re.compile(r"KELMORA_ARRAY_API\s+([^;()]*?)\s*\b(kelmora_\w+)\s*\(([^;()]*)\)\s*;")


class Failure(Exception):
    pass


def _type(header, line, text, named):
    """The ctypes name of a C type; `named`: a parameter, whose name is dropped."""
    text = " ".join(text.split())
    if "*" in text:
        spelled = text[:text.rindex("*")].strip() + " *"
    else:
        words = text.split()
        spelled = " ".join(words[:-1] if named and len(words) > 1 else words)
    if spelled not in _TYPES:
        raise Failure("%s:%d: no ctypes type for '%s'" % (header, line, text))
    return _TYPES[spelled]


def signatures(header):
    """[(name, result type, [argument types])] of the header's declarations, in its order."""
    try:
        with open(header, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        raise Failure("%s: %s" % (header, e.strerror))
    # Comments out (kept as blank lines, so that line numbers stay right).
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    found = []
    for m in _DECLARATION.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        result = _type(header, line, m.group(1), False)
        parameters = m.group(3).strip()
        arguments = [] if parameters == "void" else [
            _type(header, line, p, True) for p in parameters.split(",")]
        found.append((m.group(2), result, arguments))
    declared = len(re.findall(r"^\s*KELMORA_ARRAY_API\b", text, re.M))
    if declared != len(found) or not found:
        raise Failure("%s: %d declarations of KELMORA_ARRAY_API, %d read as functions"
                      % (header, declared, len(found)))
    return found


def module(header_name, found):
    rows = []
    for name, result, arguments in found:
        # (a one-element tuple keeps its comma)
        args = arguments[0] + "," if len(arguments) == 1 else ", ".join(arguments)
        rows.append('    "%s": (%s, (%s)),\n' % (name, result, args))
    return ('"""The array library\'s functions: (result type, argument types) by name, written by\n'
            'tools/python/write_signatures.py from %s."""\n\n'
            "import ctypes\n\n"
            "SIGNATURES = {\n%s}\n" % (header_name, "".join(rows)))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--header", required=True)
    parser.add_argument("--output", required=True)
    options = parser.parse_args(argv)
    try:
        text = module("kelmora_array.h", signatures(options.header))
        try:
            with open(options.output, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
        except OSError as e:
            raise Failure("%s: %s" % (options.output, e.strerror))
    except Failure as e:
        print("write_signatures.py: %s" % e, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
