// e^x and 10^x, correctly rounded in each of the four IEEE rounding modes,
// in the caller's mode, for every double x: the same bits on every platform
// and under every x87 setting, since only SSE2 double arithmetic (no fused
// multiply-add) and integer arithmetic are used. No state, no errno, no
// allocation; the floating-point control state is read by no code and
// changed by none (overflow, underflow and subnormal results come from the
// hardware rounding one operation). With flush-to-zero or
// denormals-are-zero set, a normal x with a normal result still gives the
// correctly rounded result: no intermediate value on that path is subnormal.
//
//   exp(+-0) = 1, exp(+inf) = +inf, exp(-inf) = +0, exp(NaN) = NaN (quiet);
//   results above the largest double are +inf rounding to nearest or
//   upward, the largest double downward or toward zero; likewise 10^x, and
//   10^k is exact for the integers k = 0..22.
//
// The two-lane forms evaluate two arguments at once (one SSE2 register on
// x86-64) and give exactly the two scalar results.
#pragma once

#include "accurate.hpp"
#include "exp10_kernel.hpp"
#include "exp_kernel.hpp"

namespace kelmora::math {

struct Pair {
    double first, second;
};

namespace detail {

// The domains of the paths. The fast path takes kExpTiny <= |x| <=
// kExpFastMax (NaN not); below it the tiny path; the accurate path is
// correctly rounded on its own for kExpTiny <= |x| and kExpUnderflow < x <=
// kExpOverflow, and takes the arguments of that domain beyond the fast range
// and those whose rounding test fails. Likewise for 10^x.
inline bool in_exp_fast_range(double x) {
    return (to_bits(x) & kAbsMask) - kExpTinyBits <= kExpFastMaxBits - kExpTinyBits;
}
inline bool in_exp10_fast_range(double x) {
    return (to_bits(x) & kAbsMask) - kExp10TinyBits <= kExp10FastMaxBits - kExp10TinyBits;
}
inline bool is_exp_tiny(double x) { return (to_bits(x) & kAbsMask) < kExpTinyBits; }
inline bool is_exp10_tiny(double x) { return (to_bits(x) & kAbsMask) < kExp10TinyBits; }
inline bool in_exp_accurate_domain(double x) {
    return !is_exp_tiny(x) && x > tables::kExpUnderflow && x <= tables::kExpOverflow;
}
inline bool in_exp10_accurate_domain(double x) {
    return !is_exp10_tiny(x) && x > tables::kExp10Underflow && x <= tables::kExp10Overflow;
}

}  // namespace detail

inline double exp(double x) {
    if (!detail::in_exp_fast_range(x)) {
        // |x| < 2^-54: e^x = 1 + x + x^2/2 + ... and 1 + x lie strictly
        // between the same two neighbouring rounding boundaries (1 and
        // 1 + 2^-53, or 1 - 2^-54 and 1), so 1 + x rounds as e^x does.
        if (detail::is_exp_tiny(x)) return 1.0 + x;
        return detail::exp_outside(x);
    }
    double y;
    bool decided[2];
    if (detail::exp_fast(x, y, decided)) return y;
    return detail::exp_accurate(x);
}

inline double exp10(double x) {
    if (!detail::in_exp10_fast_range(x)) {
        // |x| < 2^-56: |x ln10| < 2^-54.7, and as for exp, 1 + RN(x ln10)
        // (its sign that of x, its size below 2^-54) rounds as 10^x does.
        if (detail::is_exp10_tiny(x)) return 1.0 + x * tables::kLn10;
        return detail::exp10_outside(x);
    }
    double y;
    bool decided[2];
    if (detail::exp10_fast(x, y, decided)) return y;
    return detail::exp10_accurate(x);
}

namespace detail {

// The rare rest of the two-lane forms, out of line so that the fast path
// stays small: lanes the rounding test left undecided, and pairs with an
// argument outside the fast range.
Pair exp_undecided(Pair x, Pair y, const bool decided[2]);
Pair exp10_undecided(Pair x, Pair y, const bool decided[2]);
Pair exp_outside(Pair x);
Pair exp10_outside(Pair x);

}  // namespace detail

inline Pair exp(Pair x) {
    const detail::Double2 v = detail::pack(x.first, x.second);
    if (!detail::both_within(v, detail::kExpTiny, detail::kExpFastMax)) return detail::exp_outside(x);
    detail::Double2 y;
    bool decided[2];
    using L = detail::Lanes<detail::Double2>;
    if (detail::exp_fast(v, y, decided)) return {L::lane(y, 0), L::lane(y, 1)};
    return detail::exp_undecided(x, {L::lane(y, 0), L::lane(y, 1)}, decided);
}

inline Pair exp10(Pair x) {
    const detail::Double2 v = detail::pack(x.first, x.second);
    if (!detail::both_within(v, detail::kExp10Tiny, detail::kExp10FastMax)) return detail::exp10_outside(x);
    detail::Double2 y;
    bool decided[2];
    using L = detail::Lanes<detail::Double2>;
    if (detail::exp10_fast(v, y, decided)) return {L::lane(y, 0), L::lane(y, 1)};
    return detail::exp10_undecided(x, {L::lane(y, 0), L::lane(y, 1)}, decided);
}

// y[i] = e^x[i] and 10^x[i] for i < count, count 1 or 2 (two lanes at once).
inline void exp_each(const double* x, double* y, std::int64_t count) {
    if (count == 2) {
        const Pair p = exp(Pair{x[0], x[1]});
        y[0] = p.first;
        y[1] = p.second;
    } else if (count == 1) {
        y[0] = exp(x[0]);
    }
}

inline void exp10_each(const double* x, double* y, std::int64_t count) {
    if (count == 2) {
        const Pair p = exp10(Pair{x[0], x[1]});
        y[0] = p.first;
        y[1] = p.second;
    } else if (count == 1) {
        y[0] = exp10(x[0]);
    }
}

}  // namespace kelmora::math
