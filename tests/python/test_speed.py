"""bench/python_speed.py runs and reports both timings for both functions (a small run: the
figures themselves are measured by hand, not asserted)."""

import os
import subprocess
import sys


def test_the_speed_script_runs():
    done = subprocess.run([sys.executable, os.environ["KELMORA_TEST_SPEED"], "--states", "3000",
                           "--repeats", "3", "--calls", "10"], capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert len(lines) == 16
    for line, name in zip(lines[1:5], ("loading ", "viscosity ", "loading, P and y broadcast",
                                       "viscosity, y broadcast")):
        assert line.startswith(name) and "python" in line and "C call" in line and "ratio" in line
        assert "DIFFER" not in line
    # One state of Python numbers, every function, with and without derivatives.
    single = [line.split("one state, ", 1)[1].split("  ")[0].strip() for line in lines[5:]]
    assert single == ["molecular_weight", "enthalpy", "heat_capacity", "loading", "mass_transfer",
                      "viscosity"] + [f"{f}, derivatives" for f in
                                      ("enthalpy", "heat_capacity", "loading", "mass_transfer",
                                       "viscosity")]
    for line in lines[5:]:
        assert line.endswith(" us per call"), line
    done = subprocess.run([sys.executable, os.environ["KELMORA_TEST_SPEED"], "--states", "0"],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 2 and done.stderr.count("\n") == 1
