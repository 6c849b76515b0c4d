// kelmora's e^x and 10^x against their correctly rounded values in all four
// rounding modes: the scalar and the two-lane forms, and the accurate path
// on its own. Where MPFR is at hand (Linux): every published hard case,
// a million random arguments per function and mode over the whole domain,
// every argument that the rounding test sent to the accurate path in a
// larger run. Everywhere (the Windows DLL's compiler under Wine, at each x87
// precision; the ARM64 build under qemu-user): the fixture the MPFR run
// wrote, and flush-to-zero on normal arguments with normal results (on
// MPFR's random arguments where it is at hand, else on the fixture's).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "float_control.hpp"
#include "kelmora/math/exp.hpp"
#include "support/bits.hpp"
#include "support/correct_exp.hpp"
#include "support/exp_arguments.hpp"
#include "support/exp_checks.hpp"

namespace kt = kelmora::test;
namespace km = kelmora::math;
namespace kh = kelmora::host;
using kt::Checker;
using kt::Fn;
using kt::correct_values;
using kt::in_fast_range;
using kt::name;

namespace {

double kernel(Fn f, double x) { return f == Fn::Exp ? km::exp(x) : km::exp10(x); }
km::Pair kernel(Fn f, km::Pair x) { return f == Fn::Exp ? km::exp(x) : km::exp10(x); }

// Whether the accurate path takes x on its own (outside the tiny range,
// inside the range of finite, non-negligible results).
bool accurate_domain(Fn f, double x) {
    return f == Fn::Exp ? km::detail::in_exp_accurate_domain(x) : km::detail::in_exp10_accurate_domain(x);
}
double accurate(Fn f, double x) {
    return f == Fn::Exp ? km::detail::exp_accurate(x) : km::detail::exp10_accurate(x);
}
// Whether the fast path decides x in the current mode.
bool fast_decides(Fn f, double x) {
    double y;
    bool decided[2];
    using L = km::isa::baseline::Lanes1;
    if (f == Fn::Exp) return in_fast_range(f, x) && km::detail::exp_fast<L>(x, km::detail::kExpScalar, y, decided);
    return in_fast_range(f, x) && km::detail::exp10_fast<L>(x, km::detail::kExp10Scalar, y, decided);
}

// Every way of evaluating f at the arguments xs in mode `mode` against
// `want` (correctly rounded values, same order): scalar, each lane of the
// two-lane form (paired with its neighbour), and the accurate path.
void check_all(Fn f, int mode, const std::vector<double>& xs, const std::vector<double>& want) {
    Checker c{f, mode};
    std::fesetround(mode);
    std::vector<double> scalar(xs.size()), lanes(xs.size()), acc(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        scalar[i] = kernel(f, xs[i]);
        const std::size_t other = i ^ 1u;
        const km::Pair p = kernel(f, km::Pair{xs[i], xs[other < xs.size() ? other : i]});
        lanes[i] = p.first;
        acc[i] = accurate_domain(f, xs[i]) ? accurate(f, xs[i]) : want[i];
    }
    std::fesetround(FE_TONEAREST);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        c.expect("scalar", xs[i], scalar[i], want[i]);
        c.expect("two lanes", xs[i], lanes[i], want[i]);
        c.expect("accurate path", xs[i], acc[i], want[i]);
    }
    EXPECT_EQ(c.failures, 0) << name(f) << " " << kh::rounding_mode_name(mode) << ": " << c.failures
                             << " of " << c.checked;
}

TEST(ExpKernels, SpecialValuesInEveryMode) {
    const auto cases = kt::special_cases();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int m = 0; m < 4; ++m) {
        for (const auto& c : cases) {
            std::fesetround(kh::kRoundingModes[m].fe);
            const double got = kernel(c.fn, c.x);
            const km::Pair pair = kernel(c.fn, km::Pair{1.0, c.x});
            std::fesetround(FE_TONEAREST);
            EXPECT_SAME_BITS(got, c.want[m]) << name(c.fn) << "(" << kt::show(c.x) << ") " << kh::kRoundingModes[m].name;
            EXPECT_SAME_BITS(pair.second, c.want[m]) << "two lanes";
        }
        // 10^k is exact for k = 0..22 in every mode.
        double p = 1.0;
        for (int k = 0; k <= 22; ++k, p *= 10.0) {
            std::fesetround(kh::kRoundingModes[m].fe);
            const double got = km::exp10(double(k));
            std::fesetround(FE_TONEAREST);
            EXPECT_SAME_BITS(got, p) << "10^" << k << " " << kh::kRoundingModes[m].name;
        }
    }
    // A NaN result is quiet.
    EXPECT_NE(kt::bits_of(km::exp(nan)) & 0x0008000000000000ULL, 0u);
}

// The fixture: on Linux each row is checked against MPFR (the committed file
// is what MPFR gives), everywhere the kernels against the fixture.
TEST(ExpKernels, FixtureRowsInEveryMode) {
    ASSERT_GT(kt::fixture().size(), 10000u) << kt::fixture_path();
    kt::each_fixture_set([](Fn f, int mode, const std::vector<double>& xs, const std::vector<double>& want) {
        if (kt::have_mpfr()) {
            const auto mpfr = correct_values(f, mode, xs);
            for (std::size_t i = 0; i < xs.size(); ++i)
                ASSERT_TRUE(kt::same_bits(want[i], mpfr[i]))
                    << "the fixture is stale at " << name(f) << "(" << kt::show(xs[i]) << ")";
        }
        check_all(f, mode, xs, want);
    });
}

#if defined(KELMORA_HAVE_MPFR)

TEST(ExpKernels, PublishedHardCasesInEveryMode) { kt::each_hard_case_set(check_all); }

TEST(ExpKernels, AMillionRandomArgumentsPerFunctionAndMode) { kt::each_random_set(1000000, 1000, check_all); }

TEST(ExpKernels, EveryArgumentTheRoundingTestSendsToTheAccuratePath) {
    // A larger run of the fast path alone; the arguments it leaves undecided
    // are checked in full.
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        for (int m = 0; m < 4; ++m) {
            const auto xs = kt::random_arguments(f, 1u << 23, 77 + 10 * unsigned(f) + unsigned(m));
            std::vector<double> undecided;
            std::fesetround(kh::kRoundingModes[m].fe);
            std::size_t in_range = 0, exact = 0;
            for (double x : xs) {
                const bool fast = in_fast_range(f, x);
                in_range += fast;
                if (fast && !fast_decides(f, x)) {
                    undecided.push_back(x);
                    // 10^k, k = 1..23, is a double or a midpoint: undecidable
                    // by any approximation outside rounding to nearest.
                    exact += f == Fn::Exp10 && x == std::floor(x) && x >= 1 && x <= 23;
                }
            }
            std::fesetround(FE_TONEAREST);
            // Otherwise the accurate path is rare: a few in ten thousand.
            EXPECT_LT(double(undecided.size() - exact), 1e-3 * double(in_range)) << name(f);
            EXPECT_GT(undecided.size(), 0u) << name(f) << ": the rounding test never fails?";
            check_all(f, kh::kRoundingModes[m].fe, undecided, correct_values(f, kh::kRoundingModes[m].fe, undecided));
        }
    }
}

TEST(ExpKernels, ArgumentsNearMultiplesOfTheReductionStep) {
    // Around m ln2 (m log10(2) for 10^x) the table index wraps and the
    // rounded product x 256/ln2 may put n on either side: the accurate path
    // then sees values just below 1 or at 2 and above. A few units around
    // each multiple, every m of the domain.
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        const double step = f == Fn::Exp ? km::tables::kLn2 : km::tables::kLog10Of2;
        std::vector<double> xs;
        for (int m = -1075; m <= 1024; ++m) {
            if (m == 0) continue;
            const double c = double(m) * step;
            for (int d = -4; d <= 4; ++d) xs.push_back(kt::from_bits(kt::bits_of(c) + std::uint64_t(std::int64_t(d))));
        }
        for (const auto& m : kh::kRoundingModes) check_all(f, m.fe, xs, correct_values(f, m.fe, xs));
    }
}

#endif  // KELMORA_HAVE_MPFR

#if KELMORA_HAVE_FLUSH_TO_ZERO
TEST(ExpKernels, FlushToZeroLeavesNormalResultsUnchanged) {
    // Normal arguments whose results are normal, with flush-to-zero set
    // (MXCSR FTZ and DAZ on x86-64, FPCR.FZ on AArch64).
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        for (int m = 0; m < 4; ++m) {
            // Where MPFR is at hand, random arguments; else the fixture's
            // (whose correctly rounded values correct_values() then reads).
            const auto xs = kt::with_normal_results(
                f, kt::have_mpfr() ? kt::random_arguments(f, 300000, 500 + unsigned(m)) : kt::fixture_arguments(f));
            ASSERT_GT(xs.size(), 10000u) << kt::name(f);
            const auto want = correct_values(f, kh::kRoundingModes[m].fe, xs);
            const kh::FlushToZeroSetting saved = kh::flush_to_zero_on();
            std::fesetround(kh::kRoundingModes[m].fe);
            std::vector<double> got, lanes;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                got.push_back(kernel(f, xs[i]));
                lanes.push_back(kernel(f, km::Pair{xs[i], xs[(i ^ 1u) < xs.size() ? (i ^ 1u) : i]}).first);
            }
            kh::restore_flush_to_zero(saved);
            std::fesetround(FE_TONEAREST);
            Checker c{f, kh::kRoundingModes[m].fe};
            for (std::size_t i = 0; i < xs.size(); ++i) {
                c.expect("flush-to-zero", xs[i], got[i], want[i]);
                c.expect("flush-to-zero, two lanes", xs[i], lanes[i], want[i]);
            }
            EXPECT_EQ(c.failures, 0);
        }
    }
}
#endif

}  // namespace
