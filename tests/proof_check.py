#!/usr/bin/env python3
"""Checks of the fast paths' machine proofs (kelmora/math/proofs).

  proof_check.py drift ROOT KERNEL        the script's operations are the code's
  proof_check.py hypotheses ROOT KERNEL   Sollya's certified bounds lie inside the script's hypotheses
  proof_check.py gappa ROOT KERNEL MODE   Gappa proves the bounds in MODE (ne, up, dn, zr), below eps
  proof_check.py selftest ROOT KERNEL     the three checks fail on a changed kernel or script

ROOT is the repository; KERNEL a name in kelmora/math/proofs/proofs.list, which
gives for each kernel its Gappa script, the constant eps of its rounding test
and the C++ functions whose operations the script follows. Exit 0 when the
check holds, 1 when it fails (with the reason on stderr), 2 for usage errors.
"""

import math
import os
import re
import subprocess
import sys
import tempfile
from fractions import Fraction

PROOFS = os.path.join("kelmora", "math", "proofs")
TABLES = os.path.join("kelmora", "math", "exp_tables.hpp")
MODES = ("ne", "up", "dn", "zr")
# Proven |S + hq + rest - V| plus the rounding test's own roundings must stay
# below eps / MARGIN: eps is not to be spent to the last bit.
MARGIN = 2
GAPPA_OPTIONS = []  # the scripts carry their options (#@-E...)


class Failure(Exception):
    pass


# ---------------------------------------------------------------- numbers

def number(text):
    """A Gappa, Sollya or C++ number (decimal, hex float, dyadic 'mbe') as a Fraction."""
    s = text.strip().replace("'", "")
    m = re.fullmatch(r"([+-]?)0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?[pP]([+-]?\d+)", s)
    if m:
        whole, frac = m.group(2) or "0", m.group(3) or ""
        v = Fraction(int(whole + frac, 16), 16 ** len(frac)) * Fraction(2) ** int(m.group(4))
        return -v if m.group(1) == "-" else v
    m = re.fullmatch(r"([+-]?\d+)b([+-]?\d+)", s)
    if m:
        return Fraction(int(m.group(1))) * Fraction(2) ** int(m.group(2))
    try:
        return Fraction(s)
    except ValueError:
        raise Failure("not a number: '%s'" % text)


def exponent(v):
    """floor(log2 |v|) for a nonzero Fraction v."""
    a = abs(v)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    return e - 1 if Fraction(2) ** e > a else e


def log2(v):
    if v == 0:
        return float("-inf")
    e = exponent(v)
    return e + math.log2(float(abs(v) / Fraction(2) ** e))


def dyadic(v):
    """v (a dyadic Fraction) as Gappa's 'mbe'."""
    e = 0
    while v.denominator != 1:
        v *= 2
        e -= 1
    return "%db%d" % (v.numerator, e)


# ---------------------------------------------------------------- files

def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        raise Failure("%s: %s" % (path, e.strerror))


def kernel_entry(root, kernel):
    """(script, eps constant, [(file, function)]) of KERNEL in proofs.list."""
    path = os.path.join(root, PROOFS, "proofs.list")
    for line_number, line in enumerate(read(path).splitlines(), 1):
        line = line.split("#", 1)[0].split()
        if not line or line[0] != kernel:
            continue
        if len(line) < 4:
            raise Failure("%s:%d: want: kernel script eps file:function..." % (path, line_number))
        sources = []
        for item in line[3:]:
            file_, _, function = item.partition(":")
            sources.append((os.path.join(root, "kelmora", "math", file_), function))
        return os.path.join(root, PROOFS, line[1]), line[2], sources
    raise Failure("%s: no kernel '%s'" % (path, kernel))


def constant(texts, name):
    """The value of the C++ constant NAME or NAME[i] in one of the texts."""
    m = re.fullmatch(r"(\w+)(?:\[(\d+)\])?", name)
    base, index = m.group(1), m.group(2)
    for text in texts:
        if index is None:
            found = re.search(r"\b%s\s*=\s*([^,;{}]+?)\s*[,;]" % base, text)
            if found:
                return number(found.group(1))
        else:
            found = re.search(r"\b%s\[\w*\]\s*=\s*\{([^}]*)\}" % base, text)
            if found:
                return number(found.group(1).split(",")[int(index)])
    raise Failure("no constant %s in the kernel's sources" % name)


# ---------------------------------------------------------------- expressions

TOKEN = re.compile(r"\s*(0[xX][0-9a-fA-F.]+[pP][+-]?\d+|\d+b[+-]?\d+|\d+\.?\d*(?:[eE][+-]?\d+)?"
                   r"|[A-Za-z_][\w:]*(?:<[\w:, ]*>)?(?:\s*(?:\.|->)\s*\w+|\s*\[\s*\w+\s*\])*"
                   r"|\.\w+|[-+*/(),])")


def tokens(text):
    out, pos = [], 0
    text = text.strip()
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            raise Failure("cannot read '%s' at '%s'" % (text, text[pos:pos + 20]))
        out.append(re.sub(r"\s+", "", m.group(1)))
        pos = m.end()
    return out


class Parser:
    """+ - * / with the usual precedence, calls f(a, b) and leaves, into tuples:
    ('leaf', name), ('call', name, args...), (op, a, b), ('neg', a)."""

    def __init__(self, text):
        self.t, self.i, self.text = tokens(text), 0, text

    def peek(self):
        return self.t[self.i] if self.i < len(self.t) else None

    def take(self, want=None):
        tok = self.peek()
        if tok is None or (want is not None and tok != want):
            raise Failure("cannot read '%s': expected %s" % (self.text, want or "more"))
        self.i += 1
        return tok

    def whole(self):
        e = self.sum()
        if self.peek() is not None:
            raise Failure("cannot read '%s' at '%s'" % (self.text, self.peek()))
        return e

    def chain(self, ops, operand):
        """operand (op operand)*, grouped from the left as C++ groups it."""
        e = operand()
        while self.peek() in ops:
            op = self.take()
            e = (op, e, operand())
        return e

    def sum(self):
        return self.chain(("+", "-"), self.product)

    def product(self):
        return self.chain(("*", "/"), self.unary)

    def unary(self):
        if self.peek() == "-":
            self.take()
            return ("neg", self.unary())
        if self.peek() == "(":
            self.take()
            e = self.sum()
            self.take(")")
            return e
        name = self.take()
        if self.peek() == "(":
            self.take()
            args = []
            if self.peek() != ")":
                args.append(self.sum())
                while self.peek() == ",":
                    self.take()
                    args.append(self.sum())
            self.take(")")
            call = ("call", name) + tuple(args)
            if self.peek() is not None and self.peek().startswith("."):
                return ("leaf", show(call).replace(" ", "") + self.take())  # a member of a call's result
            return call
        return ("leaf", name)


def show(e):
    """An operation tree as text: C++ for the trees Parser reads, with fma, trunc and
    [exact] operations for the script's."""
    if e[0] == "leaf":
        return e[1]
    if e[0] == "neg":
        return "-" + show(e[1])
    if e[0] == "call":
        return "%s(%s)" % (e[1], ", ".join(show(a) for a in e[2:]))
    if e[0] == "fma":
        return "fma(%s)" % ", ".join(show(a) for a in e[1:])
    if e[0] == "trunc":
        return "trunc(%s)" % show(e[1])
    if e[0].startswith("exact"):
        return "[%s %s %s]" % (show(e[1]), e[0][5:], show(e[2]))
    return "(%s %s %s)" % (show(e[1]), e[0], show(e[2]))


# ---------------------------------------------------------------- the Gappa side

def aliases(script_text):
    """The '#: C++ = gappa [= header constant]' lines of a script."""
    out = {}
    for m in re.finditer(r"^#:[ \t]*(.+?)[ \t]*=[ \t]*([\w+*/-]+)[ \t]*(?:=[ \t]*([^\s#]+))?[ \t]*(?:#.*)?$", script_text, re.M):
        out[re.sub(r"\s+", "", m.group(1))] = (m.group(2), m.group(3))
    return out


def script_operations(script_text, keep):
    """The named operations between '# operations {' and '# }', as trees in
    which every rounded operation of the code is (op, a, b); the names in
    KEEP (the code's) stay names, the script's own names for intermediate
    results are replaced by what they stand for."""
    m = re.search(r"^# operations \{\n(.*?)^# \}", script_text, re.M | re.S)
    if not m:
        raise Failure("the script has no '# operations {' ... '# }' section")
    rounding = re.search(r"^@(\w+)\s*=\s*float<ieee_64,\s*@MODE@>", script_text, re.M)
    truncation = re.search(r"^@(\w+)\s*=\s*int<zr>", script_text, re.M)
    rnd = rounding.group(1) if rounding else "rnd"
    trunc = truncation.group(1) if truncation else "trunc"
    order, defs = [], {}
    for line in m.group(1).splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        d = re.fullmatch(r"(\w+)\s*=\s*(.+);", line)
        if not d:
            raise Failure("operations: cannot read '%s'" % line)

        def convert(e, rounded=False):
            if e[0] == "leaf":
                return ("leaf", e[1]) if e[1] in keep or e[1] not in defs else defs[e[1]]
            if e[0] == "call" and e[1] == rnd and len(e) == 3:
                inner = e[2]
                if inner[0] in "+-*/":
                    a, b = inner[1], inner[2]
                    if inner[0] == "+" and a[0] == "*":  # one rounding of a*b + c: a fused multiply-add
                        return ("fma", convert(a[1]), convert(a[2]), convert(b))
                    return (inner[0], convert(a), convert(b))
                raise Failure("operations: %s() of something other than one operation in '%s'" % (rnd, line))
            if e[0] == "call" and e[1] == trunc and len(e) == 3:
                return ("trunc", convert(e[2]))
            if e[0] == "neg":
                return ("neg", convert(e[1]))
            if e[0] in "+-*/":
                return ("exact" + e[0], convert(e[1]), convert(e[2]))
            raise Failure("operations: cannot read '%s'" % line)

        defs[d.group(1)] = convert(Parser(d.group(2)).whole())
        order.append(d.group(1))
    return order, defs


# ---------------------------------------------------------------- the C++ side

def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def function_body(path, function):
    text = strip_comments(read(path))
    m = re.search(r"\b%s\s*\(([^;{}]*)\)\s*(?:const\s*)?\{" % re.escape(function), text)
    if not m:
        raise Failure("%s: no definition of %s" % (path, function))
    depth, i = 1, m.end()
    while depth:
        if i >= len(text):
            raise Failure("%s: %s has no end" % (path, function))
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[m.end():i - 1]


def statements(body):
    """The simple statements of a function body, in order; a brace opens a
    block after ')', 'else', 'do' or at a statement's start, and is an
    initialiser list (part of the statement) elsewhere."""
    out, depth, braces, current = [], 0, 0, ""
    for ch in body:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        head = current.strip()
        if depth == 0 and braces == 0 and (ch == ";" or ch == "}" or
                                           (ch == "{" and (not head or head.endswith(")") or
                                                           re.search(r"\b(else|do|try)$", head)))):
            if head:
                out.append(" ".join(current.split()))
            current = ""
            continue
        if depth == 0 and ch == "{":
            braces += 1
        elif depth == 0 and ch == "}":
            braces -= 1
        current += ch
    return out


OPS = {"+", "-", "*", "/", "fma", "trunc"}


def helpers(paths):
    """The functions of these files whose body is one return statement (such
    as a split onto a grid, Fast2Sum's error term): {name: (parameters, tree)}.
    A call of one of them stands for its operations."""
    out = {}
    for path in paths:
        text = strip_comments(read(path))
        for m in re.finditer(r"\b(\w+)\s*\(([^(){};]*)\)\s*\{\s*return\s+([^;{}]+);\s*\}", text):
            params = [p.split()[-1].lstrip("&*") for p in m.group(2).split(",") if p.strip()]
            try:
                out[m.group(1)] = (params, Parser(m.group(3)).whole())
            except Failure:
                continue
    return out


def substitute(e, values):
    if e[0] == "leaf":
        return values.get(e[1], e)
    return (e[0],) + tuple(substitute(a, values) if isinstance(a, tuple) else a for a in e[1:])


# The lane vocabularies' operations that are more than one operation of the
# script (kelmora/math/isa/README.md), by their name after the vocabulary's
# ('L::fnma'): c - a b and a b - c rounded once, and c + a b, c - a b with
# the exact product a b (rounded on its own or not, as the script's
# exact_product says).
VOCABULARY = {
    "fnma": lambda a, b, c, product: ("-", c, ("exact*", a, b)),
    "fms": lambda a, b, c, product: ("-", ("exact*", a, b), c),
    "add_exact": lambda c, a, b, product: ("+", c, (product, a, b)),
    "sub_exact": lambda c, a, b, product: ("-", c, (product, a, b)),
}


def vocabulary(name):
    m = re.fullmatch(r"\w+::(\w+)", name)
    return VOCABULARY.get(m.group(1)) if m else None


def code_operations(sources, alias):
    """The named operations of the C++ functions, in source order, as trees:
    every + - * / is one rounded operation; leaves and calls are renamed by the
    script's '#:' lines, calls of one-line helpers replaced by their
    operations; statements without arithmetic are left out."""
    order, defs = [], {}
    inline = helpers(sorted({p for p, _ in sources}))

    def name_of(text):
        return alias.get(text, (text,))[0]

    def convert(e, where):
        if e[0] == "leaf":
            return ("leaf", name_of(e[1]))
        if e[0] == "neg":
            return ("neg", convert(e[1], where))
        if e[0] in "+-*/":
            return (e[0], convert(e[1], where), convert(e[2], where))
        if e[0] == "call":
            op = name_of(e[1])
            fused = vocabulary(e[1])
            if fused and len(e) == 5:
                a, b, c = (convert(x, where) for x in e[2:])
                return fused(a, b, c, name_of("exact_product"))
            if op == "fma" and len(e) == 5:
                return ("fma",) + tuple(convert(a, where) for a in e[2:])
            if op == "exact*" and len(e) == 4:
                # a product that is not rounded on its own (a fused
                # multiply-add rounds it with the sum it enters)
                return ("exact*", convert(e[2], where), convert(e[3], where))
            if op in OPS and len(e) == 4:
                return (op, convert(e[2], where), convert(e[3], where))
            if op == "trunc" and len(e) == 3:
                return ("trunc", convert(e[2], where))
            if e[1] not in alias and e[1] in inline and len(inline[e[1]][0]) == len(e) - 2:
                params, body = inline[e[1]]
                return convert(substitute(body, dict(zip(params, e[2:]))), where)
        raise Failure("%s: an operation the script does not name: %s" % (where, show(e)))

    def arithmetic(e):
        if e[0] in ("+", "-", "*", "/", "neg"):
            return True
        if e[0] == "call" and vocabulary(e[1]):
            return True
        if e[0] == "call":
            if e[1] not in alias and e[1] in inline:
                params, body = inline[e[1]]
                return arithmetic(body) or any(arithmetic(a) for a in e[2:])
            return name_of(e[1]) in OPS | {"exact*"} or any(arithmetic(a) for a in e[2:])
        return False

    def define(name, tree):
        if tree == ("leaf", name):
            return  # the script's name for a value the code only renames
        if name in defs:
            raise Failure("'%s' is defined twice" % name)
        defs[name] = tree
        order.append(name)

    for path, function in sources:
        where = "%s:%s" % (os.path.basename(path), function)
        for st in statements(function_body(path, function)):
            if re.match(r"(if|for|while|switch|using|static_assert)\b", st):
                continue
            d = re.fullmatch(r"(?:const\s+)?(?:[\w:]+(?:\s*<[^=]*?>)?)\s*&?\s+(\w+)\s*=\s*(.+)", st)
            r = re.fullmatch(r"return\s+(.+)", st)
            if d:
                e = Parser(d.group(2)).whole()
                if not arithmetic(e):
                    continue  # a table read, a set of constants
                define(name_of(d.group(1)), convert(e, where))
            elif r:
                e = Parser(r.group(1)).whole() if not r.group(1).startswith("{") else \
                    ("call", "return") + tuple(Parser("f(" + r.group(1)[1:-1] + ")").whole()[2:])
                if e[0] != "call":
                    if arithmetic(e):
                        raise Failure("%s: a returned operation the script does not name: %s" % (where, show(e)))
                    continue
                for i, a in enumerate(e[2:], 1):
                    key = "%s(%d)" % (e[1], i)
                    if key in alias and arithmetic(a):
                        define(alias[key][0], convert(a, where))
                    elif key in alias and convert(a, where) != ("leaf", alias[key][0]):
                        raise Failure("%s: argument %d of %s is %s, where the script has %s"
                                      % (where, i, e[1], show(convert(a, where)), alias[key][0]))
                    elif arithmetic(a):
                        raise Failure("%s: argument %d of %s is an operation the script does not name: %s"
                                      % (where, i, e[1], show(a)))
            else:
                a = re.fullmatch(r"([\w.]+)\s*=\s*([^=].*)", st)
                if a and arithmetic(Parser(a.group(2)).whole()) and name_of(a.group(1)) != "exact":
                    # Only an assignment the script declares exact ('#: y = exact',
                    # the scaling by 2^k) may do arithmetic outside its names.
                    raise Failure("%s: an assignment the script does not name: %s" % (where, st))
    return order, defs


# ---------------------------------------------------------------- drift

def successor(v):
    """The next double above the (dyadic, normal) double v."""
    a, e = abs(v), exponent(v)
    ulp = Fraction(2) ** (e - 52)
    if v > 0:
        return v + ulp
    return v + (ulp / 2 if a == Fraction(2) ** e else ulp)


def range_problems(text, texts):
    """The cases of the argument must cover the doubles of the fast range
    the code gives ('# range: x from kTINY to kMAX': tiny <= |x| <= max)."""
    m = re.search(r"^# range: (\w+) from (\w+) to (\w+)", text, re.M)
    if not m:
        return ["the script states no '# range: x from TINY to MAX'"]
    var, lo, hi = m.group(1), constant(texts, m.group(2)), constant(texts, m.group(3))
    pieces = []
    for hyp, _ in cases(text).get("X", []):
        i = re.match(r"%s in %s" % (var, INTERVAL), hyp)
        if i:
            pieces.append((number(i.group(1)), number(i.group(2))))
    problems = []
    for want_lo, want_hi in ((lo, hi), (-hi, -lo)):
        at = want_lo
        for a, b in sorted(pieces):
            if a <= at <= b:
                at = successor(b)
        if at <= want_hi:
            problems.append("the cases of %s leave out %s (the fast range is %s to %s in magnitude)"
                            % (var, float(at).hex(), m.group(2), m.group(3)))
    return problems

def included(paths):
    """The files and those they include with #include "...", in order."""
    out, todo = [], sorted(paths)
    while todo:
        path = todo.pop(0)
        if path in out or not os.path.exists(path):
            continue
        out.append(path)
        for name in re.findall(r'^#include "([^"]+)"', read(path), re.M):
            todo.append(os.path.normpath(os.path.join(os.path.dirname(path), name)))
    return out


def check_drift(root, kernel):
    script, eps_name, sources = kernel_entry(root, kernel)
    text = read(script)
    alias = aliases(text)
    c_order, c_defs = code_operations(sources, alias)
    g_order, g_defs = script_operations(text, set(c_order))
    problems = []
    named = [n for n in g_order if n in c_defs]
    if named != c_order:
        missing = [n for n in c_order if n not in g_defs]
        if missing:
            problems.append("the script has no operation named %s" % ", ".join(missing))
        else:
            problems.append("the order differs:\n  code:   %s\n  script: %s" % (" ".join(c_order), " ".join(named)))
    for n in c_order:
        if n in g_defs and g_defs[n] != c_defs[n]:
            problems.append("%s differs:\n  code:   %s\n  script: %s" % (n, show(c_defs[n]), show(g_defs[n])))
    # The script's constants are the code's.
    texts = [read(p) for p in included({p for p, _ in sources})] + [read(os.path.join(root, TABLES))]
    literals = dict(re.findall(r"^(\w+)\s*=\s*([-+0-9a-fA-FxXpP.]+);", text, re.M))
    for cxx, (gname, header) in alias.items():
        if header is None:
            continue
        if gname not in literals:
            problems.append("the script gives no value for %s (%s)" % (gname, cxx))
        elif number(literals[gname]) != constant(texts, header):
            problems.append("%s = %s in the script, but %s = %s in the code"
                            % (gname, literals[gname], header, float(constant(texts, header)).hex()))
    problems.extend(range_problems(text, texts))
    if not any(h == eps_name for _, h in alias.values()):
        problems.append("the script does not tie its eps to %s" % eps_name)
    if problems:
        raise Failure("%s drifted from %s:\n%s" % (os.path.basename(script),
                      ", ".join("%s:%s" % (os.path.basename(p), f) for p, f in sources), "\n".join(problems)))
    print("%s: %d operations, in the order of %s; %d constants as in the code"
          % (os.path.basename(script), len(c_order), ", ".join(f for _, f in sources),
             sum(1 for _, h in alias.values() if h)))


# ---------------------------------------------------------------- Sollya

def sollya_bounds(root):
    """Runs approximation.sollya on the kernels' tables, coefficients and kLn10:
    {name: (lo, hi)} and {check: bool}."""
    header = read(os.path.join(root, TABLES))

    def array(name):
        m = re.search(r"\b%s\[\w+\]\s*=\s*\{(.*?)\};" % name, header, re.S)
        if not m:
            raise Failure("%s: no table %s" % (TABLES, name))
        return m.group(1)

    prelude = []
    for prefix, table, poly in (("pow2", "kPow2", "kExpPoly"), ("pow2ln10", "kPow2Ln10", "kExp10Poly")):
        rows = re.findall(r"\{\s*([^,{}]+),\s*([^,{}]+),\s*([^,{}]+)\}", array(table))
        if len(rows) != 256:
            raise Failure("%s: %s has %d entries, not 256" % (TABLES, table, len(rows)))
        for i, part in enumerate(("hi1", "hi2", "lo")):
            prelude.append("%s_%s = [| %s |];" % (prefix, part, ", ".join(r[i].strip() for r in rows)))
        prelude.append("%s_poly = [| %s |];" % (prefix, array(poly).strip()))
    # RN(ln 10) as the code has it: the four-lane 10^x kernel multiplies by it.
    ln10 = re.search(r"\bkLn10\s*=\s*([^;]+);", header)
    if not ln10:
        raise Failure("%s: no constant kLn10" % TABLES)
    prelude.append("ln10_code = %s;" % dyadic(number(ln10.group(1))))
    source = "\n".join(prelude) + "\n" + read(os.path.join(root, PROOFS, "approximation.sollya"))
    try:
        run = subprocess.run(["sollya", "--warnonstderr"], input=source, capture_output=True, text=True, timeout=600)
    except FileNotFoundError:
        raise Failure("sollya is not installed (Debian package sollya)")
    if run.returncode != 0 or "error" in run.stdout.lower() or "error" in run.stderr.lower():
        raise Failure("sollya failed:\n%s%s" % (run.stdout, run.stderr))
    bounds, checks = {}, {}
    for line in run.stdout.splitlines():
        f = line.split()
        if len(f) == 3 and f[0] == "check":
            checks[f[1]] = f[2] == "true"
        elif len(f) == 3 and re.fullmatch(r"\w+", f[0]):
            bounds[f[0]] = (number(f[1]), number(f[2]))
    return bounds, checks


INTERVAL = r"\[\s*([^\[\],]+?)\s*,\s*([^\[\],]+?)\s*\]"


def marked_intervals(text):
    """(kind, name, lo, hi, line) for every interval marked '# sollya: NAME'
    (the script's hypothesis must contain Sollya's enclosure) or
    '# sollya-within: NAME' (the script's claim must lie inside Sollya's)."""
    out = []
    for line in text.splitlines():
        m = re.search(r"#\s*(sollya|sollya-within):\s*(\w+)", line)
        if not m:
            continue
        i = re.search(INTERVAL, line[:m.start()])
        if not i:
            raise Failure("no interval before the mark in '%s'" % line.strip())
        out.append((m.group(1), m.group(2), number(i.group(1)), number(i.group(2)), line.strip()))
    return out


def check_hypotheses(root, kernel):
    script, _, _ = kernel_entry(root, kernel)
    text = read(script)
    bounds, checks = sollya_bounds(root)
    problems = ["Sollya: %s is false" % c for c, ok in sorted(checks.items()) if not ok]
    marks = marked_intervals(text)
    for kind, name, lo, hi, line in marks:
        if name not in bounds:
            problems.append("Sollya gives no %s (%s)" % (name, line))
            continue
        slo, shi = bounds[name]
        if kind == "sollya" and not (lo <= slo and shi <= hi):
            problems.append("hypothesis narrower than Sollya's bound %s = [%s, %s]: %s"
                            % (name, dyadic(slo), dyadic(shi), line))
        if kind == "sollya-within" and not (slo <= lo and hi <= shi):
            problems.append("claim wider than Sollya's domain %s = [%s, %s]: %s"
                            % (name, dyadic(slo), dyadic(shi), line))
    if not marks:
        problems.append("the script marks no hypothesis with '# sollya:'")
    if problems:
        raise Failure("%s:\n%s" % (os.path.basename(script), "\n".join(problems)))
    for kind, name, lo, hi, _ in marks:
        slo, shi = bounds[name]
        print("%-22s Sollya [%.6g, %.6g]  %s [%.6g, %.6g]" % (name, slo, shi,
              "hypothesis" if kind == "sollya" else "claim within", lo, hi))
    print("%s: %d hypotheses hold by Sollya's bounds, %d table facts true"
          % (os.path.basename(script), len(marks), len(checks)))


# ---------------------------------------------------------------- Gappa

def binades(lo, hi):
    """The doubles of [lo, hi] (lo, hi of one sign) as intervals of one binade each."""
    sign = -1 if hi < 0 else 1
    a, b = sorted((abs(lo), abs(hi)))
    out, e = [], exponent(a)
    while Fraction(2) ** e <= b:
        start = max(a, Fraction(2) ** e)
        end = min(b, Fraction(2) ** (e + 1) * (1 - Fraction(1, 2 ** 53)))
        if start <= end:
            out.append((start, end) if sign > 0 else (-end, -start))
        e += 1
    return out


def cases(text):
    """The script's '#@ case NAME: hypothesis [given FACT by binades]' lines, by
    placeholder: {NAME: [(hypothesis, fact or None)]}."""
    out = {}
    for m in re.finditer(r"^# case (\w+):[ \t]*(.+?)[ \t]*(?:#.*)?$", text, re.M):
        body = m.group(2)
        given = re.fullmatch(r"(.+?)\s+given\s+(.+?)\s+by binades", body)
        out.setdefault(m.group(1), []).append((given.group(1), given.group(2)) if given else (body, None))
    return out


def gappa(text, where):
    with tempfile.NamedTemporaryFile("w", suffix=".g", delete=False) as f:
        f.write(text)
        name = f.name
    try:
        run = subprocess.run(["gappa"] + GAPPA_OPTIONS + [name], capture_output=True, text=True, timeout=1200)
    except FileNotFoundError:
        raise Failure("gappa is not installed (Debian package gappa)")
    finally:
        os.unlink(name)
    output = run.stdout + run.stderr
    if "not trivially equal" in output:
        # A hint that is not an identity would prove anything.
        raise Failure("a hint of %s is not an identity:\n%s" % (where, output[:2000]))
    if run.returncode != 0 or "Error" in output:
        lines = [l for l in output.splitlines() if "Warning" not in l]
        raise Failure("Gappa does not prove %s:\n%s" % (where, "\n".join(lines[-12:])))
    results = {}
    for line in output.splitlines():
        m = re.match(r"\s+(.+?) in \[([^ ,]+)(?: \{[^}]*\})?, ([^ ,]+)(?: \{[^}]*\})?\]", line)
        if m:
            results[m.group(1)] = (number(m.group(2)), number(m.group(3)))
    return results


def check_gappa(root, kernel, mode, first_case_only=False):
    script, eps_name, sources = kernel_entry(root, kernel)
    text = read(script)
    texts = [read(p) for p in included({p for p, _ in sources})] + [read(os.path.join(root, TABLES))]
    eps = constant(texts, eps_name)
    queries = {}
    for m in re.finditer(r"^\s*/\\\s*(.+?)\s+in \?\s*#\s*proof:\s*(\w+)", text, re.M):
        queries[m.group(2)] = re.sub(r"\s+", " ", m.group(1))
    for need in ("error", "relative", "test_lo", "test_hi"):
        if need not in queries:
            raise Failure("%s: no goal marked '# proof: %s'" % (script, need))
    body = text.replace("@MODE@", mode)
    # The goal block: from the line that opens it to the line that closes it.
    goal = re.search(r"^\{\n.*?^\}\n", body, re.M | re.S)
    if not goal:
        raise Failure("%s: no goal block" % script)
    placeholders = cases(body)
    combos = [{}]
    for name, alternatives in placeholders.items():
        if "@%s@" % name not in body:
            raise Failure("%s: cases for @%s@, which the goal does not use" % (script, name))
        combos = [dict(c, **{name: alt}) for c in combos for alt in alternatives]
    if first_case_only:
        combos = combos[:1]
    worst = {k: Fraction(0) for k in queries}
    runs = lemmas = 0
    proven = set()
    for combo in combos:
        hyps, label = body, []
        for name, (hyp, fact) in combo.items():
            if fact is not None:
                # The fact does not follow in one piece (Gappa's rule for an
                # exact result needs the binade of x): prove it binade by
                # binade, then give it to the case.
                lo, hi = (number(v) for v in re.search(INTERVAL, hyp).groups())
                var = hyp.split()[0]
                for a, b in binades(lo, hi):
                    if (fact, a, b) in proven:
                        continue
                    proven.add((fact, a, b))
                    lemma = body[:goal.start()] + "{ %s in [%s, %s] -> %s }\n" % (var, dyadic(a), dyadic(b), fact)
                    gappa(lemma, "%s for %s in [%s, %s] (%s)" % (fact, var, float(a).hex(), float(b).hex(), mode))
                    lemmas += 1
                hyp = "%s /\\ %s" % (hyp, fact)
            hyps = hyps.replace("@%s@" % name, hyp)
            label.append(hyp)
        results = gappa(hyps, "%s in mode %s, case %s" % (os.path.basename(script), mode, "; ".join(label)))
        runs += 1
        for key, expr in queries.items():
            if expr not in results:
                raise Failure("Gappa printed no bound for %s" % expr)
            lo, hi = results[expr]
            worst[key] = max(worst[key], abs(lo), abs(hi))
        print("  case %-60s |err| <= 2^%.3f  test <= 2^%.3f" % (
            "; ".join(label)[:60], log2(max(abs(v) for v in results[queries["error"]])),
            log2(max(max(abs(v) for v in results[queries[k]]) for k in ("test_lo", "test_hi")))))
    error, test = worst["error"], max(worst["test_lo"], worst["test_hi"])
    print("%s, mode %s: %d cases (and %d binade lemmas) proven" % (os.path.basename(script), mode, runs, lemmas))
    print("  |S + hq + rest - V|     <= 2^%.3f (%.2f * 2^-70)" % (log2(error), float(error * 2 ** 70)))
    print("  |S + hq + rest - V| / V <= 2^%.3f" % log2(worst["relative"]))
    print("  the test's roundings    <= 2^%.3f (%.2f * 2^-70)" % (log2(test), float(test * 2 ** 70)))
    print("  together 2^%.3f against %s = 2^%.3f (at most eps / %d allowed)"
          % (log2(error + test), eps_name, log2(eps), MARGIN))
    if (error + test) * MARGIN > eps:
        raise Failure("the proven error and the test's roundings, 2^%.3f, exceed %s / %d = 2^%.3f"
                      % (log2(error + test), eps_name, MARGIN, log2(eps / MARGIN)))


def check_selftest(root, kernel):
    """The checks fail where they must: on a copy of kelmora/math with two
    operands of an addition (or the factors of a multiply-add) of the kernel
    swapped (drift), with the
    polynomial's hypothesis loosened past eps (gappa), and with a hypothesis
    tighter than Sollya's bound (hypotheses)."""
    import shutil
    script, _, sources = kernel_entry(root, kernel)

    def expect_failure(what, check, *args):
        try:
            check(*args)
        except Failure as e:
            first = str(e).splitlines()[0]
            print("  fails as it must, %s: %s" % (what, first))
            return
        raise Failure("the check passed %s" % what)

    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "kelmora", "math")
        shutil.copytree(os.path.join(root, "kelmora", "math"), copy)
        shutil.copy(os.path.join(root, TABLES), os.path.join(copy, "exp_tables.hpp"))
        own = lambda path: os.path.join(copy, os.path.relpath(path, os.path.join(root, "kelmora", "math")))
        # 1. The last sum of two operations in the kernel's first function
        #    (or, failing one, its last multiply-add's factors; failing
        #    both, the same in the next function).
        swapped = None
        for path, function in sources:
            text = read(own(path))
            body = function_body(own(path), function)
            for st in reversed(statements(body)):
                if re.match(r"(if|for|while|switch|using|static_assert|return)\b", st):
                    continue
                d = re.fullmatch(r"(?:const\s+)?[\w:<>]+\s+(\w+)\s*=\s*(.+)", st)
                if not d:
                    continue
                e = Parser(d.group(2)).whole()
                if e[0] == "+" and e[1] != e[2] and e[1][0] != "leaf":
                    swapped = (d.group(1), d.group(2), "%s + %s" % (show(e[2]), show(e[1])))
                    break
                if e[0] == "call" and re.fullmatch(r"\w+::fma", e[1]) and len(e) == 5 and e[2] != e[3]:
                    # A kernel written in multiply-adds: the two factors of
                    # the last one the other way round.
                    swapped = (d.group(1), d.group(2), "%s(%s, %s, %s)" % (e[1], show(e[3]), show(e[2]), show(e[4])))
                    break
            if swapped is not None:
                break
        if swapped is None:
            raise Failure("%s: no sum to swap" % ", ".join(f for _, f in sources))
        old = re.compile(r"(\b%s\s*=\s*)%s\s*;" % (swapped[0], r"\s*".join(map(re.escape, swapped[1].split()))))
        # Within the function's own definition: another function of the
        # file may have the same statement (exp_fma_terms and exp10_fma_terms
        # end alike).
        start = re.search(r"\b%s\s*\([^;{}]*\)\s*(?:const\s*)?\{" % re.escape(function), text)
        if not start or not old.search(text, start.end()):
            raise Failure("%s: cannot find the statement of %s in %s" % (path, swapped[0], function))
        with open(own(path), "w", encoding="utf-8") as f:
            f.write(text[:start.end()] + old.sub(lambda m: m.group(1) + swapped[2] + ";", text[start.end():], count=1))
        expect_failure("with %s = %s" % (swapped[0], swapped[2]), check_drift, tmp, kernel)
        shutil.copy(path, own(path))
        # 2. The polynomial's approximation error 2^8 times larger.
        text = read(own(script))
        mark = re.search(r"^(.*?)" + INTERVAL + r"(.*#\s*sollya:\s*\w*poly.*)$", text, re.M)
        if not mark:
            raise Failure("%s: no polynomial hypothesis ('# sollya: ..poly')" % script)
        loose = "%s[%s, %s]%s" % (mark.group(1), dyadic(number(mark.group(2)) * 256),
                                  dyadic(number(mark.group(3)) * 256), mark.group(4))
        with open(own(script), "w", encoding="utf-8") as f:
            f.write(text[:mark.start()] + loose + text[mark.end():])
        expect_failure("with the polynomial's error 2^8 times its bound", check_gappa, tmp, kernel, "ne", True)
        # 3. The same hypothesis half as wide as Sollya's bound.
        tight = "%s[%s, %s]%s" % (mark.group(1), dyadic(number(mark.group(2)) / 2),
                                  dyadic(number(mark.group(3)) / 2), mark.group(4))
        with open(own(script), "w", encoding="utf-8") as f:
            f.write(text[:mark.start()] + tight + text[mark.end():])
        expect_failure("with the polynomial's error half its certified bound", check_hypotheses, tmp, kernel)
    print("%s: the checks catch a swapped sum, a loosened and an unsound hypothesis" % kernel)


def main(argv):
    if len(argv) < 3 or argv[0] not in ("drift", "hypotheses", "gappa", "selftest") or \
            (argv[0] == "gappa") != (len(argv) == 4) or (argv[0] == "gappa" and argv[3] not in MODES):
        sys.stderr.write(__doc__)
        return 2
    try:
        if argv[0] == "drift":
            check_drift(argv[1], argv[2])
        elif argv[0] == "hypotheses":
            check_hypotheses(argv[1], argv[2])
        elif argv[0] == "selftest":
            check_selftest(argv[1], argv[2])
        else:
            check_gappa(argv[1], argv[2], argv[3])
    except Failure as e:
        sys.stderr.write("proof_check: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
