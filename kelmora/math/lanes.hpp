// One double or two in one 128-bit register: the fast paths are written once,
// as templates over the lane type, so that the scalar and the two-lane forms
// do the same operations in the same order (on x86-64 the pair is an SSE2
// packed double; elsewhere the compiler's generic vectors). Conversions to
// integers and table reads are done lane by lane.
#pragma once

#include <cstdint>

#include "bits.hpp"
#include "exp_tables.hpp"

namespace kelmora::math::detail {

using Double2 = double __attribute__((vector_size(16)));

template <class V>
struct Lanes;

template <>
struct Lanes<double> {
    static constexpr int kCount = 1;
    static double lane(double v, int) { return v; }
    static double make(const double* v) { return v[0]; }
    static bool all_equal(double a, double b) { return a == b; }
};

template <>
struct Lanes<Double2> {
    static constexpr int kCount = 2;
    static double lane(Double2 v, int i) { return v[i]; }
    static Double2 make(const double* v) { return Double2{v[0], v[1]}; }
    static bool all_equal(Double2 a, Double2 b) {
        const auto same = a == b;
        return (same[0] & same[1]) != 0;
    }
};

// The reduction's integer n = trunc(z) and what follows from it, lane by
// lane: n as a double, the table index j = n mod 256 and the exponent
// k = floor(n / 256). Truncation does not depend on the rounding mode.
template <class V>
struct Reduced {
    V n;  // n, exactly
    int j[2];
    int k[2];
};

template <class V>
Reduced<V> reduce(V z) {
    using L = Lanes<V>;
    Reduced<V> out;
    double n[2];
    for (int i = 0; i < L::kCount; ++i) {
        const std::int32_t ni = static_cast<std::int32_t>(L::lane(z, i));
        n[i] = static_cast<double>(ni);
        out.j[i] = ni & 255;
        out.k[i] = (ni - out.j[i]) / 256;
    }
    out.n = L::make(n);
    return out;
}

// One field of the table entry of each lane.
template <class V>
V gather(const Reduced<V>& r, const tables::PowerOfTwo* table, double tables::PowerOfTwo::*field) {
    double v[2];
    for (int i = 0; i < Lanes<V>::kCount; ++i) v[i] = table[r.j[i]].*field;
    return Lanes<V>::make(v);
}

template <class V>
V scale_of(const Reduced<V>& r) {
    double v[2];
    for (int i = 0; i < Lanes<V>::kCount; ++i) v[i] = power_of_two(r.k[i]);
    return Lanes<V>::make(v);
}

}  // namespace kelmora::math::detail
