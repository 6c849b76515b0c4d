#!/usr/bin/env python3
"""kelmora.loading and kelmora.viscosity over many states, beside the C array call they make.

    python3 bench/python_speed.py [--states 1000000] [--repeats 15] [--library PATH]

For each function, in one run on the same data: the time per call of the Python function
(conversion, broadcasting checks, output arrays and its one C call) and of the bare C call
through ctypes on buffers made beforehand, each the median of --repeats runs, interleaved.
Prints one line per function with both times in ms, ns per state, and their ratio. The inputs
are float64 arrays of the full shape, so the Python function hands them to C as they are.

Then the cost of one call at a single state given as Python numbers (T = 300.0, P = 5.0,
y = [0.75, 0.25]), as a loop over states in a notebook makes it: the best of --repeats runs of
--calls calls each, in microseconds per call, for every function (the goal: at most 3 us), and
whether it gives the bits of the same call over arrays.
"""

import argparse
import ctypes
import statistics
import sys
import time
import timeit

import numpy as np

import kelmora


def timed(fn):
    start = time.perf_counter()
    result = fn()
    return time.perf_counter() - start, result


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--states", type=int, default=1_000_000)
    parser.add_argument("--repeats", type=int, default=15)
    parser.add_argument("--calls", type=int, default=20_000, help="calls per run at a single state")
    parser.add_argument("--library", help="the kelmora_array library to use (default: the package's)")
    args = parser.parse_args(argv)
    if args.states < 1 or args.repeats < 1 or args.calls < 1:
        print("python_speed.py: --states, --repeats and --calls are at least 1", file=sys.stderr)
        return 2
    if args.library:
        kelmora.load(args.library)
    n = args.states
    rng = np.random.default_rng(1)
    T = rng.uniform(250.0, 400.0, n)
    P = rng.uniform(0.5, 30.0, n)
    y = rng.uniform(0.0, 1.0, (n, 2))
    q = np.empty((n, 2))
    mu = np.empty(n)
    dll = ctypes.CDLL(kelmora.library_path())
    c_loading, c_viscosity = dll.kelmora_loading, dll.kelmora_viscosity
    p = lambda a: ctypes.c_void_p(a.ctypes.data)
    size, count = ctypes.c_size_t(n), ctypes.c_int64(2)

    # The same states with P and y one value each, broadcast: the package first copies them
    # out to full buffers, the C call is given those buffers made beforehand.
    P0, y0 = 5.0, np.array([0.75, 0.25])
    P_full, y_full = np.full(n, P0), np.ascontiguousarray(np.broadcast_to(y0, (n, 2)))
    cases = {
        "loading": (lambda: kelmora.loading(T, P, y), q,
                    lambda: c_loading(None, size, count, p(T), p(P), p(y), p(q), None, None, None)),
        "viscosity": (lambda: kelmora.viscosity(T, y), mu,
                      lambda: c_viscosity(None, size, count, p(T), p(y), p(mu), None, None)),
        "loading, P and y broadcast": (
            lambda: kelmora.loading(T, P0, y0), q,
            lambda: c_loading(None, size, count, p(T), p(P_full), p(y_full), p(q), None, None, None)),
        "viscosity, y broadcast": (
            lambda: kelmora.viscosity(T, y0), mu,
            lambda: c_viscosity(None, size, count, p(T), p(y_full), p(mu), None, None)),
    }
    print(f"kelmora {kelmora.__version__} ({kelmora.library_path()}), {n} states, "
          f"median of {args.repeats}")
    status = 0
    for name, (python_call, c_result, c_call) in cases.items():
        python_call(), c_call()  # warm: pages of the outputs, the library's code
        python_times, c_times = [], []
        for _ in range(args.repeats):
            c_times.append(timed(c_call)[0])
            elapsed, result = timed(python_call)
            python_times.append(elapsed)
        tp, tc = statistics.median(python_times), statistics.median(c_times)
        # The two computed the same thing.
        same = np.array_equal(result.view(np.uint64), c_result.view(np.uint64))
        print(f"{name:27s} python {tp * 1e3:9.3f} ms ({tp / n * 1e9:7.2f} ns/state)   "
              f"C call {tc * 1e3:9.3f} ms ({tc / n * 1e9:7.2f} ns/state)   ratio {tp / tc:5.2f}"
              f"{'' if same else '   RESULTS DIFFER'}")
        status = status or (0 if same else 1)

    # One state of Python numbers, one call at a time.
    T1, P1, y1 = 300.0, 5.0, [0.75, 0.25]
    Ta, Pa, ya = np.array([T1]), np.array([P1]), np.array([y1])
    single = {
        "molecular_weight": (lambda: kelmora.molecular_weight(y1), lambda: kelmora.molecular_weight(ya)),
        "enthalpy": (lambda: kelmora.enthalpy(T1, y1), lambda: kelmora.enthalpy(Ta, ya)),
        "heat_capacity": (lambda: kelmora.heat_capacity(T1, y1), lambda: kelmora.heat_capacity(Ta, ya)),
        "loading": (lambda: kelmora.loading(T1, P1, y1), lambda: kelmora.loading(Ta, Pa, ya)),
        "mass_transfer": (lambda: kelmora.mass_transfer(P1), lambda: kelmora.mass_transfer(Pa)),
        "viscosity": (lambda: kelmora.viscosity(T1, y1), lambda: kelmora.viscosity(Ta, ya)),
        "enthalpy, derivatives": (lambda: kelmora.enthalpy(T1, y1, derivatives=True),
                                  lambda: kelmora.enthalpy(Ta, ya, derivatives=True)),
        "heat_capacity, derivatives": (lambda: kelmora.heat_capacity(T1, y1, derivatives=True),
                                       lambda: kelmora.heat_capacity(Ta, ya, derivatives=True)),
        "loading, derivatives": (lambda: kelmora.loading(T1, P1, y1, derivatives=True),
                                 lambda: kelmora.loading(Ta, Pa, ya, derivatives=True)),
        "mass_transfer, derivatives": (lambda: kelmora.mass_transfer(P1, derivatives=True),
                                       lambda: kelmora.mass_transfer(Pa, derivatives=True)),
        "viscosity, derivatives": (lambda: kelmora.viscosity(T1, y1, derivatives=True),
                                   lambda: kelmora.viscosity(Ta, ya, derivatives=True)),
    }
    for name, (call, over_arrays) in single.items():
        best = min(timeit.repeat(call, number=args.calls, repeat=args.repeats)) / args.calls
        got, want = call(), over_arrays()
        parts = got if isinstance(got, tuple) else (got,)
        wanted = want if isinstance(want, tuple) else (want,)
        same = all(np.array_equal(np.asarray(a).reshape(-1).view(np.uint64),
                                  np.asarray(b).reshape(-1).view(np.uint64)) for a, b in zip(parts, wanted))
        print(f"one state, {name:27s} {best * 1e6:6.2f} us per call{'' if same else '   RESULTS DIFFER'}")
        status = status or (0 if same else 1)
    return status


if __name__ == "__main__":
    sys.exit(main())
