/*
 * Supplies reference exponentials through correct(), which either computes them with MPFR or finds
 * the argument in a map built once from the fixture file. Both ways read the rounding mode in
 * force at the call, so a caller sets the mode first. The temperature list is generated from a
 * fixed seed, so that arguments derived from it can be matched with stored rows.
 */
#include "correct_exp.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

#include "bits.hpp"
#include "float_control.hpp"
#include "loader.hpp"

#if defined(KELMORA_HAVE_MPFR)
#include "mpfr_rounding.hpp"
#endif

namespace kelmora::test {

bool have_mpfr() {
#if defined(KELMORA_HAVE_MPFR)
    return true;
#else
    return false;
#endif
}

std::string fixture_path() { return kelmora::host::program_directory() + "exp_fixture.txt"; }

const std::vector<FixtureRow>& fixture() {
    static const std::vector<FixtureRow> rows = [] {
        std::vector<FixtureRow> out;
        std::ifstream in(fixture_path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ls(line);
            std::string fn;
            unsigned long long b[5];
            ls >> fn >> std::hex >> b[0] >> b[1] >> b[2] >> b[3] >> b[4];
            // A malformed row fails the running test and is skipped, so the remaining rows still
            // load.
            if (!ls || (fn != "exp" && fn != "exp10")) {
                ADD_FAILURE() << "bad fixture line: " << line;
                continue;
            }
            out.push_back({fn == "exp" ? Fn::Exp : Fn::Exp10, from_bits(b[0]),
                           {from_bits(b[1]), from_bits(b[2]), from_bits(b[3]), from_bits(b[4])}});
        }
        return out;
    }();
    return rows;
}

double correct(Fn f, double x) {
#if defined(KELMORA_HAVE_MPFR)
    const mpfr_rnd_t rnd = kelmora::host::mpfr_rounding(std::fegetround());
    // binary64: 53 bits, exponents of the normal range, subnormals emulated
    mpfr_set_emin(-1073);
    // MPFR significands lie in [1/2, 1), so this limit keeps values below 2^1024, and the minimum
    // of -1073 makes 2^-1074 the smallest positive value.
    mpfr_set_emax(1024);
    mpfr_t a, y;
    mpfr_init2(a, 53);
    mpfr_init2(y, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    int t = f == Fn::Exp ? mpfr_exp(y, a, rnd) : mpfr_exp10(y, a, rnd);
    // A subnormal has fewer than 53 bits and needs a second rounding; t tells which way the first
    // one went, which prevents a double-rounding error.
    t = mpfr_subnormalize(y, t, rnd);
    const double r = mpfr_get_d(y, rnd);
    mpfr_clear(a);
    mpfr_clear(y);
    return r;
#else
    // Keys are bit patterns, so 0.0 and -0.0 stay distinct and a NaN can be looked up. The
    // pointers stay valid because fixture()'s static vector is not changed once built.
    static const auto index = [] {
        std::map<std::pair<int, std::uint64_t>, const FixtureRow*> m;
        for (const auto& row : fixture()) m[{int(row.fn), bits_of(row.x)}] = &row;
        return m;
    }();
    const auto it = index.find({int(f), bits_of(x)});
    if (it == index.end()) {
        ADD_FAILURE() << "no correctly rounded value of " << (f == Fn::Exp ? "exp" : "exp10") << " at "
                      << show(x) << " in " << fixture_path();
        return std::nan("");
    }
    return it->second->r[kelmora::host::rounding_mode_index(std::fegetround())];
#endif
}

double correct_exp(double x) { return correct(Fn::Exp, x); }
double correct_exp10(double x) { return correct(Fn::Exp10, x); }

// The draws share one generator, so adding, removing or reordering any shifts the later values
// away from the stored arguments. The first loop's 1024 must equal kProcessTemperatures.
const std::vector<double>& fixture_temperatures() {
    // Built from integers and bit patterns only, so that every platform
    // forms the same list.
    static const std::vector<double> t = [] {
        std::vector<double> v;
        std::mt19937_64 rng(4242);
        auto unit = [&] { return double(rng() >> 11) * 0x1p-53; };
        // the process range, densely
        for (int i = 0; i < 1024; ++i) v.push_back(150.0 + 850.0 * unit());
        // magnitudes from 2^-20 K to 2^20 K, both signs: overflow, underflow
        // and subnormal results of both functions
        for (int i = 0; i < 768; ++i) {
            const int e = int(rng() % 41) - 20;
            // The shift builds 2^e directly in the exponent field: e = 3 gives 8, so m falls
            // between 8 and 16.
            const double m = (1.0 + unit()) * from_bits(std::uint64_t(1023 + e) << 52);
            v.push_back(i % 4 == 0 ? -m : m);
        }
        // arbitrary bit patterns
        for (int i = 0; i < 128; ++i) v.push_back(from_bits(rng()));
        const double inf = std::numeric_limits<double>::infinity();
        for (double s : {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 5e-324, -5e-324, 1e-308, 1e308,
                         5.389999866485596, 46.13999938964844, 293.0, 273.1499938964844, 300.0,
                         250.0, 350.0, 150.0, 1000.0, 273.15, 310.0, 320.0})
            v.push_back(s);
        return v;
    }();
    return t;
}

}  // namespace kelmora::test
