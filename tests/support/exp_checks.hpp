// What the suites of e^x and 10^x share: the correctly rounded values of a
// list of arguments in one mode, a counter of mismatches that reports the
// first few, and the special values every form must give in every mode.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

#include "bits.hpp"
#include "correct_exp.hpp"
#include "exp_arguments.hpp"
#include "float_control.hpp"
#include "kelmora/math/exp.hpp"

namespace kelmora::test {

inline const char* name(Fn f) { return f == Fn::Exp ? "exp" : "exp10"; }

inline bool in_fast_range(Fn f, double x) {
    namespace kd = kelmora::math::detail;
    return f == Fn::Exp ? kd::in_exp_fast_range(x) : kd::in_exp10_fast_range(x);
}

// The correctly rounded f(x) for each x in mode `mode` (MPFR or the fixture).
inline std::vector<double> correct_values(Fn f, int mode, const std::vector<double>& xs) {
    std::fesetround(mode);
    std::vector<double> out;
    out.reserve(xs.size());
    for (double x : xs) out.push_back(correct(f, x));
    std::fesetround(FE_TONEAREST);
    return out;
}

// Counts the results that differ from the wanted ones, reporting the first
// ten with the way (`path`) they were evaluated.
struct Checker {
    Fn fn;
    int mode;
    int failures = 0;
    long checked = 0;

    void expect(const char* path, double x, double got, double want) {
        ++checked;
        if (same_bits(got, want)) return;
        if (++failures <= 10)
            ADD_FAILURE() << name(fn) << " (" << path << ") rounding " << kelmora::host::rounding_mode_name(mode)
                          << " at x = " << show(x) << ": got " << show(got) << ", want " << show(want);
    }
};

// The fixture's arguments of f, and their results in mode index m (0 to 3,
// the order of kelmora::host::kRoundingModes), row for row.
inline std::vector<double> fixture_arguments(Fn f) {
    std::vector<double> xs;
    for (const auto& r : fixture())
        if (r.fn == f) xs.push_back(r.x);
    return xs;
}
inline std::vector<double> fixture_results(Fn f, int m) {
    std::vector<double> want;
    for (const auto& r : fixture())
        if (r.fn == f) want.push_back(r.r[m]);
    return want;
}

// Normal arguments of f whose results are normal: those that flush-to-zero
// and denormals-are-zero must leave alone. From `random` (all kinds).
inline std::vector<double> with_normal_results(Fn f, const std::vector<double>& random) {
    namespace t = kelmora::math::tables;
    // |x| below the argument where results become subnormal.
    const double lim = -(f == Fn::Exp ? t::kExpSubnormal : t::kExp10Subnormal);
    std::vector<double> xs;
    for (double x : random)
        if (std::isnormal(x) && std::fabs(x) < lim) xs.push_back(x);
    return xs;
}

// The reference sets the suites check every form against, one call of
// check(f, mode, xs, want) per function and rounding mode: the fixture's
// rows, the published hard cases (correctly rounded here) and `count`
// random arguments over the whole domain (seeded by `seed`, the function
// and the mode).
template <class Check>
void each_fixture_set(Check check) {
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        const std::vector<double> xs = fixture_arguments(f);
        for (int m = 0; m < 4; ++m) check(f, kelmora::host::kRoundingModes[m].fe, xs, fixture_results(f, m));
    }
}
template <class Check>
void each_hard_case_set(Check check) {
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        const auto xs = hard_cases(f);
        for (const auto& m : kelmora::host::kRoundingModes) check(f, m.fe, xs, correct_values(f, m.fe, xs));
    }
}
template <class Check>
void each_random_set(std::size_t count, unsigned seed, Check check) {
    for (Fn f : {Fn::Exp, Fn::Exp10})
        for (int m = 0; m < 4; ++m) {
            const int mode = kelmora::host::kRoundingModes[m].fe;
            const auto xs = random_arguments(f, count, seed + 10 * unsigned(f) + unsigned(m));
            check(f, mode, xs, correct_values(f, mode, xs));
        }
}

// Special arguments and their results in each mode.
struct SpecialCase {
    Fn fn;
    double x;
    double want[4];  // in the order of kRoundingModes: nearest, upward, downward, toward zero
};

inline std::vector<SpecialCase> special_cases() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double dmax = std::numeric_limits<double>::max();
    constexpr double dmin_sub = std::numeric_limits<double>::denorm_min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double after_one = 1.0 + 0x1p-52, before_one = 1.0 - 0x1p-53;
    const double e23 = 1e23, e23_up = std::nextafter(1e23, inf);
    return {
        {Fn::Exp, 0.0, {1, 1, 1, 1}},
        {Fn::Exp, -0.0, {1, 1, 1, 1}},
        {Fn::Exp, inf, {inf, inf, inf, inf}},
        {Fn::Exp, -inf, {0, 0, 0, 0}},
        {Fn::Exp, nan, {nan, nan, nan, nan}},
        {Fn::Exp, 710.0, {inf, inf, dmax, dmax}},
        {Fn::Exp, 1e300, {inf, inf, dmax, dmax}},
        {Fn::Exp, -746.0, {0, dmin_sub, 0, 0}},
        {Fn::Exp, -1e300, {0, dmin_sub, 0, 0}},
        {Fn::Exp, 0x1p-60, {1, after_one, 1, 1}},
        {Fn::Exp, -0x1p-60, {1, 1, before_one, before_one}},
        {Fn::Exp, dmin_sub, {1, after_one, 1, 1}},
        {Fn::Exp10, 0.0, {1, 1, 1, 1}},
        {Fn::Exp10, -0.0, {1, 1, 1, 1}},
        {Fn::Exp10, inf, {inf, inf, inf, inf}},
        {Fn::Exp10, -inf, {0, 0, 0, 0}},
        {Fn::Exp10, nan, {nan, nan, nan, nan}},
        {Fn::Exp10, 309.0, {inf, inf, dmax, dmax}},
        {Fn::Exp10, -324.0, {0, dmin_sub, 0, 0}},
        {Fn::Exp10, 23.0, {e23, e23_up, e23, e23}},  // an exact midpoint: ties to even
        {Fn::Exp10, 22.0, {1e22, 1e22, 1e22, 1e22}},
        {Fn::Exp10, 1.0, {10, 10, 10, 10}},
        {Fn::Exp10, -0x1p-60, {1, 1, before_one, before_one}},
    };
}

}  // namespace kelmora::test
