// The host libraries built with tests/fixtures/data/five.toml and
// sixteen.toml, opened by path and called as a host calls them (packed
// arrays, output pool of sentinels), against the reference evaluation of the
// model with each file's constants, which support/data_set_constants.py read
// with Python's TOML reader: every entry point, every count from -1 to one
// past the file's components, random states and edge states, in all four
// rounding modes, bit for bit.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "five_constants.hpp"
#include "hydrogen_nitrogen_constants.hpp"
#include "sixteen_constants.hpp"
#include "support/bits.hpp"
#include "support/correct_exp.hpp"
#include "support/reference.hpp"
#include "tools/host/entry_table.hpp"
#include "tools/host/float_control.hpp"
#include "tools/host/loader.hpp"

namespace kr = kelmora::reference;
namespace kt = kelmora::test;

namespace {

// What the entry point `name` writes for gas s, by the reference.
std::vector<double> expected(const kr::Table& t, const std::string& name, const kr::Gas& s) {
    if (name == "QUORAX_PUAVMOLW") return kr::mean_molecular_weight(t, s);
    if (name == "QUORAX_PUGDH") return kr::heats_of_adsorption(t, s.count);
    if (name == "QUORAX_PUGENTHM") return kr::enthalpy(t, s);
    if (name == "QUORAX_PUGHCAPMCV") return kr::heat_capacity(t, s);
    if (name == "QUORAX_PUGISOPP") return kr::loadings(t, s);
    if (name == "QUORAX_PUGMTC") return kr::mass_transfer(t, s);
    if (name == "QUORAX_PUGVISC") return kr::viscosity(t, s);
    if (name == "QUORAX_PUMOLWTS") return {};
    ADD_FAILURE() << name << ": no reference";
    return {};
}

// Random states of the process's range, then states at its edges: T at the
// enthalpy datum, at the isotherm's reference temperature, at a viscosity
// constant; fractions of zero; very low and very high P and T.
std::vector<kr::Gas> states(const kr::Table& t) {
    std::vector<kr::Gas> out;
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<double> T(150.0, 900.0), logP(-3.0, 2.5), y(0.0, 1.0);
    for (int k = 0; k < 60; ++k) {
        kr::Gas s{T(random), std::pow(10.0, logP(random)), {}, 0};
        for (int i = 0; i < t.n + 1; ++i) s.y.push_back(y(random));
        out.push_back(s);
    }
    const std::vector<double> even(std::size_t(t.n + 1), 1.0 / double(t.n));
    std::vector<double> first(std::size_t(t.n + 1), 0.0), last = first;
    const std::vector<double>* compositions[] = {&even, &first, &last};
    first[0] = 1.0, last[std::size_t(t.n - 1)] = 1.0;
    for (double T0 : {t.tzero, 1.0 / t.rtref, t.visb[0], t.visb[t.n - 1], 20.0, 5000.0, 1.0e6})
        for (double P : {1.0e-300, 1.0e-3, 1.0, 1.0e6})
            for (const std::vector<double>* y0 : compositions) out.push_back(kr::Gas{T0, P, *y0, 0});
    return out;
}

void check_library(const kr::Table& t, const std::string& file) {
    kelmora::host::Library lib;
    ASSERT_TRUE(lib.open(kelmora::host::program_directory() + file)) << lib.error();
    const std::size_t n = std::size_t(t.n);
    for (const auto& e : kelmora::host::kEntryPoints) {
        SCOPED_TRACE(e.name);
        kelmora_entry_fn* fn = lib.entry(e.name);
        ASSERT_NE(fn, nullptr);
        // The correctly rounded e^x and 10^x of arbitrary arguments need
        // MPFR; a build without it (Windows) has only the fixture's, which
        // are the default gas's, so there the isotherm and the viscosity are
        // checked by the Linux build alone.
        const std::string name = e.name;
        if (!kt::have_mpfr() && (name == "QUORAX_PUGISOPP" || name == "QUORAX_PUGVISC")) continue;
        for (const kr::Gas& state : states(t)) {
            for (std::int64_t c = -1; c <= std::int64_t(t.n) + 1; ++c) {
                kr::Gas s = state;
                s.count = c;
                SCOPED_TRACE(testing::Message() << "T=" << s.T << " P=" << s.P << " count=" << c);
                // RIN: a pool with T at position 2, P at 4, the fractions
                // from 6 on, every other place a value no routine may use;
                // ROUT: the output from position 3 on, every place a
                // sentinel.
                std::vector<double> rin(7 + n + 2, -1.0e300);
                rin[1] = s.T, rin[3] = s.P;
                for (std::size_t i = 0; i < s.y.size(); ++i) rin[5 + i] = s.y[i];
                const std::int64_t unused = std::int64_t(rin.size());
                const std::int64_t rinpos[6] = {2, 4, 6, unused, unused, unused};
                const std::int64_t rinpos_mw[6] = {6, 4, 6, unused, unused, unused};
                const std::int64_t routpos = 3;
                const std::int64_t iin[4] = {c, c, c, c};
                for (const auto& mode : kelmora::host::kRoundingModes) {
                    SCOPED_TRACE(mode.name);
                    std::vector<double> rout(2 + n + 3, kt::kSentinel);
                    ASSERT_EQ(std::fesetround(mode.fe), 0);
                    // The reference under the same mode: every operation
                    // rounds as the caller asked.
                    const std::vector<double> want = expected(t, e.name, s);
                    fn(rin.data(), iin, rout.data(), nullptr, e.composition_first ? rinpos_mw : rinpos, &routpos,
                       nullptr);
                    std::fesetround(FE_TONEAREST);
                    for (std::size_t p = 0; p < rout.size(); ++p) {
                        if (p >= 2 && p < 2 + want.size())
                            EXPECT_SAME_BITS(rout[p], want[p - 2]) << "ROUT(" << p + 1 << ")";
                        else
                            EXPECT_SAME_BITS(rout[p], kt::kSentinel) << "ROUT(" << p + 1 << ")";
                    }
                    if (testing::Test::HasFailure()) return;
                }
            }
        }
    }
}

TEST(DataSetReference, AFiveComponentHostLibraryGivesTheModelsCorrectlyRoundedValues) {
    check_library(kr::five, KELMORA_FIVE_LIBRARY);
}

// The most components a data set holds (tests/fixtures/data/sixteen.toml).
TEST(DataSetReference, ASixteenComponentHostLibraryGivesTheModelsCorrectlyRoundedValues) {
    ASSERT_EQ(kr::sixteen.n, 16);
    check_library(kr::sixteen, KELMORA_SIXTEEN_LIBRARY);
}

// The same reference with the default file's constants, read the same way,
// is the hand-written two-component table.
TEST(DataSetReference, TheDefaultFileReadsAsTheTwoComponentTable) {
    const kr::Table& a = kr::kDefault;
    const kr::Table& b = kr::hydrogen_nitrogen;
    ASSERT_EQ(a.n, b.n);
    for (int i = 0; i < a.n; ++i) {
        SCOPED_TRACE(i);
        for (auto f : {&kr::Table::mw, &kr::Table::dh, &kr::Table::a, &kr::Table::b, &kr::Table::c, &kr::Table::d,
                       &kr::Table::q, &kr::Table::isoa, &kr::Table::isob, &kr::Table::mtck, &kr::Table::visa,
                       &kr::Table::visb})
            EXPECT_SAME_BITS((a.*f)[i], (b.*f)[i]);
    }
    for (auto f : {&kr::Table::tzero, &kr::Table::rgas, &kr::Table::rtref, &kr::Table::mtcfac})
        EXPECT_SAME_BITS(a.*f, b.*f);
}

}  // namespace
