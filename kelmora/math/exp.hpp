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
// The exception flags are those of IEEE 754 for a correctly rounded
// function, added to the caller's and never cleared: inexact when the result
// is not exact; underflow when it is inexact and tiny (below 2^-1022 in
// magnitude after rounding, as the hardware detects it); overflow and
// inexact when it overflows; none for the exact results (e^0, 10^k for
// k = 0..22, infinities and quiet NaNs in). A signalling NaN raises invalid.
// The two-lane forms raise the flags of their two results.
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

// 10^k for the integers k = 1..22 is exact, and the fast path's rounded
// operations would raise inexact: such an x is answered from its exact
// value. Its significand ends in 48 zero bits (k < 2^5), which other
// arguments of the fast range almost never do; those few take the test of
// the full condition, or, in the two-lane form, the scalar path.
inline constexpr std::uint64_t kShortTail = (std::uint64_t(1) << 48) - 1;
inline bool has_short_significand(double x) { return (to_bits(x) & kShortTail) == 0; }
inline bool is_exact_power_of_ten(double x) {
    return x >= 1.0 && x <= 22.0 && x == static_cast<double>(static_cast<int>(x));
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
        // |x| < 2^-56: 10^x - 1 has the sign of x and is below 2^-54.7 in
        // size, and so is x: as for exp, 1 + x rounds as 10^x does (and
        // no product x ln10 underflows for a subnormal x).
        if (detail::is_exp10_tiny(x)) return 1.0 + x;
        return detail::exp10_outside(x);
    }
    if (detail::has_short_significand(x) && detail::is_exact_power_of_ten(x)) return detail::exp10_accurate(x);
    double y;
    bool decided[2];
    if (detail::exp10_fast(x, y, decided)) return y;
    return detail::exp10_accurate(x);
}

namespace detail {

// The rare rest of the two-lane forms, out of line so that the fast path
// stays small: lanes the rounding test left undecided, and pairs with an
// argument outside the fast range (or, for 10^x, one that may be an exact
// power of ten), which take the scalar forms lane by lane.
Pair exp_undecided(Pair x, Pair y, const bool decided[2]);
Pair exp10_undecided(Pair x, Pair y, const bool decided[2]);
Pair exp_outside(Pair x);
Pair exp10_outside(Pair x);

}  // namespace detail

namespace detail {

// Whether both lanes of a pair take the two-lane fast path. The tests read
// the bit patterns, so that a NaN lane raises no invalid, as a packed
// floating-point comparison would.
inline bool both_in_exp_fast_range(double a, double b) { return in_exp_fast_range(a) && in_exp_fast_range(b); }
inline bool both_in_exp10_fast_range(double a, double b) {
    return in_exp10_fast_range(a) && in_exp10_fast_range(b) && !has_short_significand(a) && !has_short_significand(b);
}

}  // namespace detail

inline Pair exp(Pair x) {
    if (!detail::both_in_exp_fast_range(x.first, x.second)) return detail::exp_outside(x);
    const detail::Double2 v = detail::pack(x.first, x.second);
    detail::Double2 y;
    bool decided[2];
    using L = detail::Lanes<detail::Double2>;
    if (detail::exp_fast(v, y, decided)) return {L::lane(y, 0), L::lane(y, 1)};
    return detail::exp_undecided(x, {L::lane(y, 0), L::lane(y, 1)}, decided);
}

inline Pair exp10(Pair x) {
    if (!detail::both_in_exp10_fast_range(x.first, x.second)) return detail::exp10_outside(x);
    const detail::Double2 v = detail::pack(x.first, x.second);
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
