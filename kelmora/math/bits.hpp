// Bit-level helpers of the math kernels: the IEEE-754 encoding of a double,
// exact powers of two, and values the compiler must not fold.
#pragma once

#include <cstdint>

namespace kelmora::math::detail {

// constexpr, so that a bit pattern can be derived from its constant.
constexpr std::uint64_t to_bits(double x) { return __builtin_bit_cast(std::uint64_t, x); }

constexpr double from_bits(std::uint64_t b) { return __builtin_bit_cast(double, b); }

inline constexpr std::uint64_t kSignBit = std::uint64_t(1) << 63;
inline constexpr std::uint64_t kAbsMask = ~kSignBit;

// The encoding of a normal double: the biased exponent above the 52 bits
// of the significand's fraction.
inline constexpr int kExponentBias = 1023;
inline constexpr int kSignificandBits = 52;

// 2^k for -1022 <= k <= 1023: a normal double, so that multiplying a value
// by it is exact whenever the product is normal.
inline double power_of_two(int k) {
    return from_bits(static_cast<std::uint64_t>(k + kExponentBias) << kSignificandBits);
}

// x read back through a volatile, so that the operation it enters is done
// at run time, rounded in the caller's mode (an overflow to infinity or to
// the largest finite double, an underflow to zero or to the smallest
// subnormal), never folded by the compiler.
inline double opaque(double x) {
    volatile double v = x;
    return v;
}

}  // namespace kelmora::math::detail
