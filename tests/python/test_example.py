"""docs/examples/loading_surface.py, run as a user runs it with the Agg backend, writes a PNG
of the surface; the surface it draws is kelmora.loading on its grid."""

import importlib.util
import os
import struct
import subprocess
import sys

import numpy as np

import kelmora
from conftest import assert_same_bits

EXAMPLE = os.environ["KELMORA_TEST_EXAMPLE"]


def test_the_script_writes_its_picture(tmp_path):
    out = tmp_path / "surface.png"
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, EXAMPLE, "--output", str(out), "--nitrogen", "0.4"],
                          cwd=tmp_path, env=env, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    data = out.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    width, height = struct.unpack(">II", data[16:24])
    assert (width, height) == (800, 600)


def test_without_output_under_agg_it_says_so(tmp_path):
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, EXAMPLE], cwd=tmp_path, env=env,
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 2
    assert done.stderr.count("\n") == 1 and "--output" in done.stderr
    assert not os.listdir(tmp_path)


def test_the_surface_is_the_loading_on_the_grid(host):
    found = importlib.util.spec_from_file_location("loading_surface", EXAMPLE)
    example = importlib.util.module_from_spec(found)
    found.loader.exec_module(example)
    T = np.array([250.0, 300.0, 400.0])
    P = np.array([0.0, 1.0, 30.0])
    q = example.surface(T, P, 0.25)
    assert q.shape == (3, 3, 2)
    for i, t in enumerate(T):
        for j, p in enumerate(P):
            assert_same_bits(q[i, j], host.loading(t, p, [0.75, 0.25]), f"T {t}, P {p}")
    figure = example.draw(T, P, q, 0.25)
    (axes,) = figure.axes
    assert axes.get_zlabel() == "nitrogen loading (unit not stated)"
    assert axes.get_xlabel() == "pressure P (unit not stated)"
    assert kelmora.__version__ in axes.get_title()
