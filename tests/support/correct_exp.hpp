// Correctly rounded e^x and 10^x in the current rounding mode, for the
// reference evaluation of the formulas: from MPFR where it is at hand (the
// Linux build), and elsewhere from the fixture of arguments and correctly
// rounded results in all four modes that the MPFR run wrote
// (fixtures/exp_fixture.txt). An argument the fixture lacks is a test
// failure there, never a silent fallback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelmora::test {

enum class Fn { Exp, Exp10 };

double correct_exp(double x);
double correct_exp10(double x);
double correct(Fn f, double x);

// Whether the correctly rounded values are computed here (MPFR) rather
// than read from the fixture.
bool have_mpfr();

// The fixture's rows: function, argument, and the results in the four
// rounding modes, in the order of kelmora::host::kRoundingModes.
struct FixtureRow {
    Fn fn;
    double x;
    double r[4];
};
const std::vector<FixtureRow>& fixture();
std::string fixture_path();

// The temperatures whose isotherm and viscosity arguments the fixture holds:
// the states of the entry-point suites are drawn from them wherever MPFR is
// not at hand.
const std::vector<double>& fixture_temperatures();
// Its first part: temperatures of the process range, 150 to 1000 K.
inline constexpr std::size_t kProcessTemperatures = 1024;

}  // namespace kelmora::test
