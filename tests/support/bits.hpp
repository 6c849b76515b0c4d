// Bit-pattern comparison of doubles for GoogleTest. Two results agree when
// their bit patterns are identical; any two NaNs agree (a host cannot tell
// NaN payloads apart). A failure prints both values as hex floats and with
// 17 significant digits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "entry_table.hpp"
#include "ulp.hpp"

namespace kelmora::test {

inline std::uint64_t bits_of(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double from_bits(std::uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// What the output pools hold before a call (entry_table.hpp).
inline const double kSentinel = host::unwritten_value();

inline bool same_bits(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || bits_of(a) == bits_of(b);
}

inline std::string show(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a (%.17g)", x, x);
    return buffer;
}

inline ::testing::AssertionResult SameBits(const char* actual_expr, const char* expected_expr,
                                           double actual, double expected) {
    if (same_bits(actual, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual_expr << " is " << show(actual) << ", expected " << expected_expr << " = "
           << show(expected);
}

using kelmora::host::ulp_distance;

}  // namespace kelmora::test

#define EXPECT_SAME_BITS(actual, expected) \
    EXPECT_PRED_FORMAT2(::kelmora::test::SameBits, actual, expected)
