// An independent evaluation of the property formulas, written from the
// physics with its own copy of the constants (as hex floats, so that a wrong
// widening in the library's tables shows), for differential tests. Its e^x
// and 10^x are correctly rounded (correct_exp.hpp), as the library's are. Each
// function returns exactly the doubles that the entry point writes, in
// order: for the default gas of two components (fractions y[0], y[1]), or
// for a Table of n components (a data set's constants).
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

// The constants of a gas of n components, as the model uses them (the
// reference temperature as its reciprocal): the tables of the functions
// below that take a Table.
struct Table {
    int n;
    const double *mw, *dh, *a, *b, *c, *d, *q, *isoa, *isob, *mtck, *visa, *visb;
    double tzero, rgas, rtref, mtcfac;
};

inline constexpr double mtck_default[2] = {k::mtck, k::mtck};
inline constexpr Table kDefault = {2,       k::mw,   k::dh,   k::a,          k::b,      k::c,    k::d,
                                   k::q,    k::isoa, k::isob, mtck_default,  k::visa,   k::visb, k::tzero,
                                   k::rgas, k::rtref, 720.0};

// A state of a gas of any number of components: the fractions y[0] ... of
// as many components as the count selects.
struct Gas {
    double T = 300.0;
    double P = 5.0;
    std::vector<double> y;
    std::int64_t count = 0;
};
inline Gas gas_of(const State& s) { return {s.T, s.P, {s.y[0], s.y[1]}, s.count}; }

// How many components a count selects: -1 for a count past the table.
inline int selected(const Table& t, std::int64_t count) {
    return count > t.n ? -1 : count < 0 ? 0 : int(count);
}
inline int selected(std::int64_t count) { return selected(kDefault, count); }

// For the per-component vectors: how many doubles are written (one NaN per
// component of the table for a count past it).
inline std::size_t vector_length(const Table& t, std::int64_t count) {
    const int n = selected(t, count);
    return n < 0 ? std::size_t(t.n) : std::size_t(n);
}
inline std::size_t vector_length(std::int64_t count) { return vector_length(kDefault, count); }

inline std::vector<double> mean_molecular_weight(const Table& t, const Gas& s) {
    const int n = selected(t, s.count);
    if (n < 0) return {nan};
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += s.y[i] * t.mw[i];
    return {sum};
}

inline std::vector<double> heats_of_adsorption(const Table& t, std::int64_t count) {
    const int n = selected(t, count);
    if (n < 0) return std::vector<double>(std::size_t(t.n), nan);
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(t.dh[i] * 0.001);
    return out;
}

inline double cp_component(const Table& t, int i, double T) {
    double c = t.a[i] * T;
    c = c + t.b[i];
    c = c * T;
    c = c + t.c[i];
    c = c * T;
    return c + t.d[i];
}
inline double cp_component(int i, double T) { return cp_component(kDefault, i, T); }

inline double cp_mixture(const Table& t, const Gas& s, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += cp_component(t, i, s.T) * s.y[i];
    return sum;
}

inline std::vector<double> heat_capacity(const Table& t, const Gas& s) {
    const int n = selected(t, s.count);
    if (n < 0) return {nan};
    return {cp_mixture(t, s, n) * 0.001};
}

inline std::vector<double> enthalpy(const Table& t, const Gas& s) {
    const int n = selected(t, s.count);
    if (n < 0) return {nan};
    const double cp = cp_mixture(t, s, n) * 0.001;
    return {cp * (s.T - t.tzero)};
}

// The isotherm's and the viscosity's exponents (what exp and pow(10, x) are
// given for component i at temperature T).
inline double isotherm_exponent(const Table& t, int i, double T) {
    return (t.q[i] / t.rgas) * ((1.0 / T) - t.rtref);
}
inline double viscosity_exponent(const Table& t, int i, double T) {
    return t.visa[i] * ((1.0 / T) - (1.0 / t.visb[i]));
}
inline double isotherm_exponent(int i, double T) { return isotherm_exponent(kDefault, i, T); }
inline double viscosity_exponent(int i, double T) { return viscosity_exponent(kDefault, i, T); }

// The loadings from given temperature factors e[i] = exp(isotherm_exponent(i, T)).
inline std::vector<double> loadings_from(const Table& t, const Gas& s, const double* e) {
    const int n = selected(t, s.count);
    if (n < 0) return std::vector<double>(std::size_t(t.n), nan);
    std::vector<double> h(static_cast<std::size_t>(n));
    double denominator = 0.0;
    for (int i = 0; i < n; ++i) {
        h[i] = e[i] * s.P * s.y[i];
        denominator += h[i] * t.isob[i];
    }
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(h[i] * t.isoa[i] / (1.0 + denominator));
    return out;
}

inline std::vector<double> loadings(const Table& t, const Gas& s) {
    const int n = selected(t, s.count);
    std::vector<double> e(std::size_t(t.n), 0.0);
    for (int i = 0; i < n; ++i) e[i] = test::correct_exp(isotherm_exponent(t, i, s.T));
    return loadings_from(t, s, e.data());
}

inline std::vector<double> mass_transfer(const Table& t, const Gas& s) {
    const int n = selected(t, s.count);
    if (n < 0) return std::vector<double>(std::size_t(t.n), nan);
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(t.mtck[i] / s.P * t.mtcfac);
    return out;
}

// The viscosity from given component values v[i] = 10^viscosity_exponent(i, T).
inline std::vector<double> viscosity_from(const Table& t, const Gas& s, const double* v) {
    const int n = selected(t, s.count);
    if (n < 0) return {nan};
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += v[i] * s.y[i];
    return {sum * 0.001};
}

inline std::vector<double> viscosity(const Table& t, const Gas& s) {
    const int n = selected(t, s.count);
    std::vector<double> v(std::size_t(t.n), 0.0);
    for (int i = 0; i < n; ++i) v[i] = test::correct_exp10(viscosity_exponent(t, i, s.T));
    return viscosity_from(t, s, v.data());
}

// The default gas of two components.
inline std::vector<double> mean_molecular_weight(const State& s) { return mean_molecular_weight(kDefault, gas_of(s)); }
inline std::vector<double> heats_of_adsorption(std::int64_t count) { return heats_of_adsorption(kDefault, count); }
inline std::vector<double> heat_capacity(const State& s) { return heat_capacity(kDefault, gas_of(s)); }
inline std::vector<double> enthalpy(const State& s) { return enthalpy(kDefault, gas_of(s)); }
inline std::vector<double> loadings_from(const State& s, const double e[2]) {
    return loadings_from(kDefault, gas_of(s), e);
}
inline std::vector<double> loadings(const State& s) { return loadings(kDefault, gas_of(s)); }
inline std::vector<double> mass_transfer(const State& s) { return mass_transfer(kDefault, gas_of(s)); }
inline std::vector<double> viscosity_from(const State& s, const double v[2]) {
    return viscosity_from(kDefault, gas_of(s), v);
}
inline std::vector<double> viscosity(const State& s) { return viscosity(kDefault, gas_of(s)); }

}  // namespace kelmora::reference
