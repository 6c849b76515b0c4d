// Accuracy audit of the platform's exp and pow(10, x) at every argument the
// isotherm and the viscosity form over a wide grid of temperatures: exp must
// lie within two units in the last place of the correctly rounded value and
// pow within one. On Linux the correctly rounded values come from MPFR; the
// Windows build checks its functions against a table of them that the Linux
// audit wrote (fixtures/libm_reference.txt, hex floats).
//
//   kelmora-test-accuracy --write-fixture FILE   writes that table (Linux)
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "loader.hpp"
#include "support/bits.hpp"
#include "support/libm_points.hpp"
#include "support/reference.hpp"

#if defined(KELMORA_HAVE_MPFR)
#include <mpfr.h>
#endif

namespace kt = kelmora::test;
namespace ref = kelmora::reference;

namespace {

// Temperatures across and far beyond the process range: the range itself
// densely, log-spaced magnitudes from 1e-3 K to 1e7 K of both signs (which
// push the exponentials to overflow and underflow), and the boundary values.
std::vector<double> audit_temperatures() {
    std::vector<double> t;
    constexpr int kPhysical = 100000, kPositive = 150000, kNegative = 50000;
    for (int i = 0; i < kPhysical; ++i) t.push_back(150.0 + 850.0 * (i + 0.5) / kPhysical);
    for (int i = 0; i < kPositive; ++i) t.push_back(std::pow(10.0, -3.0 + 10.0 * i / (kPositive - 1)));
    for (int i = 0; i < kNegative; ++i) t.push_back(-std::pow(10.0, -3.0 + 10.0 * i / (kNegative - 1)));
    for (double x : {293.0, 273.1499938964844, 5.389999866485596, 46.13999938964844, 1e-300, -1e-300,
                     5e-324, 1e300, 0.0, -0.0})
        t.push_back(x);
    return t;
}

enum class Fn { Exp, Pow10 };
const char* name_of(Fn f) { return f == Fn::Exp ? "exp" : "pow10"; }
double platform(Fn f, double x) { return f == Fn::Exp ? std::exp(x) : std::pow(10.0, x); }
std::uint64_t allowed(Fn f) { return f == Fn::Exp ? 2 : 1; }

struct Sample {
    Fn fn;
    double x;
};

std::vector<Sample> audit_arguments() {
    std::vector<Sample> s;
    for (double T : audit_temperatures()) {
        for (int i = 0; i < 2; ++i) {
            s.push_back({Fn::Exp, ref::isotherm_exponent(i, T)});
            s.push_back({Fn::Pow10, ref::viscosity_exponent(i, T)});
        }
    }
    return s;
}

// How far the platform's values are from the correctly rounded ones.
struct Distribution {
    std::map<std::uint64_t, std::size_t> by_ulps;
    std::size_t total = 0;
    std::uint64_t worst = 0;
    double worst_x = 0;

    void add(double x, double got, double correct) {
        const std::uint64_t d = kt::ulp_distance(got, correct);
        ++by_ulps[d];
        ++total;
        if (d > worst) worst = d, worst_x = x;
    }
    std::string report(const char* what) const {
        std::ostringstream o;
        o << what << ": " << total << " arguments";
        for (const auto& [d, n] : by_ulps)
            o << ", " << n << (d == 0 ? " correctly rounded" : d == 1 ? " one unit off" : " at " + std::to_string(d) + " units");
        return o.str();
    }
};

std::string hex(double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%a", x);
    return b;
}

// Reads a hex float as printed by %a ("0x1.8p+1", "-0x0p+0", "inf", "nan").
bool parse_hex(const std::string& s, double& x) {
    std::size_t at = 0;
    bool negative = false;
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
    const std::string rest = s.substr(at);
    if (rest == "inf") x = INFINITY;
    else if (rest == "nan") x = NAN;
    else {
        if (rest.compare(0, 2, "0x") != 0) return false;
        const auto [p, ec] = std::from_chars(rest.data() + 2, rest.data() + rest.size(), x, std::chars_format::hex);
        if (ec != std::errc() || p != rest.data() + rest.size()) return false;
    }
    if (negative) x = -x;
    return true;
}

struct Entry {
    Fn fn;
    double x, correct;
};

std::vector<Entry> read_fixture(const std::string& path) {
    std::vector<Entry> out;
    std::ifstream in(path);
    std::string fn, xs, ys;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e{};
        if (!(fields >> fn >> xs >> ys) || !parse_hex(xs, e.x) || !parse_hex(ys, e.correct)) {
            ADD_FAILURE() << "bad fixture line: " << line;
            continue;
        }
        e.fn = fn == "exp" ? Fn::Exp : Fn::Pow10;
        out.push_back(e);
    }
    return out;
}

std::string fixture_path() { return kelmora::host::program_directory() + "libm_reference.txt"; }

TEST(AccuracyAudit, PlatformFunctionsAgainstTheCorrectlyRoundedTable) {
    const auto entries = read_fixture(fixture_path());
    ASSERT_GT(entries.size(), 10000u) << fixture_path();
    Distribution exp_d, pow_d;
    for (const auto& e : entries) {
        const double got = platform(e.fn, e.x);
        (e.fn == Fn::Exp ? exp_d : pow_d).add(e.x, got, e.correct);
        EXPECT_LE(kt::ulp_distance(got, e.correct), allowed(e.fn))
            << name_of(e.fn) << "(" << kt::show(e.x) << ") = " << kt::show(got) << ", correctly rounded "
            << kt::show(e.correct);
    }
    std::cout << exp_d.report("exp (table)") << "\n" << pow_d.report("pow(10, x) (table)") << "\n";
}

#if defined(KELMORA_HAVE_MPFR)

// The double nearest to exp(x) or 10^x, with gradual underflow.
double correctly_rounded(Fn f, double x) {
    mpfr_t r, a;
    mpfr_inits2(53, r, a, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, x, MPFR_RNDN);
    const int inexact = f == Fn::Exp ? mpfr_exp(r, a, MPFR_RNDN) : mpfr_exp10(r, a, MPFR_RNDN);
    mpfr_subnormalize(r, inexact, MPFR_RNDN);
    const double y = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(r, a, static_cast<mpfr_ptr>(nullptr));
    return y;
}

struct DoubleRange {
    DoubleRange() {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
    }
} const double_range;

TEST(AccuracyAudit, PlatformFunctionsAgainstMpfr) {
    const auto samples = audit_arguments();
    Distribution exp_d, pow_d;
    int shown = 0;
    for (const auto& s : samples) {
        const double got = platform(s.fn, s.x);
        const double correct = correctly_rounded(s.fn, s.x);
        (s.fn == Fn::Exp ? exp_d : pow_d).add(s.x, got, correct);
        if (kt::ulp_distance(got, correct) > allowed(s.fn) && shown++ < 10)
            ADD_FAILURE() << name_of(s.fn) << "(" << kt::show(s.x) << ") = " << kt::show(got)
                          << ", correctly rounded " << kt::show(correct);
    }
    EXPECT_GE(samples.size(), 1000000u);
    std::cout << exp_d.report("exp") << "\n" << pow_d.report("pow(10, x)") << "\n";
}

TEST(AccuracyAudit, TheTableHoldsCorrectlyRoundedValues) {
    for (const auto& e : read_fixture(fixture_path()))
        EXPECT_TRUE(kt::same_bits(e.correct, correctly_rounded(e.fn, e.x))) << name_of(e.fn) << " " << hex(e.x);
}

TEST(AccuracyAudit, TheFixedStatesPointsAreCorrectlyRounded) {
    for (const auto& p : kt::kLibmPoints) {
        const double argument = p.is_exp ? ref::isotherm_exponent(p.component, p.T)
                                         : ref::viscosity_exponent(p.component, p.T);
        EXPECT_SAME_BITS(argument, p.argument);
        EXPECT_SAME_BITS(correctly_rounded(p.is_exp ? Fn::Exp : Fn::Pow10, p.argument), p.correct);
    }
}

// Every 100th temperature of the audit grid, both components, both
// functions: about 12,000 lines.
int write_fixture(const char* path) {
    std::ofstream out(path);
    out << "# Correctly rounded exp(x) and 10^x (MPFR, round to nearest) at arguments the isotherm\n"
           "# and the viscosity form; written by kelmora-test-accuracy --write-fixture.\n"
           "# function argument value\n";
    const auto samples = audit_arguments();
    for (std::size_t n = 0; n < samples.size(); n += 4 * 100)
        for (std::size_t k = n; k < n + 4 && k < samples.size(); ++k)
            out << name_of(samples[k].fn) << ' ' << hex(samples[k].x) << ' '
                << hex(correctly_rounded(samples[k].fn, samples[k].x)) << '\n';
    return out ? 0 : 1;
}

#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(KELMORA_HAVE_MPFR)
    if (argc == 3 && std::strcmp(argv[1], "--write-fixture") == 0) return write_fixture(argv[2]);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
