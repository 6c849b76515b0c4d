"""kelmora.fit: parameters recovered from loadings the library computes from known ones, with and
without noise; its Jacobian (kelmora.loading_parameters) against central differences; bad files;
the command's output, its file (read back, and built into a host library) and its picture."""

import os
import subprocess
import sys

import numpy as np
import pytest

import kelmora
from kelmora import fit as kf

from conftest import Host

BASE = os.environ["KELMORA_TEST_DEFAULT_DATA_SET"]
ISOTHERMS = os.environ["KELMORA_TEST_ISOTHERMS"]
NAMES = ["hydrogen", "nitrogen"]

# Hidden parameters, unlike the base's.
HIDDEN = {"hydrogen.ISOA": 1.8e-5, "hydrogen.ISOB": 0.0, "hydrogen.ISOHEAT": 7600.0,
          "nitrogen.ISOA": 5.2e-4, "nitrogen.ISOB": 0.21, "nitrogen.ISOHEAT": 19500.0}
TEMPERATURES = (273.15, 298.15, 323.15)
PRESSURES = (0.5, 1.0, 2.0, 4.0, 7.0, 10.0, 15.0, 20.0)


def hidden_set(values=HIDDEN, base=BASE):
    ds = kelmora.DataSet.read(base)
    for name, v in values.items():
        component, key = name.split(".")
        ds.set(key, v, component)
    return ds


def pure_csv(ds, noise=0.0, seed=0, pressure_factor=1.0, components=NAMES, temperatures=TEMPERATURES,
             pressures=PRESSURES):
    """component,T,P,q rows of the library's loadings (times 1 + noise N(0, 1)), every digit kept."""
    rng = np.random.default_rng(seed)
    rows = ["component,T,P,q"]
    for name in components:
        j = ds.components.index(name)
        for T in temperatures:
            for P in pressures:
                y = np.zeros(ds.count)
                y[j] = 1.0
                q = float(kelmora.loading(T, P, y, data_set=ds)[j]) * (1.0 + noise * rng.standard_normal())
                rows.append(f"{name},{T!r},{P * pressure_factor!r},{q!r}")
    return "\n".join(rows) + "\n"


def mixture_csv(ds):
    rows = ["T,P,y_hydrogen,y_nitrogen,q_hydrogen,q_nitrogen"]
    for T in TEMPERATURES:
        for P in PRESSURES:
            for y1 in (0.2, 0.5, 0.8):
                q = kelmora.loading(T, P, [y1, 1.0 - y1], data_set=ds)
                rows.append(f"{T!r},{P!r},{y1!r},{1.0 - y1!r},{float(q[0])!r},{float(q[1])!r}")
    return "\n".join(rows) + "\n"


def measurements(text, name="m.csv"):
    return kf.parse_measurements(text, NAMES, name)


@pytest.mark.parametrize("layout,held", [("pure", ["hydrogen.ISOB"]), ("pure", []),
                                         ("mixture", ["hydrogen.ISOB"])])
def test_exact_loadings_give_back_the_parameters(layout, held):
    # (Held or not, hydrogen's affinity is 0: free, the fit finds it at its bound.)
    ds = hidden_set()
    text = pure_csv(ds) if layout == "pure" else mixture_csv(ds)
    result = kf.fit(measurements(text), BASE, fixed=held)
    assert not result.undetermined, result.undetermined
    assert {p.name for p in result.free} == set(HIDDEN) - set(held)
    for p in result.free:
        assert p.value == pytest.approx(HIDDEN[p.name], rel=1e-8, abs=1e-12), p
    assert result.value("hydrogen.ISOB") >= 0.0
    assert result.rms_relative < 1e-12


def test_the_same_fit_whatever_the_pressure_unit():
    # bar, Pa, atm: ISOA and ISOB scale with 1/unit, ISOHEAT stays, and so do the errors. (How
    # many evaluations the last steps take, at the rounding's level, may differ.)
    for seed in (3, 4):
        fits = {}
        for unit, factor in (("bar", 1.0), ("Pa", 1e5), ("atm", 1.0 / 1.01325)):
            m = measurements(pure_csv(hidden_set(), noise=0.01, seed=seed, pressure_factor=factor))
            fits[unit] = (factor, kf.fit(m, BASE, fixed=["hydrogen.ISOB"]))
        _, bar = fits["bar"]
        for unit, (factor, f) in fits.items():
            assert not f.notes and not f.undetermined, (unit, f.notes, f.undetermined)
            for p, b in zip(f.free, bar.free):
                per_unit = 1.0 if p.key == "ISOHEAT" else 1.0 / factor
                assert p.value == pytest.approx(b.value * per_unit, rel=1e-8), (unit, p)
                assert p.standard_error == pytest.approx(b.standard_error * per_unit, rel=1e-6), (unit, p)


def test_noisy_loadings_lie_within_the_reported_intervals():
    # One seed, as a user sees it: every parameter near the hidden one on the scale of its
    # reported error. Then what a 95 % interval promises: over many seeds, it holds the hidden
    # value 95 % of the time (a wrong covariance or quantile moves that well away from 0.95).
    result = kf.fit(measurements(pure_csv(hidden_set(), noise=0.01, seed=1)), BASE, fixed=["hydrogen.ISOB"])
    for p in result.free:
        assert abs(p.value - HIDDEN[p.name]) <= 4 * p.standard_error, p
        assert 0 < p.standard_error < 0.05 * abs(p.value), p
    covered = {name: 0 for name in HIDDEN if name != "hydrogen.ISOB"}
    runs = 120
    for seed in range(100, 100 + runs):
        m = measurements(pure_csv(hidden_set(), noise=0.01, seed=seed))
        for p in kf.fit(m, BASE, fixed=["hydrogen.ISOB"]).free:
            covered[p.name] += p.low <= HIDDEN[p.name] <= p.high
    for name, n in covered.items():
        assert 0.88 <= n / runs <= 0.995, (name, n, runs)


def test_no_negative_affinity_from_noisy_data_of_a_non_competing_gas():
    # True ISOB of nitrogen is 0 here: noise would pull an unbounded fit below 0.
    values = dict(HIDDEN, **{"nitrogen.ISOB": 0.0})
    for seed in range(5):
        m = measurements(pure_csv(hidden_set(values), noise=0.02, seed=seed, components=["nitrogen"]))
        result = kf.fit(m, BASE)
        for p in result.free:
            if p.key != "ISOHEAT":
                assert p.value >= 0.0 and p.low >= 0.0, p


def test_the_jacobian_is_the_derivative_of_the_loadings():
    # Central differences of kelmora.loading with one parameter of one component moved.
    ds = hidden_set()
    T = np.array([250.0, 293.0, 300.0, 420.0])[:, None]
    P = np.array([0.3, 5.0, 40.0])[None, :]
    y = [0.6, 0.4]
    r = kelmora.loading_parameters(T, P, y, data_set=ds)
    assert np.array_equal(r.q.view(np.uint64), kelmora.loading(T, P, y, data_set=ds).view(np.uint64))
    by_key = {"ISOA": r.dq_dISOA, "ISOB": r.dq_dISOB, "ISOHEAT": r.dq_dISOHEAT}
    for k in range(2):
        for key, d in by_key.items():
            v = ds.get(key, k)
            h = 1e-4 * abs(v) if v else 1e-4
            ds.set(key, v + h, k)
            up = kelmora.loading(T, P, y, data_set=ds)
            ds.set(key, v - h, k)
            down = kelmora.loading(T, P, y, data_set=ds)
            ds.set(key, v, k)
            numeric = (up - down) / (2 * h)
            np.testing.assert_allclose(d[..., k], numeric, rtol=1e-6, atol=1e-8 * np.max(np.abs(numeric)),
                                       err_msg=f"dq/d{key} of component {k}")
    assert np.all(r.dq_dISOA[..., 0, 1] == 0.0) and np.all(r.dq_dISOA[..., 1, 0] == 0.0)


# Bad files: (the file's text, the message after "FILE ").
BAD = [
    ("component,T,P\nnitrogen,300,1\n", "line 1: missing column 'q' (the columns are component,T,P,q)"),
    ("T,P,y_nitrogen,q_nitrogen\n300,1,1,0.1\n", "line 1: missing column 'y_hydrogen' (the columns are T,P "
     "then y_<name> and q_<name> for each of hydrogen, nitrogen)"),
    ("component,T,P,q,sigam\nnitrogen,300,1,0.1,1\n", "line 1: unknown column 'sigam'"),
    ("component,T,P,q\nnitrogen,300,1,0.1\nmethane,300,1,0.1\n",
     "line 3: no component 'methane' in the data set (hydrogen, nitrogen)"),
    ("component,T,P,q\nnitrogen,300,1,abc\n", "line 2: q is not a number: 'abc'"),
    ("component,T,P,q\nnitrogen,300,1,nan\n", "line 2: q is not a number: 'nan'"),
    ("component,T,P,q\nnitrogen,300,\"0,5\",0.1\n", "line 2: P is not a number: '0,5'"),
    ("component,T,P,q\nnitrogen,300,1,0.1,7\n", "line 2: 5 values for 4 columns"),
    ("component,T,P,q\nnitrogen,300,1,-0.1\n", "line 2: q is a negative loading: -0.1"),
    ("component,T,P,q\nnitrogen,300,-1,0.1\n", "line 2: P is negative: -1.0"),
    ("component,T,P,q\nnitrogen,0,1,0.1\n", "line 2: T is at or below 0 K: 0.0"),
    ("component,T,P,q\n# a comment\nnitrogen,-5,1,0.1\n", "line 3: T is at or below 0 K: -5.0"),
    ("component,T,P,q,sigma\nnitrogen,300,1,0.1,0\n", "line 2: sigma must be above 0: 0.0"),
    ("component,T,P,q\n", "no measurements after the header (line 1)"),
    ("component,T,P,q\n" + "".join(f"nitrogen,{T},{P},0\n" for T in (280, 300) for P in (1, 2)),
     "every measured loading of nitrogen is 0: nothing to fit it to"),
    ("", "no header line (component,T,P,q or T,P,y_<name>...,q_<name>...)"),
    ("component,T,P,q\nnitrogen,300,1,0.1\nnitrogen,320,2,0.2\n",
     "2 measured loadings for 3 parameters; a fit needs at least as many loadings as parameters"),
]


def run(tmp_path, *args):
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run([sys.executable, "-m", "kelmora.fit", *map(str, args)], capture_output=True,
                          text=True, env=env, cwd=tmp_path)


@pytest.mark.parametrize("text,message", BAD)
def test_a_bad_file_gets_one_line_and_nothing_is_written(tmp_path, capsys, text, message):
    path = tmp_path / "bad.csv"
    path.write_text(text)
    out = tmp_path / "fitted.toml"
    status = kf.main([str(path), "--data-set", BASE, "--out", str(out), "--plot", str(tmp_path / "fit.png")])
    err = capsys.readouterr().err
    assert status == 2
    assert err == f"kelmora.fit: {path}{' ' if message.startswith('line') else ': '}{message}\n", err
    assert sorted(os.listdir(tmp_path)) == ["bad.csv"]


@pytest.mark.parametrize("args,message", [
    (["--fix", "nitrogen.ISOC"], "cannot hold 'nitrogen.ISOC'"),
    (["--fix", "nitrogen.ISOB=-1"], "cannot hold nitrogen.ISOB at -1.0: it may not be negative"),
    (["--components", "argon"], "no component 'argon' in the data set"),
    (["--bogus"], "unrecognized arguments: --bogus"),
])
def test_bad_arguments_get_one_line(tmp_path, capsys, args, message):
    out = tmp_path / "fitted.toml"
    status = kf.main([ISOTHERMS, "--data-set", BASE, "--out", str(out), *args])
    err = capsys.readouterr().err
    assert status == 2 and err.count("\n") == 1 and message in err, err
    assert not out.exists()


def test_what_the_data_cannot_determine_is_said_and_not_written(tmp_path, capsys):
    # One temperature: ISOHEAT cannot be told from ISOA.
    m = tmp_path / "one.csv"
    m.write_text(pure_csv(hidden_set(), components=["nitrogen"], temperatures=(298.15,)))
    out = tmp_path / "fitted.toml"
    assert kf.main([str(m), "--data-set", BASE, "--out", str(out)]) == 2
    captured = capsys.readouterr()
    assert "nitrogen.ISOHEAT cannot be determined: the measurements of nitrogen are at one temperature " \
           "(298.15 K)" in captured.out
    assert captured.err.startswith("kelmora.fit: not written: nitrogen.ISOHEAT cannot be determined")
    assert not out.exists()
    # Held, the rest is determined.
    assert kf.main([str(m), "--data-set", BASE, "--out", str(out), "--fix", "nitrogen.ISOHEAT"]) == 0
    assert out.exists()
    capsys.readouterr()
    # One state measured three times: ISOA and ISOB are one number there (a rank-deficient Jacobian).
    m.write_text("component,T,P,q\n" + "nitrogen,298.15,5,0.002\n" * 3)
    result = kf.fit(m, BASE, fixed=["nitrogen.ISOHEAT"])
    assert any(text.startswith("nitrogen.ISOA, nitrogen.ISOB cannot be determined") for text in result.undetermined), \
        result.undetermined


def test_held_values_are_written_and_others_left_as_they_were(tmp_path):
    ds = hidden_set()
    result = kf.fit(measurements(pure_csv(ds)), BASE, fixed={"hydrogen.ISOB": 0.0, "nitrogen.ISOB": None})
    assert result.value("nitrogen.ISOB") == 0.16  # the base's
    back = result.data_set
    base = kelmora.DataSet.read(BASE)
    for j in range(2):
        for key in ("MOLWT", "DHADS", "CPA", "CPB", "CPC", "CPD", "MTCK", "VISA", "VISB"):
            assert back.get(key, j) == base.get(key, j)
    assert back.name == base.name and back.components == base.components


def test_the_command_prints_writes_and_draws(tmp_path):
    out, picture = tmp_path / "fitted.toml", tmp_path / "fit.png"
    done = run(tmp_path, ISOTHERMS, "--data-set", BASE, "--out", out, "--fix", "hydrogen.ISOB", "--plot", picture)
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    lines = done.stdout.splitlines()
    assert lines[0] == "kelmora.fit: 48 points from isotherms.csv, 5 parameters fitted"
    assert lines[1].split() == ["parameter", "value", "standard", "error", "95", "%", "interval"]
    assert [line.split()[0] for line in lines[2:8]] == [f"{c}.{k}" for c in NAMES for k in kf.KEYS]
    assert lines[3].split()[2] == "held"
    assert any(line.startswith("RMS relative residual: ") for line in lines)
    assert lines[-2:] == [f"written: {out}", f"drawn: {picture}"]
    # The file: the base with the fitted values and a source line, read back by the library.
    text = out.read_text()
    base = open(BASE).read()
    changed = [(a, b) for a, b in zip(base.splitlines(), text.splitlines()) if a != b]
    assert len(text.splitlines()) == len(base.splitlines())
    assert [b.split(" = ")[0] for _, b in changed] == ["source", "ISOHEAT", "ISOA", "ISOHEAT", "ISOA", "ISOB"]
    assert 'fitted by kelmora.fit to isotherms.csv (48 measured loadings)' in text
    result = kf.fit(ISOTHERMS, BASE, fixed=["hydrogen.ISOB"])
    assert result.text() == text
    m = result.measurements
    again = kelmora.loading(m.T, m.P, m.y, data_set=kelmora.DataSet.read(out))
    assert np.array_equal(again.view(np.uint64), result.fitted.view(np.uint64))
    assert picture.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n" and picture.stat().st_size > 20000


def test_a_host_library_built_with_the_fitted_file_gives_the_fitted_loadings():
    # The build ran the command on the README's example and built a host library with its file.
    result = kf.fit(ISOTHERMS, BASE, fixed=["hydrogen.ISOB"])
    assert open(os.environ["KELMORA_TEST_FITTED_DATA_SET"]).read() == result.text()
    host = Host(os.environ["KELMORA_TEST_FITTED_LIBRARY"])
    m = result.measurements
    for s in range(len(m.T)):
        got = host.call("QUORAX_PUGISOPP", 2, 2, T=m.T[s], P=m.P[s], y=m.y[s])
        assert np.array_equal(got.view(np.uint64), result.fitted[s].view(np.uint64)), (s, got, result.fitted[s])


def test_the_plot_of_a_mixture_fit(tmp_path):
    result = kf.fit(measurements(mixture_csv(hidden_set())), BASE, fixed=["hydrogen.ISOB"])
    png = kf.plot(result)
    assert png[:8] == b"\x89PNG\r\n\x1a\n" and len(png) > 20000


def test_only_the_chosen_components_are_fitted_and_counted():
    # Pure-component data: nitrogen's fit does not depend on hydrogen's rows, which are left out.
    both = kf.fit(ISOTHERMS, BASE, fixed=["hydrogen.ISOB"])
    alone = kf.fit(ISOTHERMS, BASE, components=["nitrogen"])
    assert alone.points == 24 and both.points == 48
    assert [p.name for p in alone.parameters] == ["nitrogen.ISOA", "nitrogen.ISOB", "nitrogen.ISOHEAT"]
    for p in alone.free:
        assert p.value == pytest.approx(both.value(p.name), rel=1e-8), p
    base = kelmora.DataSet.read(BASE)
    for key in kf.KEYS:
        assert alone.data_set.get(key, "hydrogen") == base.get(key, "hydrogen")


def test_without_scipy_the_command_says_so_in_one_line(tmp_path):
    hidden = tmp_path / "no-scipy" / "scipy"
    hidden.mkdir(parents=True)
    (hidden / "__init__.py").write_text("raise ImportError('scipy is not installed here')\n")
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1",
               PYTHONPATH=os.pathsep.join([str(hidden.parent), os.environ.get("PYTHONPATH", "")]))
    done = subprocess.run([sys.executable, "-m", "kelmora.fit", ISOTHERMS, "--data-set", BASE, "--out",
                           str(tmp_path / "fitted.toml")], capture_output=True, text=True, env=env)
    assert done.returncode == 2
    assert done.stderr == f"kelmora.fit: {kf.NEEDS_SCIPY}\n"
    assert not (tmp_path / "fitted.toml").exists()


def test_a_sigma_or_weight_column_weighs_the_points():
    # sigma = 2 % of the loading weighs as the default (each loading relative to itself), and a
    # weight of 1/sigma^2 as that sigma; a sigma of one for all is an unweighted fit, not the same.
    text = pure_csv(hidden_set(), noise=0.01, seed=5)
    header, *rows = text.splitlines()
    q = [float(r.split(",")[3]) for r in rows]

    def with_column(name, values):
        return "\n".join([header + "," + name] + [f"{r},{v!r}" for r, v in zip(rows, values)]) + "\n"

    default = kf.fit(measurements(text), BASE, fixed=["hydrogen.ISOB"])
    by_sigma = kf.fit(measurements(with_column("sigma", [0.02 * x for x in q])), BASE, fixed=["hydrogen.ISOB"])
    by_weight = kf.fit(measurements(with_column("weight", [1 / (0.02 * x) ** 2 for x in q])), BASE,
                       fixed=["hydrogen.ISOB"])
    flat = kf.fit(measurements(with_column("sigma", [1.0] * len(q))), BASE, fixed=["hydrogen.ISOB"])
    for a, b, c, d in zip(default.free, by_sigma.free, by_weight.free, flat.free):
        assert b.value == pytest.approx(a.value, rel=1e-9) and c.value == pytest.approx(b.value, rel=1e-9), (a, b, c)
        assert c.standard_error == pytest.approx(b.standard_error, rel=1e-6)
    assert any(abs(d.value / a.value - 1) > 1e-6 for a, d in zip(default.free, flat.free))


def test_five_components_from_mixtures():
    # The loops of any count, with every component competing.
    base = os.path.join(os.environ["KELMORA_TEST_DATA_DIR"], "five.toml")
    hidden = kelmora.DataSet.read(base)
    names = hidden.components
    rng = np.random.default_rng(3)
    truth = {}
    for j, c in enumerate(names):
        for key in kf.KEYS:
            v = hidden.get(key, j) * (1 + 0.2 * rng.standard_normal())
            hidden.set(key, v, j)
            truth[f"{c}.{key}"] = v
    rows = ["T,P," + ",".join(f"y_{c}" for c in names) + "," + ",".join(f"q_{c}" for c in names)]
    for T in (260.0, 300.0, 340.0):
        for P in (0.5, 2.0, 8.0, 20.0):
            for y in rng.dirichlet(np.ones(len(names)), size=4):
                q = kelmora.loading(T, P, y, data_set=hidden)
                rows.append(",".join(repr(float(v)) for v in [T, P, *y, *q]))
    held = [f"{c}.ISOB" for c in names if truth[f"{c}.ISOB"] == 0.0]
    result = kf.fit(kf.parse_measurements("\n".join(rows) + "\n", names, "five.csv"), base, fixed=held)
    assert len(result.free) == 3 * len(names) - len(held) and not result.undetermined
    for p in result.free:
        assert p.value == pytest.approx(truth[p.name], rel=1e-8), p


def test_a_base_without_a_source_line_gets_one_after_its_description(tmp_path):
    lines = open(BASE).read().splitlines(keepends=True)
    base = tmp_path / "base.toml"
    base.write_text("".join(line for line in lines if not line.startswith("source =")))
    result = kf.fit(measurements(pure_csv(hidden_set())), str(base), fixed=["hydrogen.ISOB"])
    written = result.text().splitlines()
    at = next(i for i, line in enumerate(written) if line.startswith("description ="))
    assert written[at + 1].startswith('source = "Isotherm parameters (hydrogen ISOA, ISOHEAT; nitrogen')
    assert len(written) == len(lines)
