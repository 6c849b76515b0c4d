// An independent evaluation of the property formulas, written from the
// physics with its own copy of the constants (as hex floats, so that a wrong
// widening in the library's tables shows), for differential tests. Its e^x
// and 10^x are correctly rounded (correct_exp.hpp), as the library's are. Each
// function returns exactly the doubles that the entry point writes, in
// order, for a gas of `count` components with fractions y[0], y[1].
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "correct_exp.hpp"
#include "entry_table.hpp"

namespace kelmora::reference {

using State = host::State;

namespace k {
inline constexpr double mw[2] = {2.0, 0x1.c0354p+4};  // 28.013f
inline constexpr double dh[2] = {-7140.0, -21000.0};
inline constexpr double a[2] = {7.645e-09, -1.168e-08};
inline constexpr double b[2] = {-1.38e-05, 2.679e-05};
inline constexpr double c[2] = {0.009273, -0.01356};
inline constexpr double d[2] = {0x1.b249bap+4, 0x1.f26666p+4};  // 27.143f, 31.15f
inline constexpr double q[2] = {7140.0, 21000.0};
inline constexpr double isoa[2] = {1.5625e-05, 0.00044643};
inline constexpr double isob[2] = {0.0, 0.16};
inline constexpr double mtck = 0x1.79999ap+1;                    // 2.95f
inline constexpr double visa[2] = {0x1.ba3d7p+3, 0x1.693334p+6};  // 13.82f, 90.3f
inline constexpr double visb[2] = {0x1.58f5c2p+2, 0x1.711eb8p+5};  // 5.39f, 46.14f
inline constexpr double tzero = 0x1.112666p+8;                    // 273.15f
inline constexpr double rgas = 0x1.0a3d7p+3;                      // 8.32f
inline constexpr double rtref = 0x1.bf583ep-9;                    // 1.0f / 293.0f
}  // namespace k

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// How many components a count selects: -1 for a count past the tables.
inline int selected(std::int64_t count) { return count > 2 ? -1 : count < 0 ? 0 : int(count); }

// For the per-component vectors: how many doubles are written.
inline std::size_t vector_length(std::int64_t count) {
    const int n = selected(count);
    return n < 0 ? 2 : std::size_t(n);
}

inline std::vector<double> mean_molecular_weight(const State& s) {
    const int n = selected(s.count);
    if (n < 0) return {nan};
    double sum = 0.0;
    if (n >= 1) sum += s.y[0] * k::mw[0];
    if (n >= 2) sum += s.y[1] * k::mw[1];
    return {sum};
}

inline std::vector<double> heats_of_adsorption(std::int64_t count) {
    const int n = selected(count);
    if (n < 0) return {nan, nan};
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(k::dh[i] * 0.001);
    return out;
}

inline double cp_component(int i, double T) {
    double c = k::a[i] * T;
    c = c + k::b[i];
    c = c * T;
    c = c + k::c[i];
    c = c * T;
    return c + k::d[i];
}

inline double cp_mixture(const State& s, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += cp_component(i, s.T) * s.y[i];
    return sum;
}

inline std::vector<double> heat_capacity(const State& s) {
    const int n = selected(s.count);
    if (n < 0) return {nan};
    return {cp_mixture(s, n) * 0.001};
}

inline std::vector<double> enthalpy(const State& s) {
    const int n = selected(s.count);
    if (n < 0) return {nan};
    const double cp = cp_mixture(s, n) * 0.001;
    return {cp * (s.T - k::tzero)};
}

// The isotherm's and the viscosity's exponents (what exp and pow(10, x) are
// given for component i at temperature T).
inline double isotherm_exponent(int i, double T) { return (k::q[i] / k::rgas) * ((1.0 / T) - k::rtref); }
inline double viscosity_exponent(int i, double T) {
    return k::visa[i] * ((1.0 / T) - (1.0 / k::visb[i]));
}

// The loadings from given temperature factors e[i] = exp(isotherm_exponent(i, T)).
inline std::vector<double> loadings_from(const State& s, const double e[2]) {
    const int n = selected(s.count);
    if (n < 0) return {nan, nan};
    double h[2], denominator = 0.0;
    for (int i = 0; i < n; ++i) {
        h[i] = e[i] * s.P * s.y[i];
        denominator += h[i] * k::isob[i];
    }
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(h[i] * k::isoa[i] / (1.0 + denominator));
    return out;
}

inline std::vector<double> loadings(const State& s) {
    const int n = selected(s.count);
    double e[2] = {0.0, 0.0};
    for (int i = 0; i < n; ++i) e[i] = test::correct_exp(isotherm_exponent(i, s.T));
    return loadings_from(s, e);
}

inline std::vector<double> mass_transfer(const State& s) {
    const int n = selected(s.count);
    if (n < 0) return {nan, nan};
    return std::vector<double>(std::size_t(n), k::mtck / s.P * 720.0);
}

// The viscosity from given component values v[i] = 10^viscosity_exponent(i, T).
inline std::vector<double> viscosity_from(const State& s, const double v[2]) {
    const int n = selected(s.count);
    if (n < 0) return {nan};
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += v[i] * s.y[i];
    return {sum * 0.001};
}

inline std::vector<double> viscosity(const State& s) {
    const int n = selected(s.count);
    double v[2] = {0.0, 0.0};
    for (int i = 0; i < n; ++i) v[i] = test::correct_exp10(viscosity_exponent(i, s.T));
    return viscosity_from(s, v);
}

}  // namespace kelmora::reference
