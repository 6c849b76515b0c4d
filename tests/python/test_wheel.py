"""The wheel: its RECORD lists every file with the right hash and size, its METADATA and WHEEL
say what it is; installed with pip (no index) into a fresh virtual environment made with
--system-site-packages, it is imported from another folder, opens the library inside the
installed package and gives the entry points' bits."""

import base64
import csv
import hashlib
import io
import json
import os
import subprocess
import sys
import zipfile

import numpy as np

WHEEL = os.environ.get("KELMORA_TEST_WHEEL", "")
VERSION = os.environ.get("KELMORA_TEST_VERSION", "")


def test_the_wheel_is_well_formed():
    import kelmora
    library_name = kelmora._library.library_file_name()
    with zipfile.ZipFile(WHEEL) as wheel:
        names = wheel.namelist()
        info = f"kelmora-{VERSION}.dist-info"
        rows = list(csv.reader(io.TextIOWrapper(wheel.open(f"{info}/RECORD"), "utf-8")))
        listed = {row[0] for row in rows}
        assert listed == set(names)
        for path, digest, size in rows:
            if path == f"{info}/RECORD":
                assert digest == "" and size == ""
                continue
            data = wheel.read(path)
            want = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
            assert digest == f"sha256={want}" and int(size) == len(data), path
        assert f"kelmora/{library_name}" in names
        for source in os.environ["KELMORA_TEST_PYTHON_FILES"].split(","):
            assert f"kelmora/{source}" in names
        assert not [n for n in names if "__pycache__" in n or n.endswith(".pyc")]
        metadata = wheel.read(f"{info}/METADATA").decode()
        assert "Name: kelmora\n" in metadata and f"Version: {VERSION}\n" in metadata
        assert "Requires-Dist: numpy" in metadata
        assert 'Requires-Dist: scipy>=1.6; extra == "fit"' in metadata
        # The description is the Python package's own README, not the project's.
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python",
                               "README.md"), encoding="utf-8") as stream:
            assert metadata.endswith("\n\n" + stream.read())
        assert "./build.sh" not in metadata and "](docs/" not in metadata
        tags = wheel.read(f"{info}/WHEEL").decode()
        assert "Root-Is-Purelib: false\n" in tags
        tag = os.path.basename(WHEEL)[:-len(".whl")].split("-", 2)[2]
        assert f"Tag: {tag}\n" in tags
        # The library inside is the one the build made.
        with open(os.environ["KELMORA_TEST_ARRAY_LIBRARY"], "rb") as built:
            assert wheel.read(f"kelmora/{library_name}") == built.read()


def run(command, cwd, env):
    done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, f"{command}: {done.stdout}\n{done.stderr}"
    return done.stdout


def test_installed_into_a_fresh_environment_and_used_from_another_folder(tmp_path, host):
    venv = tmp_path / "venv"
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    env["PIP_NO_INDEX"] = "1"
    env["PIP_DISABLE_PIP_VERSION_CHECK"] = "1"
    run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], tmp_path, env)
    python = str(venv / "bin" / "python")
    run([python, "-m", "pip", "install", "--no-index", WHEEL], tmp_path, env)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    code = """
import json, sys, numpy as np, kelmora
q = kelmora.loading([300.0, 250.0], 5.0, [0.75, 0.25])
mu = kelmora.viscosity(300.0, [[0.75, 0.25], [1.0, 0.0]])
print(json.dumps({"file": kelmora.__file__, "library": kelmora.library_path(),
                  "version": kelmora.__version__, "prefix": sys.prefix,
                  "q": q.view(np.uint64).tolist(), "mu": mu.view(np.uint64).tolist()}))
"""
    out = json.loads(run([python, "-c", code], elsewhere, env))
    site = os.path.realpath(out["prefix"])
    assert os.path.realpath(out["file"]).startswith(site + os.sep)
    assert os.path.dirname(out["library"]) == os.path.dirname(out["file"])
    assert out["version"] == VERSION
    want_q = [host.loading(T, 5.0, [0.75, 0.25]) for T in (300.0, 250.0)]
    assert out["q"] == np.array(want_q).view(np.uint64).tolist()
    want_mu = [host.viscosity(300.0, y) for y in ([0.75, 0.25], [1.0, 0.0])]
    assert out["mu"] == np.array(want_mu).view(np.uint64).tolist()
    # pip knows what it installed, and takes it away again.
    assert f"Version: {VERSION}\n" in run([python, "-m", "pip", "show", "kelmora"], elsewhere, env)
    run([python, "-m", "pip", "uninstall", "--yes", "kelmora"], elsewhere, env)
    assert not os.path.exists(out["library"])
