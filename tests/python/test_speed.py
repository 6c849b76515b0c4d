"""bench/python_speed.py runs and reports both timings for both functions (a small run: the
figures themselves are measured by hand, not asserted)."""

import os
import subprocess
import sys


def test_the_speed_script_runs():
    done = subprocess.run([sys.executable, os.environ["KELMORA_TEST_SPEED"], "--states", "3000",
                           "--repeats", "3"], capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert len(lines) == 5
    for line, name in zip(lines[1:], ("loading ", "viscosity ", "loading, P and y broadcast",
                                      "viscosity, y broadcast")):
        assert line.startswith(name) and "python" in line and "C call" in line and "ratio" in line
        assert "DIFFER" not in line
    done = subprocess.run([sys.executable, os.environ["KELMORA_TEST_SPEED"], "--states", "0"],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 2 and done.stderr.count("\n") == 1
