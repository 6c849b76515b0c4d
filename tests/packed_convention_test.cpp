// The packed-argument convention: where each entry point finds its inputs
// and where it writes, with positions that are not contiguous.
#include <kelmora.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "support/host_call.hpp"
#include "support/reference.hpp"

namespace kt = kelmora::test;
namespace ref = kelmora::reference;

namespace {

TEST(PackedConvention, IsothermReadsScatteredInputsAndWritesTwoPlaces) {
    kt::HostCall call;  // RINPOS = (3, 9, 5, 12, 14, 16), ROUTPOS = (4)
    call.state(300.0, 5.0, {0.75, 0.25});
    const auto out = call.run(QUORAX_PUGISOPP, 2);
    const auto expected = ref::loadings({300.0, 5.0, {0.75, 0.25}, 2});
    EXPECT_SAME_BITS(out[0], expected[0]);
    EXPECT_SAME_BITS(out[1], expected[1]);
}

TEST(PackedConvention, FirstRealInputIsCompositionForMeanWeightButTemperatureElsewhere) {
    // RIN(3) onward: 0.75, 0.25; RIN(7) onward: the enthalpy's composition.
    const double rin[8] = {-1, -1, 0.75, 0.25, -1, -1, 0.5, 0.5};
    const std::int64_t iin[1] = {2};
    const std::int64_t rinpos[3] = {3, 1, 7};
    const std::int64_t routpos = 2;
    double rout[3] = {kt::kSentinel, kt::kSentinel, kt::kSentinel};

    QUORAX_PUAVMOLW(rin, iin, rout, nullptr, rinpos, &routpos, nullptr);
    EXPECT_SAME_BITS(rout[1], 8.503250122070312);

    // The same RINPOS makes RIN(3) a temperature of 0.75 K.
    QUORAX_PUGENTHM(rin, iin, rout, nullptr, rinpos, &routpos, nullptr);
    EXPECT_SAME_BITS(rout[1], ref::enthalpy({0.75, 0.0, {0.5, 0.5}, 2})[0]);
    EXPECT_EQ(kt::bits_of(rout[0]), kt::bits_of(kt::kSentinel));
    EXPECT_EQ(kt::bits_of(rout[2]), kt::bits_of(kt::kSentinel));
}

TEST(PackedConvention, HeatOfAdsorptionCountsWithSecondInteger) {
    kt::HostCall call;
    call.iin = {0, 2, 0, 0};
    const auto two = call.run(QUORAX_PUGDH, 2);
    EXPECT_SAME_BITS(two[0], -7.140000000000001);
    EXPECT_SAME_BITS(two[1], -21.0);

    kt::HostCall none;
    none.iin = {2, 0, 2, 2};
    none.run(QUORAX_PUGDH, 0);
}

TEST(PackedConvention, EveryEntryPointWritesAtRoutposOnly) {
    struct Case {
        const char* name;
        kelmora_entry_fn* fn;
        std::vector<double> expected;
    };
    const ref::State s{320.0, 2.5, {0.6, 0.4}, 2};
    const Case cases[] = {
        {"PUGENTHM", QUORAX_PUGENTHM, ref::enthalpy(s)},
        {"PUGHCAPMCV", QUORAX_PUGHCAPMCV, ref::heat_capacity(s)},
        {"PUGISOPP", QUORAX_PUGISOPP, ref::loadings(s)},
        {"PUGMTC", QUORAX_PUGMTC, ref::mass_transfer(s)},
        {"PUGVISC", QUORAX_PUGVISC, ref::viscosity(s)},
        {"PUGDH", QUORAX_PUGDH, ref::heats_of_adsorption(2)},
    };
    for (std::int64_t outpos : {1, 6, 11}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            kt::HostCall call;
            call.outpos = outpos;
            call.state(s.T, s.P, {s.y[0], s.y[1]});
            const auto out = call.run(c.fn, c.expected.size());
            for (std::size_t i = 0; i < out.size(); ++i) EXPECT_SAME_BITS(out[i], c.expected[i]);
        }
    }
}

TEST(PackedConvention, ComponentMolecularWeightsReadOnlyRoutpos) {
    // Everything but ROUTPOS may be anything; nothing is read or written.
    double rout[4] = {kt::kSentinel, kt::kSentinel, kt::kSentinel, kt::kSentinel};
    const std::int64_t routpos = 2;
    auto* junk = reinterpret_cast<void*>(std::uintptr_t{0x10});
    QUORAX_PUMOLWTS(static_cast<const double*>(junk), static_cast<const std::int64_t*>(junk),
                    rout, junk, static_cast<const std::int64_t*>(junk), &routpos, junk);
    for (double v : rout) EXPECT_EQ(kt::bits_of(v), kt::bits_of(kt::kSentinel));
}

TEST(PackedConvention, AuxiliaryAddressesAreNeverDereferenced) {
    // Addresses that fault if touched: null and a non-canonical pointer.
    void* faulting[] = {nullptr, reinterpret_cast<void*>(std::uintptr_t{0xdead000000000001})};
    const ref::State s{300.0, 5.0, {0.75, 0.25}, 2};
    for (void* aux : faulting) {
        kt::HostCall call;
        call.state(s.T, s.P, {0.75, 0.25});
        EXPECT_SAME_BITS(call.run(QUORAX_PUAVMOLW, 1, aux, aux)[0], 8.503250122070312);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGENTHM, 1, aux, aux)[0], ref::enthalpy(s)[0]);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGHCAPMCV, 1, aux, aux)[0], ref::heat_capacity(s)[0]);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGVISC, 1, aux, aux)[0], ref::viscosity(s)[0]);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGISOPP, 2, aux, aux)[1], ref::loadings(s)[1]);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGMTC, 2, aux, aux)[1], ref::mass_transfer(s)[1]);
        EXPECT_SAME_BITS(call.run(QUORAX_PUGDH, 2, aux, aux)[1], -21.0);
        call.run(QUORAX_PUMOLWTS, 0, aux, aux);
    }
}

TEST(PackedConvention, InputsReadOnlyThroughTheirPositions) {
    // Each routine ignores the inputs its property does not depend on: the
    // pressure for the thermal properties and viscosity, temperature and
    // composition for the mass-transfer coefficients, all of them for the
    // heats of adsorption.
    kt::HostCall a, b;
    a.state(300.0, 5.0, {0.75, 0.25});
    b.state(300.0, 77.0, {0.75, 0.25});
    for (auto* fn : {QUORAX_PUGENTHM, QUORAX_PUGHCAPMCV, QUORAX_PUGVISC})
        EXPECT_SAME_BITS(a.run(fn, 1)[0], b.run(fn, 1)[0]);

    kt::HostCall c, d;
    c.state(300.0, 5.0, {0.75, 0.25});
    d.state(150.0, 5.0, {0.1, 0.9});
    const auto mc = c.run(QUORAX_PUGMTC, 2), md = d.run(QUORAX_PUGMTC, 2);
    EXPECT_SAME_BITS(mc[0], md[0]);
    EXPECT_SAME_BITS(mc[1], md[1]);
    const auto hc = c.run(QUORAX_PUGDH, 2), hd = d.run(QUORAX_PUGDH, 2);
    EXPECT_SAME_BITS(hc[0], hd[0]);
    EXPECT_SAME_BITS(hc[1], hd[1]);
}

TEST(PackedConvention, PositionsOfUnreadInputsMayBeAnything) {
    // The fourth to sixth real inputs contribute addresses only: whatever
    // their positions, even ones whose address arithmetic wraps around, the
    // results are those of positions inside RIN and nothing is read there
    // (under AddressSanitizer a read of any such address would stop the
    // test). QUORAX_PUGDH reads no input at all, QUORAX_PUGMTC only the
    // pressure, so there the other positions may be anything as well.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t positions[] = {0, -1, -7, -1000000007, kMin, kMin + 1, kMax, kMax / 8 + 3};
    struct Case {
        const char* name;
        kelmora_entry_fn* fn;
        std::size_t written;
        std::vector<std::size_t> unread;  // 0-based elements of RINPOS
    };
    const Case cases[] = {
        {"PUGISOPP", QUORAX_PUGISOPP, 2, {3, 4}},
        {"PUGMTC", QUORAX_PUGMTC, 2, {3, 4, 5}},
        {"PUGDH", QUORAX_PUGDH, 2, {3, 4, 5}},
        {"PUGMTC, all but the pressure", QUORAX_PUGMTC, 2, {0, 2, 3, 4, 5}},
        {"PUGDH, every input", QUORAX_PUGDH, 2, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        kt::HostCall plain;
        plain.state(300.0, 5.0, {0.75, 0.25});
        const auto expected = plain.run(c.fn, c.written);
        for (const std::int64_t pos : positions) {
            SCOPED_TRACE(::testing::Message() << c.name << ", position " << pos);
            kt::HostCall wild;
            wild.state(300.0, 5.0, {0.75, 0.25});
            for (const std::size_t k : c.unread) wild.rinpos[k] = pos;
            const auto out = wild.run(c.fn, c.written);
            for (std::size_t i = 0; i < out.size(); ++i) EXPECT_SAME_BITS(out[i], expected[i]);
        }
    }
}

}  // namespace
