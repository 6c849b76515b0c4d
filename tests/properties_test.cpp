// Fixed values of every property at known states, through the entry points,
// bit for bit. The values that pass through e^x or 10^x are those of the
// formula with correctly rounded functions, which kelmora's are, on every
// platform.
#include <kelmora.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/host_call.hpp"

namespace kt = kelmora::test;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The length of expected is also the number of results check() asks for, so an empty list stands
// for a call that yields none.
struct Case {
    const char* what;
    kelmora_entry_fn* fn;
    double T, P;
    std::vector<double> y;
    std::int64_t count;
    std::vector<double> expected;  // exactly what is written, in order
};

// Bits are compared, so a row tells 0.0 from -0.0, while NaN matches NaN whatever the payload.
void check(const Case& c) {
    SCOPED_TRACE(c.what);
    kt::HostCall call;
    call.count(c.count).state(c.T, c.P, c.y);
    const auto out = call.run(c.fn, c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_SAME_BITS(out[i], c.expected[i]);
}

// The result sums fraction times molecular weight over the first count components and does not
// divide by the sum of the fractions. The mixture row is 0.75 * 2 + 0.25 * 28.01300048828125; a
// count of 1 leaves out the 9, and a count of zero or below leaves the empty sum.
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

// The NaN and infinities of the second row would spread into the results if the state entered the
// arithmetic. The count only cuts the list short.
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

// Enthalpy is the heat capacity at T times (T - datum), not an integral: at 300 K, 0.02896142 *
// 26.850006 gives 0.7776143. With no component the capacity is 0.0, so the difference decides the
// result: a negative one gives -0.0 and an infinite one NaN.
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
    // No count is set, so HostCall's default applies. The bounds below need both components:
    // hydrogen's share alone would give about 1.3e-07.
    call.state(273.15, 5, {0.75, 0.25});
    const double h = call.run(QUORAX_PUGENTHM, 1)[0];
    // The difference of about 6.1e-06 K times a heat capacity near 0.029 is about 1.77e-07, which
    // the two bounds enclose.
    EXPECT_GT(h, 1.7e-07);
    EXPECT_LT(h, 1.8e-07);
}

// The components compete, so each loading depends on the whole mixture: at the same state,
// hydrogen rises from 4.70e-05 to 5.47e-05 when a count of 1 takes nitrogen out. A zero fraction
// or zero pressure gives exactly 0.0.
TEST(Properties, Loadings) {
    const Case cases[] = {
        {"mixture", QUORAX_PUGISOPP, 300, 5, {0.75, 0.25}, 2,
         {4.7029903940691023e-05, 0.00039225776249405983}},
        {"hydrogen at 293 K", QUORAX_PUGISOPP, 293, 1, {1, 0}, 2, {1.562500141716072e-05, 0.0}},
        {"nitrogen at 293 K", QUORAX_PUGISOPP, 293, 1, {0, 1}, 2, {0.0, 0.0003848535367787778}},
        {"hydrogen alone", QUORAX_PUGISOPP, 300, 5, {0.75, 0.25}, 1, {5.4723142237686924e-05}},
        {"no pressure", QUORAX_PUGISOPP, 300, 0, {0.75, 0.25}, 2, {0.0, 0.0}},
        {"T = +0", QUORAX_PUGISOPP, 0.0, 5, {0.75, 0.25}, 2, {nan, nan}},
        {"none", QUORAX_PUGISOPP, 300, 5, {0.75, 0.25}, 0, {}},
        {"negative count", QUORAX_PUGISOPP, 300, 5, {0.75, 0.25}, -2, {}},
    };
    for (const auto& c : cases) check(c);
}

// Each coefficient is 2124.0000343322754 / P, whatever T and y are; at P = 5 that is
// 424.8000068664551. Division by a signed zero carries its sign into the infinity.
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

// The mixture value is the sum of fraction times pure viscosity: 0.75 * 3.0343e-06 + 0.25 *
// 2.20756e-05 = 7.7946e-06. At T = +0 the pure values are infinite, so a zero fraction turns the
// sum into NaN; at T = -0 they vanish.
TEST(Properties, Viscosity) {
    const Case cases[] = {
        {"mixture", QUORAX_PUGVISC, 300, 5, {0.75, 0.25}, 2, {7.794632279844648e-06}},
        {"hydrogen", QUORAX_PUGVISC, 300, 5, {1, 0}, 2, {3.0343050340458285e-06}},
        {"nitrogen", QUORAX_PUGVISC, 300, 5, {0, 1}, 2, {2.207561401724111e-05}},
        // x is exactly zero and 10^0 exactly one.
        {"T = VISB(1)", QUORAX_PUGVISC, 5.389999866485596, 5, {1, 0}, 2, {0.001}},
        {"hydrogen alone", QUORAX_PUGVISC, 300, 5, {0.75, 0.25}, 1, {2.2757287755343714e-06}},
        {"none", QUORAX_PUGVISC, 300, 5, {0.75, 0.25}, 0, {0.0}},
        {"T = +0", QUORAX_PUGVISC, 0.0, 5, {0.75, 0.25}, 2, {inf}},
        {"T = +0, zero fraction", QUORAX_PUGVISC, 0.0, 5, {1, 0}, 2, {nan}},
        {"T = -0", QUORAX_PUGVISC, -0.0, 5, {0.75, 0.25}, 2, {0.0}},
    };
    for (const auto& c : cases) check(c);
}

}  // namespace
