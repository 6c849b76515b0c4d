// How far a result that passes through the platform's exp or pow may lie
// from the value computed with a correctly rounded exp or pow.
#pragma once

#include <cstdint>

namespace kelmora::test {

#if defined(_WIN32)
// MinGW's exp and pow(10, x) are within one unit in the last place of the
// correctly rounded value, and sometimes one unit away from it. A loading is
// e(i) P y(i) ISOA(i) / (1 + D): an error of one unit in e(i) survives the
// three roundings that follow as at most one unit more each time it is
// rounded again (the relative error 2^-52 of e plus the half unit of each
// later rounding stays below two units), and the denominator 1 + D, with D
// at most of the order of the loading itself times ISOB/ISOA < 400 and
// usually far below 1, moves by less than one unit. That bounds a loading to
// three units. The viscosity sums two terms of one sign, each off by at most
// one unit of its own after pow and one more after the multiplication by y;
// the sum and the scaling by 0.001 add a unit each: four units.
inline constexpr std::uint64_t kIsothermUlps = 3;
inline constexpr std::uint64_t kViscosityUlps = 4;
#else
// glibc's exp and pow give the correctly rounded value at every state the
// fixed-value tests use.
inline constexpr std::uint64_t kIsothermUlps = 0;
inline constexpr std::uint64_t kViscosityUlps = 0;
#endif

}  // namespace kelmora::test
