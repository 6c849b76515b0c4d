// The routines run under the caller's floating-point settings: they never
// change the control state (rounding mode, exception masks, flush-to-zero,
// of both the SSE unit and the x87 unit), and every operation rounds as the
// caller asked.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <random>
#include <vector>

#include "support/bits.hpp"
#include "support/entry_points.hpp"
#include "float_control.hpp"

namespace kt = kelmora::test;
namespace ref = kelmora::reference;
namespace kh = kelmora::host;

namespace {

std::vector<ref::State> states() {
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<ref::State> out;
    // Process temperatures whose e^x and 10^x arguments, in every mode, the
    // correctly rounded reference holds on every platform.
    const auto& temperatures = kt::fixture_temperatures();
    for (int i = 0; i < 400; ++i) {
        const double y = u(rng);
        out.push_back({temperatures[std::size_t(i) % kt::kProcessTemperatures], 0.1 + 20.0 * u(rng),
                       {y, 1.0 - y}, i % 5 ? 2 : 1});
    }
    return out;
}

// Results of every entry point at every state under the current settings,
// checking after each call that the rounding mode is still `mode` and that
// the control state is as it was.
std::vector<std::vector<double>> run_all(const std::vector<ref::State>& ss, int mode) {
    std::vector<std::vector<double>> out;
    const kh::FloatControl before = kh::float_control();
    for (const auto& s : ss) {
        const kt::Packed packed(s);
        for (const auto& e : kt::kEntryPoints) {
            double rout[4] = {kt::kSentinel, kt::kSentinel, kt::kSentinel, kt::kSentinel};
            packed.call(e, rout);
            EXPECT_EQ(std::fegetround(), mode) << e.name << " changed the rounding mode";
            EXPECT_TRUE(kh::float_control() == before) << e.name << " changed the floating-point control state";
            out.push_back({rout[2], rout[3]});
        }
    }
    return out;
}

TEST(Rounding, ResultsFollowTheCallersModeAndTheModeStays) {
    const auto ss = states();
    const auto nearest = run_all(ss, FE_TONEAREST);
    for (const kh::RoundingMode& m : kh::kRoundingModes) {
        if (m.fe == FE_TONEAREST) continue;
        SCOPED_TRACE(m.name);
        ASSERT_EQ(std::fesetround(m.fe), 0);
        const auto results = run_all(ss, m.fe);
        // The reference, evaluated under the same mode.
        std::vector<std::vector<double>> expected;
        for (const auto& s : ss)
            for (const auto& e : kt::kEntryPoints) expected.push_back(e.expected(s));
        std::fesetround(FE_TONEAREST);

        std::size_t differ[std::size(kt::kEntryPoints)] = {};
        for (std::size_t i = 0; i < results.size(); ++i) {
            const std::size_t e = i % std::size(kt::kEntryPoints);
            for (std::size_t k = 0; k < expected[i].size(); ++k) {
                EXPECT_SAME_BITS(results[i][k], expected[i][k]) << kt::kEntryPoints[e].name;
                if (kt::bits_of(results[i][k]) != kt::bits_of(nearest[i][k])) ++differ[e];
            }
        }
        // Every routine with an inexact operation shows the mode in some result.
        for (std::size_t e = 0; e < std::size(kt::kEntryPoints); ++e) {
            const std::string name = kt::kEntryPoints[e].name;
            if (name == "QUORAX_PUMOLWTS") continue;
            EXPECT_GT(differ[e], 0u) << name << " ignores the rounding mode";
        }
    }
}

TEST(Rounding, FlushToZeroIsThePlatformsAsDocumented) {
    // What flush_to_zero_on() sets, as docs/numerics.md states it: subnormal
    // operands are read as zero (MXCSR DAZ; FPCR.FZ) and results below
    // 2^-1022 become zero (MXCSR FTZ; FPCR.FZ). The two differ on a result
    // whose exact value is below 2^-1022 but rounds to it: x86 detects
    // tininess after rounding and keeps 2^-1022, AArch64 before rounding and
    // flushes it.
    struct Case {
        const char* what;
        double a, b;
        bool add;
        double x86, aarch64;  // a + b or a * b
    };
    const Case cases[] = {
        {"subnormal operand", 0x1p-1040, 0x1p-1022, true, 0x1p-1022, 0x1p-1022},
        {"subnormal result", 0x1p-1022, 0.5, false, 0.0, 0.0},
        {"negative subnormal result", -0x1p-1022, 0.5, false, -0.0, -0.0},
        {"below 2^-1022, rounding to it", 0x1.0000000000001p-511, 0x1.ffffffffffffep-512, false, 0x1p-1022, 0.0},
        {"above 2^-1022, rounding to it", 0x1.0000000000001p-1022, 0x1.fffffffffffffp-1, false, 0x1p-1022,
         0x1p-1022},
    };
    for (const Case& c : cases) {
        // (volatile: computed at run time, under the setting.)
        volatile double a = c.a, b = c.b;
        const kh::FlushToZeroSetting saved = kh::flush_to_zero_on();
        const double got = c.add ? a + b : a * b;
        kh::restore_flush_to_zero(saved);
#if defined(__aarch64__)
        EXPECT_SAME_BITS(got, c.aarch64) << c.what;
#else
        EXPECT_SAME_BITS(got, c.x86) << c.what;
#endif
    }
}

TEST(Rounding, FlushToZeroSettingsStayAndApply) {
    // Denormals-are-zero makes a subnormal pressure a zero divisor: the
    // coefficients become infinite, as the same arithmetic gives under the
    // same setting; the setting survives every call.
    std::vector<ref::State> ss = states();
    ss.push_back({300.0, 1e-310, {0.75, 0.25}, 2});
    const kh::FlushToZeroSetting saved = kh::flush_to_zero_on();
    const auto results = run_all(ss, FE_TONEAREST);
    std::vector<std::vector<double>> expected;
    for (const auto& s : ss)
        for (const auto& e : kt::kEntryPoints) expected.push_back(e.expected(s));
    kh::restore_flush_to_zero(saved);
    for (std::size_t i = 0; i < results.size(); ++i)
        for (std::size_t k = 0; k < expected[i].size(); ++k) EXPECT_SAME_BITS(results[i][k], expected[i][k]);
    const std::size_t mtc = 5;  // QUORAX_PUGMTC at the subnormal pressure
    EXPECT_STREQ(kt::kEntryPoints[mtc].name, "QUORAX_PUGMTC");
    EXPECT_TRUE(std::isinf(results[(ss.size() - 1) * std::size(kt::kEntryPoints) + mtc][0]));
}

}  // namespace
