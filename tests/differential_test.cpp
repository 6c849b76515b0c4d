// Every entry point against the independent evaluation of its formula over
// many random states, inside and far outside the physical range, bit for
// bit: the reference's e^x and 10^x are correctly rounded, as kelmora's are.
// Without MPFR (the Windows build) the temperatures are those whose
// arguments the fixture of correctly rounded values holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "support/bits.hpp"
#include "support/entry_points.hpp"

namespace kt = kelmora::test;
namespace ref = kelmora::reference;

namespace {

// A state drawn from one of several regimes: physical, wide, and raw bit
// patterns (NaN, infinities, subnormals, signed zeros).
ref::State draw(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto log_uniform = [&](double lo, double hi) {
        return std::exp(std::log(lo) + unit(rng) * (std::log(hi) - std::log(lo)));
    };
    auto raw = [&] { return kt::from_bits(rng()); };
    ref::State s;
    const std::int64_t counts[] = {2, 2, 2, 1, 0, -1, 3};
    s.count = counts[rng() % 7];
    switch (rng() % 4) {
    case 0:  // the process range
        s.T = 200.0 + 300.0 * unit(rng);
        s.P = log_uniform(0.01, 100.0);
        s.y[0] = unit(rng);
        s.y[1] = 1.0 - s.y[0];
        break;
    case 1:  // far outside it, both signs
        s.T = (rng() % 8 == 0 ? -1.0 : 1.0) * log_uniform(1e-6, 1e6);
        s.P = (rng() % 8 == 0 ? -1.0 : 1.0) * log_uniform(1e-9, 1e9);
        s.y[0] = 4.0 * unit(rng) - 1.5;
        s.y[1] = 4.0 * unit(rng) - 1.5;
        break;
    case 2: {  // special values
        const double special[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, 5e-324, -5e-324,
                                  1e-308, 1e308, 5.389999866485596, 293.0, 273.1499938964844};
        s.T = special[rng() % 12];
        s.P = special[rng() % 12];
        s.y[0] = special[rng() % 12];
        s.y[1] = special[rng() % 12];
        break;
    }
    default:  // any bit pattern
        s.T = raw();
        s.P = raw();
        s.y[0] = raw();
        s.y[1] = raw();
        break;
    }
    if (!kt::have_mpfr()) {
        const auto& t = kt::fixture_temperatures();
        s.T = t[rng() % t.size()];
    }
    return s;
}

TEST(Differential, EveryEntryPointMatchesTheFormulaBitForBit) {
    std::mt19937_64 rng(20261221);
    constexpr int kStates = 200000;
    int mismatches = 0;
    for (int n = 0; n < kStates && mismatches < 10; ++n) {
        const ref::State s = draw(rng);
        const kt::Packed packed(s);
        for (const auto& e : kt::kEntryPoints) {
            double rout[8];
            for (double& v : rout) v = kt::kSentinel;
            packed.call(e, rout);
            const auto expected = e.expected(s);
            for (std::size_t i = 0; i < 8; ++i) {
                const bool written = i >= 2 && i < 2 + expected.size();
                const bool ok = written ? kt::same_bits(rout[i], expected[i - 2])
                                        : kt::bits_of(rout[i]) == kt::bits_of(kt::kSentinel);
                if (!ok) {
                    ++mismatches;
                    ADD_FAILURE() << e.name << " ROUT(" << i + 1 << ") at T=" << kt::show(s.T)
                                  << " P=" << kt::show(s.P) << " y=" << kt::show(s.y[0]) << ","
                                  << kt::show(s.y[1]) << " count=" << s.count << ": got "
                                  << kt::show(rout[i]);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
