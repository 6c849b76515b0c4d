// The component count at its edges. A count of zero or below makes the
// component loop empty; a count above the two tabulated components cannot be
// evaluated and is answered with quiet NaNs, without reading any input.
// Inputs that must not be read are placed in a page that faults on access.
#include <kelmora.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/entry_points.hpp"
#include "support/host_call.hpp"
#include "support/no_access.hpp"

namespace kt = kelmora::test;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// A call whose every real input lies in the faulting page.
struct UnreadableInputs {
    kt::GuardedPool rin;
    std::vector<std::int64_t> rinpos = std::vector<std::int64_t>(6, rin.faulting_position());
    std::vector<double> rout = std::vector<double>(8, kt::kSentinel);
    std::int64_t outpos = 3;

    std::vector<double> run(kelmora_entry_fn* fn, std::int64_t count, std::size_t written) {
        const std::int64_t iin[4] = {count, count, count, count};
        return kt::call_checked(fn, rin.pool(), iin, rinpos.data(), outpos, rout, written);
    }
};

TEST(ComponentCount, PastTheTablesStoresQuietNaNAndReadsNoInput) {
    for (std::int64_t count : {std::int64_t{3}, std::int64_t{1} << 40, kMax}) {
        for (const auto& e : kt::kEntryPoints) {
            if (e.output == kelmora::host::Output::Nothing) continue;
            SCOPED_TRACE(e.name);
            SCOPED_TRACE(count);
            UnreadableInputs call;
            for (double v : call.run(e.fn, count, kelmora::host::outputs_for(e, count))) {
                EXPECT_TRUE(std::isnan(v));
                EXPECT_NE(kt::bits_of(v), kt::bits_of(kt::kSentinel));
                EXPECT_EQ(kt::bits_of(v) & 0x0008000000000000ull, 0x0008000000000000ull) << "not quiet";
            }
        }
    }
}

TEST(ComponentCount, NoComponentReadsNothingItDoesNotNeed) {
    for (std::int64_t count : {std::int64_t{0}, std::int64_t{-1}, -(std::int64_t{1} << 40), kMin}) {
        SCOPED_TRACE(count);
        UnreadableInputs call;
        EXPECT_SAME_BITS(call.run(QUORAX_PUAVMOLW, count, 1)[0], 0.0);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGHCAPMCV, count, 1)[0], 0.0);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGVISC, count, 1)[0], 0.0);
        call.run(QUORAX_PUGDH, count, 0);
        call.run(QUORAX_PUGISOPP, count, 0);
        call.run(QUORAX_PUGMTC, count, 0);
    }
}

TEST(ComponentCount, NoComponentEnthalpyStillReadsTemperature) {
    // Only the temperature is readable; the composition lies in the faulting page.
    for (std::int64_t count : {std::int64_t{0}, kMin}) {
        UnreadableInputs call;
        call.rin.pool()[0] = 250.0;
        call.rinpos[0] = call.rin.readable_position(0);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGENTHM, count, 1)[0], -0.0);
        call.rin.pool()[0] = 300.0;
        EXPECT_SAME_BITS(call.run(QUORAX_PUGENTHM, count, 1)[0], 0.0);
    }
}

TEST(ComponentCount, OneComponentReadsOnlyTheFirstFraction) {
    // The first mole fraction is the last readable double of the pool, so
    // reading the second one faults. The results equal those of an ordinary
    // call with one component.
    UnreadableInputs call;
    const std::size_t last = call.rin.accessible() - 1;
    call.rin.pool()[0] = 300.0;
    call.rin.pool()[1] = 5.0;
    call.rin.pool()[last] = 0.75;
    const std::int64_t y = call.rin.readable_position(last);
    kt::HostCall plain;
    plain.count(1).state(300.0, 5.0, {0.75, 0.25});

    call.rinpos = {y, 1, 1, 1, 1, 1};  // the composition is PUAVMOLW's first input
    EXPECT_SAME_BITS(call.run(QUORAX_PUAVMOLW, 1, 1)[0], 1.5);
    call.rinpos = {1, 2, y, 1, 1, 1};
    for (auto* fn : {QUORAX_PUGENTHM, QUORAX_PUGHCAPMCV, QUORAX_PUGVISC})
        EXPECT_SAME_BITS(call.run(fn, 1, 1)[0], plain.run(fn, 1)[0]);
    EXPECT_SAME_BITS(call.run(QUORAX_PUGISOPP, 1, 1)[0], plain.run(QUORAX_PUGISOPP, 1)[0]);
}

}  // namespace
