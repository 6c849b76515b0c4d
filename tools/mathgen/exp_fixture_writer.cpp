// Writes the fixture of correctly rounded e^x and 10^x (MPFR) that the
// builds without MPFR test against (tests/fixtures/exp_fixture.txt):
//
//   kelmora-exp-fixture > tests/fixtures/exp_fixture.txt
//
// Rows: every eighth published hard case, random arguments over the whole
// domain, and every argument the isotherm and the viscosity form at the
// fixture temperatures in any of the four rounding modes; each with its
// results in the four modes, in the order of kRoundingModes.
#include <cfenv>
#include <cinttypes>
#include <cstdio>
#include <set>
#include <vector>

#include "float_control.hpp"
#include "support/bits.hpp"
#include "support/correct_exp.hpp"
#include "support/exp_arguments.hpp"
#include "support/reference.hpp"

namespace kt = kelmora::test;
namespace ref = kelmora::reference;
namespace kh = kelmora::host;
using kt::Fn;

int main() {
    std::printf(
        "# Correctly rounded e^x (exp) and 10^x (exp10), from MPFR: argument, then the results\n"
        "# rounding to nearest, upward, downward and toward zero, as IEEE-754 bit patterns in hex.\n"
        "# Written by kelmora-exp-fixture; checked against MPFR by kelmora-test-exp-kernels.\n");
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        std::vector<double> xs;
        const auto hard = kt::hard_cases(f);
        if (hard.size() < 1000) return 1;
        for (std::size_t i = 0; i < hard.size(); i += 8) xs.push_back(hard[i]);
        for (double x : kt::random_arguments(f, 4000, 31 + unsigned(f))) xs.push_back(x);
        std::set<std::uint64_t> property;
        for (const auto& mode : kh::kRoundingModes) {
            std::fesetround(mode.fe);
            for (double T : kt::fixture_temperatures())
                for (int i = 0; i < 2; ++i)
                    property.insert(kt::bits_of(f == Fn::Exp ? ref::isotherm_exponent(i, T)
                                                             : ref::viscosity_exponent(i, T)));
            std::fesetround(FE_TONEAREST);
        }
        for (std::uint64_t b : property) xs.push_back(kt::from_bits(b));
        std::set<std::uint64_t> seen;
        for (double x : xs) {
            if (!seen.insert(kt::bits_of(x)).second) continue;
            std::printf("%s %016" PRIx64, f == Fn::Exp ? "exp" : "exp10", kt::bits_of(x));
            for (const auto& mode : kh::kRoundingModes) {
                std::fesetround(mode.fe);
                const double r = kt::correct(f, x);
                std::fesetround(FE_TONEAREST);
                std::printf(" %016" PRIx64, kt::bits_of(r));
            }
            std::printf("\n");
        }
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
}
