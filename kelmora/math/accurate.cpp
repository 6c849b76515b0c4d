// Accurate path of e^x and 10^x: the value in 128-bit fixed point with a
// relative error below 2^-124 (docs/numerics.md, "accurate path"), then
// rounded once by the hardware in the caller's mode. The hardest arguments
// known for binary64 need 2^-114 (exp) and 2^-119 (10^x); only 10^k for the
// integers k = 0..22 (exact: kLargestExactPowerOfTen, fast_path.hpp) and
// 10^23 (the midpoint of two doubles) lie closer to a rounding boundary,
// and they are answered from their exact values.
//
//   x = n step + d,  n = trunc(x / step),  |d| < step
//   e^x: step = ln2/256,     r = d
//   10^x: step = log10(2)/256, r = d ln10
//   value = 2^k 2^(j/256) e^r,  n = 256 k + j,  e^r by its Taylor series
#include "accurate.hpp"

#include <cstdint>
#include <limits>

#include "bits.hpp"
#include "exp_tables.hpp"

namespace kelmora::math::detail {

namespace {

using u128 = unsigned __int128;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A result beyond the largest finite double: +infinity rounding to nearest
// or upward, the largest finite double downward or toward zero.
double overflowed() { return opaque(0x1p1023) * 2.0; }
// A positive result below half the smallest subnormal: zero, or the
// smallest subnormal rounding upward.
double underflowed() { return opaque(0x1p-1074) * 0.25; }

u128 make(const std::uint64_t v[2]) { return (u128(v[0]) << 64) | v[1]; }

// Fixed-point scales: the reduced argument is held at 2^-128 (so that the
// high half of its 256-bit product with a series value at 2^-126 is again at
// 2^-126), the value 2^(j/256) e^r at 2^-(kPow2FixedScale + kSeriesScale),
// whose high half then holds values in [1, 2) at 2^-kValueScale.
constexpr int kArgumentScale = 128;
constexpr int kValueScale = tables::kPow2FixedScale + tables::kSeriesScale - 128;
static_assert(tables::kStepRestScale > kArgumentScale && tables::kLn10FixedScale < kArgumentScale);
static_assert(kValueScale > 52 && kValueScale + 1 < 128);

struct Wide {  // a 256-bit product, high and low halves
    u128 hi, lo;
};

Wide multiply(u128 a, u128 b) {
    const std::uint64_t a0 = std::uint64_t(a), a1 = std::uint64_t(a >> 64);
    const std::uint64_t b0 = std::uint64_t(b), b1 = std::uint64_t(b >> 64);
    const u128 p00 = u128(a0) * b0, p01 = u128(a0) * b1, p10 = u128(a1) * b0, p11 = u128(a1) * b1;
    const u128 mid = (p00 >> 64) + std::uint64_t(p01) + std::uint64_t(p10);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | std::uint64_t(p00)};
}

// A signed fixed-point number: magnitude times 2^-128, and its sign.
struct Fixed {
    u128 mag;
    bool neg;
};

// t exactly, at scale 2^-kArgumentScale. t is zero or a multiple of 2^-108
// below 1 in magnitude, so nothing is lost.
Fixed fixed_of(double t) {
    const std::uint64_t b = to_bits(t);
    const std::uint64_t a = b & kAbsMask;
    if (a == 0) return {0, false};
    const int e = int(a >> 52);
    const u128 m = (a & 0x000fffffffffffffULL) | 0x0010000000000000ULL;
    const int shift = e - 1075 + kArgumentScale;  // t = m 2^(e - 1075)
    return {shift >= 0 ? m << shift : m >> -shift, (b >> 63) != 0};
}

// a - b for signed fixed-point numbers.
Fixed subtract(Fixed a, Fixed b) {
    if (a.neg != b.neg) return {a.mag + b.mag, a.neg};
    if (a.mag >= b.mag) return {a.mag - b.mag, a.neg};
    return {b.mag - a.mag, !a.neg};
}

// The reduced argument d = t - n rest, rest = step - step1 given as
// round(|rest| 2^kStepRestScale): t is the exact double x - n step1.
Fixed reduced_argument(double t, std::int32_t n, const std::uint64_t rest[2], bool rest_negative) {
    constexpr int drop = tables::kStepRestScale - kArgumentScale;
    const std::uint64_t an = n < 0 ? std::uint64_t(-std::int64_t(n)) : std::uint64_t(n);
    const Wide p = multiply(an, make(rest));  // |n rest| 2^170, below 2^146
    const u128 nr = (p.hi << (128 - drop)) | (p.lo >> drop);
    return subtract(fixed_of(t), {nr, (n < 0) != rest_negative});
}

// e^r, r given at scale 2^-kArgumentScale with |r| < 2^-8.5, at scale
// 2^-kSeriesScale: Horner's scheme on the Taylor series to degree 11, each
// product truncated.
u128 exp_series(Fixed r) {
    u128 p = make(tables::kSeriesFixed[11]);
    for (int k = 10; k >= 0; --k) {
        const u128 pr = multiply(p, r.mag).hi;  // p r at scale 2^-126
        const u128 c = make(tables::kSeriesFixed[k]);
        p = r.neg ? c - pr : c + pr;
    }
    return p;
}

// Rounds v = 2^k 2^(j/256) e^r (the series value at scale 2^-kSeriesScale)
// once, in the caller's mode.
double round_value(std::int32_t n, u128 series) {
    const int j = n & (tables::kTableSize - 1);
    int e = (n - j) / tables::kTableSize;
    Wide v = multiply(make(tables::kPow2Fixed[j]), series);  // in [0.99, 2.01), v.hi at 2^-kValueScale
    if ((v.hi >> (kValueScale + 1)) != 0) {
        // 2 or above (j = 255 and r near its upper end, where the rounded
        // product x 256/ln2 put n one short): normalise down, keeping the
        // dropped bit among the sticky ones.
        v.lo = (v.lo >> 1) | (v.hi << 127) | (v.lo & 1);
        v.hi >>= 1;
        e += 1;
    } else if ((v.hi >> kValueScale) == 0) {  // below 1: normalise up
        v.hi = (v.hi << 1) | (v.lo >> 127);
        v.lo <<= 1;
        e -= 1;
    }
    // value = (mantissa + rem 2^-below + lo 2^-(below + 128)) 2^(e - 52),
    // mantissa in [2^52, 2^53)
    constexpr int below = kValueScale - 52;
    const std::uint64_t mantissa = std::uint64_t(v.hi >> below);
    const u128 rem = v.hi & ((u128(1) << below) - 1);
    const bool rest_zero = rem == 0 && v.lo == 0;
    if (e > 1023) return overflowed();
    const u128 half = u128(1) << (below - 1);

    // Where the fraction below the last kept bit lies: 0 exactly zero, 1
    // below one half, 2 exactly one half, 3 above. The sum of the kept bits
    // and a quarter of that many units is then rounded by the hardware, so
    // that the mode decides, as for the exact value.
    if (e >= -1022) {
        const int where = rest_zero ? 0 : rem < half ? 1 : (rem == half && v.lo == 0) ? 2 : 3;
        const double kept = double(mantissa) * 0x1p-52;  // exact, in [1, 2)
        const double sum = kept + double(where) * 0x1p-54;
        return sum * power_of_two(e);  // exact unless it overflows
    }
    // Below 2^-1022: value 2^1075 = (mantissa + f) 2^-shift lies in
    // [cell, cell + 1), between two consecutive multiples of 2^-1075 (the
    // subnormals and their midpoints), where each mode rounds all values
    // alike. One multiplication of doubles rounds the result: its exact
    // product w is the value itself when that is a multiple of 2^-1075, else
    // lies strictly inside the same interval, so that the hardware rounds it
    // as the value and raises underflow and inexact as for the value, in the
    // caller's mode (docs/numerics.md, "Rounding V̂ in the caller's mode").
    const int shift = -1023 - e;
    const std::uint64_t cell = shift > 52 ? 0 : mantissa >> shift;
    const std::uint64_t dropped = shift > 52 ? mantissa : mantissa & ((std::uint64_t(1) << shift) - 1);
    if (dropped == 0 && rest_zero) return opaque(double(cell) * 0x1p-60) * 0x1p-1015;
    if (cell < (std::uint64_t(1) << 53) - 1) {
        // w = (cell + 1)(1 - 2^-53) 2^-1075, cell + 1 - (cell + 1) 2^-53
        // units of 2^-1075: inside (cell, cell + 1), since cell + 1 < 2^53.
        constexpr double kJustBelowOne = (1.0 - 0x1p-53) * 0x1p-1015;
        return (double(cell + 1) * 0x1p-60) * kJustBelowOne;
    }
    // cell = 2^53 - 1 (shift 0): the value lies between 2^-1022 - 2^-1075
    // and 2^-1022. Rounded to 53 bits with an unbounded exponent (how the
    // hardware detects tininess after rounding) it reaches 2^-1022 above
    // 2^-1022 - 2^-1076 rounding to nearest, in the whole interval upward:
    // w lies on the value's side of that point. w = 2^-1022 (1 - g^2) =
    // (1 - g) 2^-511 (1 + g) 2^-511, with g = 2^-28 above (w = 2^-1022 -
    // 2^-1078) and g = 1.25 2^-27 below (w = 2^-1022 - 0.78125 2^-1075).
    const double g = rem >= half ? 0x1p-28 : 0x1.4p-27;
    return opaque((1.0 - g) * 0x1p-511) * ((1.0 + g) * 0x1p-511);
}

}  // namespace

double exp_accurate(double x) {
    using namespace tables;
    const std::int32_t n = static_cast<std::int32_t>(x * kExpInvStep);
    const double t = x - static_cast<double>(n) * kExpStep1;  // exact
    const Fixed r = reduced_argument(t, n, kExpStepRest, kExpStepRestNegative);
    return round_value(n, exp_series(r));
}

double exp10_accurate(double x) {
    using namespace tables;
    // 10^k for the integers k = 0..22 is a double, and 10^23 the midpoint of
    // two: no approximation decides these, their exact values do.
    constexpr int kMidpoint = kLargestExactPowerOfTen + 1;
    if (x >= 0.0 && x <= kMidpoint && x == static_cast<double>(static_cast<int>(x))) {
        static constexpr double kPowers[kMidpoint + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23};
        const int k = static_cast<int>(x);
        // 1e23 is the double just below 10^23, which it misses by 2^23.
        return kPowers[k] + (k == kMidpoint ? 0x1p23 : 0.0);
    }
    const std::int32_t n = static_cast<std::int32_t>(x * kExp10InvStep);
    const double t = x - static_cast<double>(n) * kExp10Step1;  // exact
    const Fixed d = reduced_argument(t, n, kExp10StepRest, kExp10StepRestNegative);
    const Wide p = multiply(d.mag, make(kLn10Fixed));  // |d| ln10 at 2^-(kArgumentScale + kLn10FixedScale)
    const Fixed r{(p.hi << (128 - kLn10FixedScale)) | (p.lo >> kLn10FixedScale), d.neg};
    return round_value(n, exp_series(r));
}

double exp_outside(double x) {
    using namespace tables;
    if (x != x) return x + x;  // a quiet NaN
    if (x > kExpOverflow) return x == kInfinity ? x : overflowed();
    if (x <= kExpUnderflow) return x == -kInfinity ? 0.0 : underflowed();
    return exp_accurate(x);
}

double exp10_outside(double x) {
    using namespace tables;
    if (x != x) return x + x;
    if (x > kExp10Overflow) return x == kInfinity ? x : overflowed();
    if (x <= kExp10Underflow) return x == -kInfinity ? 0.0 : underflowed();
    return exp10_accurate(x);
}

}  // namespace kelmora::math::detail
