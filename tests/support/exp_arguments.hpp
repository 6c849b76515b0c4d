// Arguments for the tests of e^x and 10^x: the published hard cases, and
// random arguments over the whole domain.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bits.hpp"
#include "correct_exp.hpp"
#include "kelmora/math/exp.hpp"

namespace kelmora::test {

namespace km = kelmora::math;

// The published hard-to-round arguments (one hexadecimal double a line).
inline std::vector<double> hard_cases(Fn f) {
    const std::string path = std::string(KELMORA_HARD_CASES_DIR) + (f == Fn::Exp ? "/exp.txt" : "/exp10.txt");
    std::ifstream in(path);
    std::vector<double> xs;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') xs.push_back(std::strtod(line.c_str(), nullptr));
    EXPECT_GT(xs.size(), 1000u) << "hard cases missing: " << path;
    return xs;
}

// Arguments over the whole domain: uniform over it, every binade down to
// the subnormals, around the overflow, underflow and subnormal-result
// thresholds, integers and simple fractions, and the process range.
inline std::vector<double> random_arguments(Fn f, std::size_t count, std::uint64_t seed) {
    namespace t = km::tables;
    std::mt19937_64 rng(seed);
    auto unit = [&] { return double(rng() >> 11) * 0x1p-53; };
    const double lo = f == Fn::Exp ? -750.0 : -330.0, hi = f == Fn::Exp ? 712.0 : 312.0;
    namespace d = km::detail;
    const double fast_max = f == Fn::Exp ? d::kExpFastMax : d::kExp10FastMax;
    const double edges[] = {f == Fn::Exp ? t::kExpOverflow : t::kExp10Overflow,
                            f == Fn::Exp ? t::kExpUnderflow : t::kExp10Underflow,
                            f == Fn::Exp ? t::kExpSubnormal : t::kExp10Subnormal, fast_max, -fast_max};
    std::vector<double> xs;
    xs.reserve(count);
    while (xs.size() < count) {
        double x;
        switch (rng() % 6) {
        case 0: x = lo + (hi - lo) * unit(); break;
        case 1: {  // any binade, either sign
            const std::uint64_t e = rng() % 1034;  // up to 2^10
            x = from_bits((rng() & 0x800fffffffffffffULL) | (e << 52));
            break;
        }
        case 2: {  // within 2^20 units of an edge
            const double e = edges[rng() % 5];
            x = from_bits(bits_of(e) + (rng() % (1u << 21)) - (1u << 20));
            break;
        }
        case 3: x = double(std::int64_t(rng() % 1400) - 700) / double(1 << (rng() % 8)); break;
        case 4: x = -5.0 + 10.0 * unit(); break;
        default: x = from_bits(rng()); break;  // any pattern
        }
        if (std::isnan(x) && rng() % 64) continue;  // few NaNs
        xs.push_back(x);
    }
    return xs;
}

}  // namespace kelmora::test
