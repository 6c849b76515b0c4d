// Fixed values of every property at known states, through the entry points.
// Values that pass through exp or pow are those of a correctly rounded exp
// and pow; a platform's functions may be up to two units (exp) or one unit
// (pow) away from that, and each such case allows exactly the distance that
// this can move its result (derived below, per case).
#include <kelmora.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/host_call.hpp"
#include "support/libm_points.hpp"
#include "support/reference.hpp"

namespace kt = kelmora::test;
namespace ref = kelmora::reference;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Case {
    const char* what;
    kelmora_entry_fn* fn;
    double T, P;
    std::vector<double> y;
    std::int64_t count;
    std::vector<double> expected;  // exactly what is written, in order
    bool through_libm = false;     // the result passes through exp or pow(10, x)
};

// The correctly rounded exp or pow(10, x) value for component i at T.
double correct_value(bool is_exp, double T, int i) {
    for (const auto& p : kt::kLibmPoints)
        if (p.is_exp == is_exp && p.T == T && p.component == i) return p.correct;
    ADD_FAILURE() << "no correctly rounded point for T = " << T;
    return NAN;
}

// The largest distance from the correctly rounded result that any exp within
// two units (pow within one) of the correctly rounded values can produce,
// found by evaluating the formula with every such set of values. pow(10, 0)
// is the exact special value 1 and is not varied.
std::vector<std::uint64_t> derived_tolerance(const Case& c) {
    const bool is_exp = c.fn == QUORAX_PUGISOPP;
    const ref::State s{c.T, c.P, {c.y[0], c.y[1]}, c.count};
    const int n = int(std::min<std::int64_t>(c.count, 2));
    double correct[2] = {0.0, 0.0};
    for (int i = 0; i < n; ++i) correct[i] = correct_value(is_exp, c.T, i);
    auto evaluate = [&](const double v[2]) {
        return is_exp ? ref::loadings_from(s, v) : ref::viscosity_from(s, v);
    };

    // The formula with correctly rounded values reproduces the tabulated value.
    const auto base = evaluate(correct);
    for (std::size_t k = 0; k < base.size(); ++k) EXPECT_SAME_BITS(base[k], c.expected[k]) << "model";

    const int reach = is_exp ? 2 : 1;
    auto step = [](double x, int units) {
        for (; units > 0; --units) x = std::nextafter(x, INFINITY);
        for (; units < 0; ++units) x = std::nextafter(x, -INFINITY);
        return x;
    };
    std::vector<std::uint64_t> tolerance(base.size(), 0);
    for (int j0 = -reach; j0 <= reach; ++j0) {
        for (int j1 = -reach; j1 <= reach; ++j1) {
            double v[2] = {correct[0], correct[1]};
            const int j[2] = {j0, j1};
            for (int i = 0; i < n; ++i)
                if (is_exp || correct[i] != 1.0) v[i] = step(correct[i], j[i]);
            const auto moved = evaluate(v);
            for (std::size_t k = 0; k < base.size(); ++k)
                tolerance[k] = std::max(tolerance[k], kt::ulp_distance(moved[k], base[k]));
        }
    }
    return tolerance;
}

void check(const Case& c) {
    SCOPED_TRACE(c.what);
    kt::HostCall call;
    call.count(c.count).state(c.T, c.P, c.y);
    const auto out = call.run(c.fn, c.expected.size());
    if (!c.through_libm) {
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_SAME_BITS(out[i], c.expected[i]);
        return;
    }
    const auto tolerance = derived_tolerance(c);
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_LE(kt::ulp_distance(out[i], c.expected[i]), tolerance[i])
            << kt::show(out[i]) << " vs " << kt::show(c.expected[i]) << ", allowed " << tolerance[i];
        EXPECT_LE(tolerance[i], 8u) << "a few units at most";
    }
}

TEST(Properties, MeanMolecularWeight) {
    const Case cases[] = {
        {"mixture", QUORAX_PUAVMOLW, 0, 0, {0.75, 0.25}, 2, {8.503250122070312}},
        {"hydrogen", QUORAX_PUAVMOLW, 0, 0, {1, 0}, 2, {2.0}},
        {"nitrogen", QUORAX_PUAVMOLW, 0, 0, {0, 1}, 2, {28.01300048828125}},
        {"hydrogen alone", QUORAX_PUAVMOLW, 0, 0, {0.75, 9}, 1, {1.5}},
        {"fractions not normalised", QUORAX_PUAVMOLW, 0, 0, {2, -1}, 2, {4.0 - 28.01300048828125}},
        {"no component", QUORAX_PUAVMOLW, 0, 0, {0.75, 0.25}, 0, {0.0}},
        {"negative count", QUORAX_PUAVMOLW, 0, 0, {0.75, 0.25}, -7, {0.0}},
    };
    for (const auto& c : cases) check(c);
}

TEST(Properties, HeatsOfAdsorptionAreConstants) {
    // The count is IIN(2); HostCall::count sets all four integers.
    const Case cases[] = {
        {"both", QUORAX_PUGDH, 300, 5, {0.75, 0.25}, 2, {-7.140000000000001, -21.0}},
        {"any state", QUORAX_PUGDH, -1e300, nan, {inf, -inf}, 2, {-7.140000000000001, -21.0}},
        {"hydrogen only", QUORAX_PUGDH, 300, 5, {0.75, 0.25}, 1, {-7.140000000000001}},
        {"none", QUORAX_PUGDH, 300, 5, {0.75, 0.25}, 0, {}},
        {"negative", QUORAX_PUGDH, 300, 5, {0.75, 0.25}, -1, {}},
    };
    for (const auto& c : cases) check(c);
}

TEST(Properties, HeatCapacityAndEnthalpy) {
    const double datum = 273.1499938964844;
    const Case cases[] = {
        {"cp 300 K", QUORAX_PUGHCAPMCV, 300, 5, {0.75, 0.25}, 2, {0.028961420891418458}},
        {"h 300 K", QUORAX_PUGENTHM, 300, 5, {0.75, 0.25}, 2, {0.7776143277010705}},
        {"cp 250 K", QUORAX_PUGHCAPMCV, 250, 5, {0.75, 0.25}, 2, {0.028851620735168462}},
        {"h 250 K", QUORAX_PUGENTHM, 250, 5, {0.75, 0.25}, 2, {-0.667914843922832}},
        {"h at the datum", QUORAX_PUGENTHM, datum, 5, {0.75, 0.25}, 2, {0.0}},
        {"cp hydrogen", QUORAX_PUGHCAPMCV, 300, 5, {1, 0}, 2, {0.028889314649047853}},
        {"cp none", QUORAX_PUGHCAPMCV, 300, 5, {0.75, 0.25}, 0, {0.0}},
        {"h none 300 K", QUORAX_PUGENTHM, 300, 5, {0.75, 0.25}, 0, {0.0}},
        {"h none 273.15 K", QUORAX_PUGENTHM, 273.15, 5, {0.75, 0.25}, 0, {0.0}},
        {"h none 250 K", QUORAX_PUGENTHM, 250, 5, {0.75, 0.25}, 0, {-0.0}},
        {"h none infinite T", QUORAX_PUGENTHM, inf, 5, {0.75, 0.25}, 0, {nan}},
    };
    for (const auto& c : cases) check(c);
}

TEST(Properties, EnthalpyJustAboveTheDatumIsNotZero) {
    // 273.15 lies above the single-precision datum 273.1499938964844.
    kt::HostCall call;
    call.state(273.15, 5, {0.75, 0.25});
    const double h = call.run(QUORAX_PUGENTHM, 1)[0];
    EXPECT_GT(h, 1.7e-07);
    EXPECT_LT(h, 1.8e-07);
}

TEST(Properties, Loadings) {
    const bool u = true;  // through exp
    const Case cases[] = {
        {"mixture", QUORAX_PUGISOPP, 300, 5, {0.75, 0.25}, 2,
         {4.7029903940691023e-05, 0.00039225776249405983}, u},
        {"hydrogen at 293 K", QUORAX_PUGISOPP, 293, 1, {1, 0}, 2, {1.562500141716072e-05, 0.0}, u},
        {"nitrogen at 293 K", QUORAX_PUGISOPP, 293, 1, {0, 1}, 2, {0.0, 0.0003848535367787778}, u},
        {"hydrogen alone", QUORAX_PUGISOPP, 300, 5, {0.75, 0.25}, 1, {5.4723142237686924e-05}, u},
        {"no pressure", QUORAX_PUGISOPP, 300, 0, {0.75, 0.25}, 2, {0.0, 0.0}},
        {"T = +0", QUORAX_PUGISOPP, 0.0, 5, {0.75, 0.25}, 2, {nan, nan}},
        {"none", QUORAX_PUGISOPP, 300, 5, {0.75, 0.25}, 0, {}},
        {"negative count", QUORAX_PUGISOPP, 300, 5, {0.75, 0.25}, -2, {}},
    };
    for (const auto& c : cases) check(c);
}

TEST(Properties, MassTransferCoefficients) {
    const Case cases[] = {
        {"5", QUORAX_PUGMTC, 300, 5, {0.75, 0.25}, 2, {424.8000068664551, 424.8000068664551}},
        {"1", QUORAX_PUGMTC, 300, 1, {0.75, 0.25}, 2, {2124.0000343322754, 2124.0000343322754}},
        {"30", QUORAX_PUGMTC, 300, 30, {0.75, 0.25}, 2, {70.80000114440918, 70.80000114440918}},
        {"other T and y", QUORAX_PUGMTC, 17, 5, {-3, 8}, 2, {424.8000068664551, 424.8000068664551}},
        {"one", QUORAX_PUGMTC, 300, 5, {0.75, 0.25}, 1, {424.8000068664551}},
        {"none", QUORAX_PUGMTC, 300, 5, {0.75, 0.25}, 0, {}},
        {"+0", QUORAX_PUGMTC, 300, 0.0, {0.75, 0.25}, 2, {inf, inf}},
        {"-0", QUORAX_PUGMTC, 300, -0.0, {0.75, 0.25}, 2, {-inf, -inf}},
    };
    for (const auto& c : cases) check(c);
}

TEST(Properties, Viscosity) {
    const bool u = true;  // through pow
    const Case cases[] = {
        {"mixture", QUORAX_PUGVISC, 300, 5, {0.75, 0.25}, 2, {7.794632279844648e-06}, u},
        {"hydrogen", QUORAX_PUGVISC, 300, 5, {1, 0}, 2, {3.0343050340458285e-06}, u},
        {"nitrogen", QUORAX_PUGVISC, 300, 5, {0, 1}, 2, {2.207561401724111e-05}, u},
        // x is exactly zero and pow(10, 0) is exactly one on every platform.
        {"T = VISB(1)", QUORAX_PUGVISC, 5.389999866485596, 5, {1, 0}, 2, {0.001}},
        {"hydrogen alone", QUORAX_PUGVISC, 300, 5, {0.75, 0.25}, 1, {2.2757287755343714e-06}, u},
        {"none", QUORAX_PUGVISC, 300, 5, {0.75, 0.25}, 0, {0.0}},
        {"T = +0", QUORAX_PUGVISC, 0.0, 5, {0.75, 0.25}, 2, {inf}},
        {"T = +0, zero fraction", QUORAX_PUGVISC, 0.0, 5, {1, 0}, 2, {nan}},
        {"T = -0", QUORAX_PUGVISC, -0.0, 5, {0.75, 0.25}, 2, {0.0}},
    };
    for (const auto& c : cases) check(c);
}

}  // namespace
