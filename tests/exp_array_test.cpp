// exp_array and exp10_array against the correctly rounded values in all four
// rounding modes, on every path this machine can run: the one exp_array
// chooses, and the form of every level this processor supports by name
// (baseline, avx2-fma). Each array is evaluated from four starting offsets, so
// that every argument passes through every lane of a four-lane block, and
// once in place (x == y). Where MPFR is at hand: every published hard case,
// a million random arguments per function and mode (over the whole domain,
// and those of them in the fast range, so that whole blocks take the
// four-lane kernel), every argument that the rounding test leaves undecided
// in a larger run, and flush-to-zero. Everywhere (the Windows DLL's
// compiler under Wine too): the fixture the MPFR run wrote, special values,
// and every array length from 0 to 9 at every alignment.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "kelmora/math/array.hpp"
#include "kelmora/math/exp.hpp"
#include "support/array_paths.hpp"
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

// Every path on xs in mode `mode`: from the starts 0 to 3 of the array (the
// elements before the start are not evaluated in that run), and in place.
void check_paths(Fn f, int mode, const std::vector<double>& xs, const std::vector<double>& want) {
    const std::size_t n = xs.size();
    for (const kt::ArrayPath& p : kt::array_paths()) {
        for (std::size_t start = 0; start < 4 && start < n + 1; ++start) {
            std::vector<double> y(n, kt::kSentinel);
            std::fesetround(mode);
            p.of(f)(xs.data() + start, y.data() + start, n - start);
            std::fesetround(FE_TONEAREST);
            Checker c{f, mode};
            for (std::size_t i = 0; i < start; ++i) c.expect(p.name, xs[i], y[i], kt::kSentinel);
            for (std::size_t i = start; i < n; ++i) c.expect(p.name, xs[i], y[i], want[i]);
            EXPECT_EQ(c.failures, 0) << p.name << ", start " << start << ": " << name(f) << " "
                                     << kh::rounding_mode_name(mode) << ", " << n << " arguments";
        }
        std::vector<double> inplace = xs;
        std::fesetround(mode);
        p.of(f)(inplace.data(), inplace.data(), n);
        std::fesetround(FE_TONEAREST);
        Checker c{f, mode};
        for (std::size_t i = 0; i < n; ++i) c.expect("in place", xs[i], inplace[i], want[i]);
        EXPECT_EQ(c.failures, 0) << p.name << " in place";
    }
}

TEST(ExpArray, TheLevelIsTheProcessorsLoweredByTheEnvironment) {
    // GCC's own run-time test (which asks XGETBV as well) is the independent
    // source here.
    km::InstructionSet expected = km::InstructionSet::baseline;
#if defined(KELMORA_LEVEL_AVX2_FMA)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) expected = km::InstructionSet::avx2_fma;
#endif
    EXPECT_EQ(km::detail::supported_instruction_set(), expected);
    const char* requested = std::getenv("KELMORA_INSTRUCTION_SET");
    if (requested && std::strcmp(requested, "baseline") == 0) expected = km::InstructionSet::baseline;
    EXPECT_EQ(km::instruction_set(), expected);
    std::printf("KELMORA_INSTRUCTION_SET %s: the arrays run %s (supported here: %s)\n",
                requested ? requested : "unset", km::instruction_set_name(km::instruction_set()),
                km::instruction_set_name(km::detail::supported_instruction_set()));
}

TEST(ExpArray, TheVariableLowersTheLevelAndIsIgnoredOtherwise) {
    using km::InstructionSet;
    const InstructionSet B = InstructionSet::baseline, A = InstructionSet::avx2_fma;
    const struct {
        const char* requested;
        InstructionSet supported, chosen;
    } cases[] = {
        {nullptr, A, A},       {nullptr, B, B},      {"baseline", A, B}, {"baseline", B, B},
        {"avx2-fma", A, A},    {"avx2-fma", B, B},   {"avx512", A, A},   {"avx512", B, B},
        {"", A, A},            {"AVX2-FMA", B, B},   {"Baseline", A, A}, {"baseline ", A, A},
    };
    for (const auto& c : cases)
        EXPECT_EQ(km::detail::chosen_instruction_set(c.requested, c.supported), c.chosen)
            << (c.requested ? c.requested : "(unset)") << " where " << km::instruction_set_name(c.supported)
            << " is supported";
    EXPECT_STREQ(km::instruction_set_name(B), "baseline");
    EXPECT_STREQ(km::instruction_set_name(A), "avx2-fma");
}

TEST(ExpArray, SpecialValuesInEveryLaneAndMode) {
    // Each case in each lane of a block whose other lanes are in the fast
    // range, so that the block's range test has to see it.
    for (int m = 0; m < 4; ++m) {
        for (const auto& c : kt::special_cases()) {
            for (int lane = 0; lane < 4; ++lane) {
                std::vector<double> xs{0.5, -1.25, 2.0, 0.75}, want(4);
                xs[lane] = c.x;
                for (const kt::ArrayPath& p : kt::array_paths()) {
                    std::vector<double> y(4, kt::kSentinel);
                    std::fesetround(kh::kRoundingModes[m].fe);
                    p.of(c.fn)(xs.data(), y.data(), 4);
                    const double expected_other = c.fn == Fn::Exp ? km::exp(xs[(lane + 1) % 4])
                                                                  : km::exp10(xs[(lane + 1) % 4]);
                    std::fesetround(FE_TONEAREST);
                    EXPECT_SAME_BITS(y[lane], c.want[m])
                        << p.name << " " << name(c.fn) << "(" << kt::show(c.x) << ") lane " << lane << " "
                        << kh::kRoundingModes[m].name;
                    EXPECT_SAME_BITS(y[(lane + 1) % 4], expected_other) << p.name << ": the neighbour";
                }
            }
        }
    }
}

TEST(ExpArray, EveryLengthToNineAtEveryAlignment) {
    // Fast-range arguments, hard cases (undecided in some mode), and
    // arguments outside the fast range, in a pattern that puts each kind in
    // every lane and in the tails.
    const double pattern[] = {0.3, 0x1.62e42fefa39efp+9 /* largest without overflow */, -2.5,
                              -0x1.3c2c7c057d339p-6, 1e-300, 7.0, -708.5, 1.5, 123.25, -0x1p-70, 0x1.a877f42783e5ep-41};
    const std::size_t kinds = sizeof pattern / sizeof pattern[0];
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        for (int m = 0; m < 4; ++m) {
            for (std::size_t n = 0; n <= 9; ++n) {
                for (std::size_t offset = 0; offset < 4; ++offset) {
                    for (const kt::ArrayPath& p : kt::array_paths()) {
                        // 32-byte aligned storage, the arrays starting `offset`
                        // doubles in, a sentinel on either side of y.
                        alignas(32) double x[16], y[16];
                        for (std::size_t i = 0; i < 16; ++i) {
                            x[i] = pattern[(i + n) % kinds];
                            y[i] = kt::kSentinel;
                        }
                        std::fesetround(kh::kRoundingModes[m].fe);
                        p.of(f)(x + offset, y + offset, n);
                        std::vector<double> want(16, kt::kSentinel);
                        for (std::size_t i = offset; i < offset + n; ++i)
                            want[i] = f == Fn::Exp ? km::exp(x[i]) : km::exp10(x[i]);
                        std::fesetround(FE_TONEAREST);
                        for (std::size_t i = 0; i < 16; ++i)
                            EXPECT_SAME_BITS(y[i], want[i]) << p.name << " " << name(f) << " length " << n
                                                            << " offset " << offset << " element " << i << " "
                                                            << kh::kRoundingModes[m].name;
                    }
                }
            }
        }
    }
}

// The fixture: everywhere, the arrays against the rows (on Linux the
// kernel suite checks the rows against MPFR).
TEST(ExpArray, FixtureRowsInEveryMode) {
    ASSERT_GT(kt::fixture().size(), 10000u) << kt::fixture_path();
    kt::each_fixture_set(check_paths);
}

#if defined(KELMORA_HAVE_MPFR)

TEST(ExpArray, PublishedHardCasesInEveryMode) { kt::each_hard_case_set(check_paths); }

TEST(ExpArray, AMillionRandomArgumentsPerFunctionAndMode) {
    kt::each_random_set(1000000, 3000, [](Fn f, int mode, const std::vector<double>& xs, const std::vector<double>& want) {
        check_paths(f, mode, xs, want);
        // Those in the fast range alone, so that whole blocks take the
        // four-lane kernel rather than the scalar forms.
        std::vector<double> fast, fast_want;
        for (std::size_t i = 0; i < xs.size(); ++i)
            if (in_fast_range(f, xs[i])) {
                fast.push_back(xs[i]);
                fast_want.push_back(want[i]);
            }
        EXPECT_GT(fast.size(), xs.size() / 3);
        check_paths(f, mode, fast, fast_want);
    });
}

TEST(ExpArray, EveryArgumentTheRoundingTestLeavesUndecidedInALargerRun) {
    // 2^23 arguments of the fast range per function and mode. The four-lane
    // path must give the scalar forms' bits on all of them; those that the
    // scalar kernel's rounding test leaves undecided are checked against
    // MPFR. (The four-lane kernels of exp_fma_kernel.hpp form other values
    // with the same eps: nearly the same lanes stay undecided there, and all
    // 2^23 arguments are checked on every path.)
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        for (int m = 0; m < 4; ++m) {
            std::vector<double> xs;
            for (double x : kt::random_arguments(f, 1u << 23, 91 + 10 * unsigned(f) + unsigned(m)))
                if (in_fast_range(f, x)) xs.push_back(x);
            std::vector<double> undecided, scalar(xs.size());
            std::fesetround(kh::kRoundingModes[m].fe);
            for (std::size_t i = 0; i < xs.size(); ++i) {
                double y;
                bool decided[1];
                using L = km::isa::baseline::Lanes1;
                const bool fast = f == Fn::Exp ? km::detail::exp_fast<L>(xs[i], km::detail::kExpScalar, y, decided)
                                               : km::detail::exp10_fast<L>(xs[i], km::detail::kExp10Scalar, y, decided);
                if (!fast) undecided.push_back(xs[i]);
                scalar[i] = f == Fn::Exp ? km::exp(xs[i]) : km::exp10(xs[i]);
            }
            std::fesetround(FE_TONEAREST);
            EXPECT_GT(undecided.size(), 0u) << name(f) << ": the rounding test never fails?";
            check_paths(f, kh::kRoundingModes[m].fe, xs, scalar);
            check_paths(f, kh::kRoundingModes[m].fe, undecided, correct_values(f, kh::kRoundingModes[m].fe, undecided));
        }
    }
}

#if KELMORA_HAVE_FLUSH_TO_ZERO
TEST(ExpArray, FlushToZeroLeavesNormalResultsUnchanged) {
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        for (int m = 0; m < 4; ++m) {
            const auto xs = kt::with_normal_results(f, kt::random_arguments(f, 300000, 700 + unsigned(m)));
            const auto want = correct_values(f, kh::kRoundingModes[m].fe, xs);
            for (const kt::ArrayPath& p : kt::array_paths()) {
                std::vector<double> y(xs.size());
                const kh::FlushToZeroSetting saved = kh::flush_to_zero_on();
                std::fesetround(kh::kRoundingModes[m].fe);
                p.of(f)(xs.data(), y.data(), xs.size());
                kh::restore_flush_to_zero(saved);
                std::fesetround(FE_TONEAREST);
                Checker c{f, kh::kRoundingModes[m].fe};
                for (std::size_t i = 0; i < xs.size(); ++i) c.expect(p.name, xs[i], y[i], want[i]);
                EXPECT_EQ(c.failures, 0) << p.name << " with flush-to-zero";
            }
        }
    }
}
#endif

#endif  // KELMORA_HAVE_MPFR

}  // namespace
