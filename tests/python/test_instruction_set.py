"""kelmora.instruction_set(): the processor's level, lowered by KELMORA_INSTRUCTION_SET=baseline
and not by any other value, each in a process of its own (the library reads the variable once);
and the same bits at every level."""

import os
import platform
import subprocess
import sys

import pytest

PROGRAM = r"""
import sys
import numpy as np
import kelmora
kelmora.load(sys.argv[1])
T = np.linspace(200.0, 900.0, 1001)
y = np.stack([np.linspace(0.0, 1.0, 1001), np.linspace(1.0, 0.0, 1001)], axis=-1)
mu = kelmora.viscosity(T, y, derivatives=True)
q = kelmora.loading(T, 5.0, y, derivatives=True)
bits = b"".join(np.ascontiguousarray(a).tobytes() for a in (*mu, *q))
sys.stdout.write(kelmora.instruction_set() + " " + bits.hex() + "\n")
"""


def processor_level():
    """What this machine should run, from the kernel's own flags."""
    if platform.machine() not in ("x86_64", "AMD64"):
        return "baseline"
    with open("/proc/cpuinfo", encoding="ascii", errors="replace") as f:
        flags = next((line.split(":", 1)[1].split() for line in f if line.startswith("flags")), [])
    return "avx2-fma" if "avx2" in flags and "fma" in flags else "baseline"


def run(value):
    env = dict(os.environ)
    env.pop("KELMORA_INSTRUCTION_SET", None)
    if value is not None:
        env["KELMORA_INSTRUCTION_SET"] = value
    out = subprocess.run([sys.executable, "-c", PROGRAM, os.environ["KELMORA_TEST_ARRAY_LIBRARY"]], env=env,
                         check=True, capture_output=True, text=True).stdout.split()
    return out[0], out[1]


@pytest.mark.parametrize("value, lowered", [(None, False), ("baseline", True), ("avx2-fma", False),
                                            ("avx512", False), ("", False), ("BASELINE", False)])
def test_the_variable_lowers_the_level_to_baseline_and_nothing_else(value, lowered):
    level, _ = run(value)
    assert level == ("baseline" if lowered else processor_level()), f"KELMORA_INSTRUCTION_SET={value!r}"


def test_every_level_gives_the_same_bits():
    default_level, default_bits = run(None)
    baseline_level, baseline_bits = run("baseline")
    assert baseline_level == "baseline"
    assert default_bits == baseline_bits, f"{default_level} and baseline differ"
