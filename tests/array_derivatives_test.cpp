// The array interface's derivatives against the model's derivatives
// evaluated in MPFR at 200 bits from the exact stored constants (the
// reference's own copy), in all four rounding modes. Each error is measured
// in units of u M, u = 2^-52 and M the sum of the magnitudes of the
// derivative's terms, and must lie within the bound that docs/model.md
// ("Derivatives") derives; the largest errors are printed.
#include <kelmora_array.h>

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/bits.hpp"
#include "float_control.hpp"
#include "support/reference.hpp"

namespace k = kelmora::reference::k;
namespace kt = kelmora::test;
namespace kh = kelmora::host;

namespace {

// A real of 200 bits; every operation rounds to nearest at that precision.
class Real {
public:
    Real() {
        mpfr_init2(v_, kBits);
        mpfr_set_zero(v_, 1);
    }
    Real(double d) {  // exact
        mpfr_init2(v_, kBits);
        mpfr_set_d(v_, d, MPFR_RNDN);
    }
    Real(const Real& o) {
        mpfr_init2(v_, kBits);
        mpfr_set(v_, o.v_, MPFR_RNDN);
    }
    Real& operator=(const Real& o) {
        mpfr_set(v_, o.v_, MPFR_RNDN);
        return *this;
    }
    ~Real() { mpfr_clear(v_); }

    friend Real operator+(const Real& a, const Real& b) { return op(mpfr_add, a, b); }
    friend Real operator-(const Real& a, const Real& b) { return op(mpfr_sub, a, b); }
    friend Real operator*(const Real& a, const Real& b) { return op(mpfr_mul, a, b); }
    friend Real operator/(const Real& a, const Real& b) { return op(mpfr_div, a, b); }
    Real operator-() const { return unary(mpfr_neg, *this); }
    friend Real abs(const Real& a) { return unary(mpfr_abs, a); }
    friend Real exp(const Real& a) { return unary(mpfr_exp, a); }
    friend Real exp10(const Real& a) { return unary(mpfr_exp10, a); }
    static Real ln10() {
        Real r(10.0);
        mpfr_log(r.v_, r.v_, MPFR_RNDN);
        return r;
    }
    friend Real max(const Real& a, const Real& b) { return mpfr_cmp(a.v_, b.v_) >= 0 ? a : b; }
    bool is_zero() const { return mpfr_zero_p(v_) != 0; }
    double to_double() const { return mpfr_get_d(v_, MPFR_RNDN); }

private:
    static constexpr mpfr_prec_t kBits = 200;
    using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    static Real op(Binary f, const Real& a, const Real& b) {
        Real r;
        f(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    static Real unary(Unary f, const Real& a) {
        Real r;
        f(r.v_, a.v_, MPFR_RNDN);
        return r;
    }
    mpfr_t v_;
};

constexpr double kU = 0x1p-52;
constexpr double kKilo = 0.001;

// One derivative at one state: the exact value, the scale M (sum of the
// magnitudes of its terms) and the bound in units of u M.
struct Exact {
    Real value, scale;
    double bound;
};

// The largest errors seen, in units of u M and as a fraction of the bound.
struct Worst {
    double units = 0, of_bound = 0;
    std::string where;
    long checked = 0;
};
std::map<std::string, Worst> worst;

// Whether the state lies in the process range: 150 to 1000 K, no negative
// pressure or fraction (the errors there are reported apart).
bool in_process_range = false;

void check(const std::string& what, double computed, const Exact& x, const std::string& where);
void check(const std::string& what, double computed, const Exact& x, const std::string& where) {
    if (in_process_range) {
        in_process_range = false;
        check(what + ", 150-1000 K", computed, x, where);
        in_process_range = true;
    }
    Worst& w = worst[what];
    ++w.checked;
    if (x.scale.is_zero()) {
        // Every term is zero: so must the result be.
        EXPECT_EQ(computed, 0.0) << what << " at " << where;
        return;
    }
    ASSERT_TRUE(std::isfinite(computed)) << what << " = " << computed << " at " << where;
    const double units = (abs(Real(computed) - x.value) / (x.scale * Real(kU))).to_double();
    if (units > w.units) {
        w.units = units;
        w.where = where;
    }
    w.of_bound = std::max(w.of_bound, units / x.bound);
    EXPECT_LE(units, x.bound * (1 + 0x1p-30))
        << what << " = " << kt::show(computed) << ", exact " << kt::show(x.value.to_double()) << " at "
        << where;
}

struct State {
    double T, P, y[2];
};

std::string describe(const State& s, int count, const char* mode) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "T %a P %a y %a %a, count %d, %s", s.T, s.P, s.y[0], s.y[1], count,
                  mode);
    return buffer;
}

// States where every value and derivative is finite: the process range and
// beyond it (20 K to 10^4 K, pressures 10^-3 to 100, the 293 K reference and
// the viscosity temperatures), zero fractions, and a few negative fractions
// and pressures, where sums cancel.
std::vector<State> states() {
    std::mt19937_64 rng(1712);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<State> out;
    const double special_T[] = {20.0, 46.13999938964844, 150.0, 273.1499938964844, 292.99, 293.0, 293.01,
                                300.0, 1000.0, 1e4};
    for (double T : special_T)
        for (double y : {0.0, 0.25, 1.0}) out.push_back({T, 5.0, {y, 1.0 - y}});
    for (int i = 0; i < 3000; ++i) {
        State s;
        s.T = 20.0 * std::pow(500.0, u(rng));
        s.P = 1e-3 * std::pow(1e5, u(rng));
        s.y[0] = u(rng);
        s.y[1] = i % 3 ? 1.0 - s.y[0] : u(rng);
        if (i % 10 == 0) s.y[i % 20 == 0 ? 0 : 1] *= -1.0;
        if (i % 50 == 0) s.P = -s.P * 0.01;
        out.push_back(s);
    }
    return out;
}

// What the library gives, in one mode, for every state at one count.
struct Computed {
    std::vector<double> q, dq_dT, dq_dP, dq_dy, q_fit, dq_dA, dq_dB, dq_dH, mu, dmu_dT, dmu_dy, cp, dcp_dT, h, dh_dT, k, dk_dP;
};

Computed compute(const std::vector<State>& ss, int count) {
    const std::size_t n = ss.size(), c = std::size_t(count);
    std::vector<double> T, P, y;
    for (const State& s : ss) {
        T.push_back(s.T);
        P.push_back(s.P);
        for (std::size_t j = 0; j < c; ++j) y.push_back(s.y[j]);
    }
    Computed r;
    for (auto* v : {&r.q, &r.dq_dT, &r.dq_dP, &r.dmu_dy, &r.k, &r.dk_dP}) v->resize(n * c);
    for (auto* v : {&r.mu, &r.dmu_dT, &r.cp, &r.dcp_dT, &r.h, &r.dh_dT}) v->resize(n);
    r.q_fit.resize(n * c);
    for (auto* v : {&r.dq_dy, &r.dq_dA, &r.dq_dB, &r.dq_dH}) v->resize(n * c * c);
    EXPECT_EQ(kelmora_loading(nullptr, n, count, T.data(), P.data(), y.data(), r.q.data(), r.dq_dT.data(),
                              r.dq_dP.data(), r.dq_dy.data()),
              KELMORA_OK);
    EXPECT_EQ(kelmora_loading_parameters(nullptr, n, count, T.data(), P.data(), y.data(), r.q_fit.data(),
                                         r.dq_dA.data(), r.dq_dB.data(), r.dq_dH.data()),
              KELMORA_OK);
    for (std::size_t i = 0; i < n * c; ++i) EXPECT_SAME_BITS(r.q_fit[i], r.q[i]) << "state " << i / c;
    EXPECT_EQ(kelmora_viscosity(nullptr, n, count, T.data(), y.data(), r.mu.data(), r.dmu_dT.data(), r.dmu_dy.data()),
              KELMORA_OK);
    EXPECT_EQ(kelmora_heat_capacity(nullptr, n, count, T.data(), y.data(), r.cp.data(), r.dcp_dT.data()), KELMORA_OK);
    EXPECT_EQ(kelmora_enthalpy(nullptr, n, count, T.data(), y.data(), r.h.data(), r.dh_dT.data()), KELMORA_OK);
    EXPECT_EQ(kelmora_mass_transfer(nullptr, n, count, P.data(), r.k.data(), r.dk_dP.data()), KELMORA_OK);
    return r;
}

// The derivatives of loading j with respect to the isotherm's parameters of
// every component m, from the exact q(j), h, E and c = 1/T - 1/TREF. The
// offset c is a sum of two terms: its scale is 1/|T| + 1/TREF.
void check_parameters(const Real& q, const Real* h, const Real& E, const Real& inv, const Real& c, int j, int C,
                      double L, double kappa, const Computed& got, std::size_t i, const std::string& where) {
    const Real one(1.0), s = c / Real(k::rgas);
    const Real s_scale = (abs(inv) + Real(k::rtref)) / Real(k::rgas);
    for (int m = 0; m < C; ++m) {
        const std::size_t at = (i * C + j) * C + m;
        if (m == j)
            check("dq_j/dISOA_j", got.dq_dA[at], {h[j] / E, abs(h[j] / E), (11 + 2 * L) * kappa}, where);
        else
            EXPECT_SAME_BITS(got.dq_dA[at], 0.0) << "dq_j/dISOA_k at " << where;
        const Real dB = -q * h[m] / E;
        check("dq_j/dISOB_k", got.dq_dB[at], {dB, abs(dB), (23 + 4 * L) * kappa}, where);
        Real O = m == j ? one : Real(), SO = O;
        for (int l = 0; l < C; ++l)
            if (m == j ? l != j : l == m) {
                const Real t = Real(k::isob[l]) * h[l];
                O = m == j ? O + t : O - t;
                SO = SO + abs(t);
            }
        check("dq_j/dISOHEAT_k", got.dq_dH[at], {q * s * O / E, abs(q) * s_scale * SO / abs(E), (29 + 4 * L) * kappa},
              where);
    }
}

// The isotherm's derivatives at state s (docs/model.md, "Derivatives").
void check_loading(const State& s, int C, const Computed& got, std::size_t i, const std::string& where) {
    const Real T(s.T), P(s.P), one(1.0);
    const Real inv = one / T, c = inv - Real(k::rtref);
    Real r[2], e[2], h[2], D, SD;
    for (int j = 0; j < C; ++j) {
        r[j] = Real(k::q[j]) / Real(k::rgas);
        e[j] = exp(r[j] * c);
        h[j] = e[j] * P * Real(s.y[j]);
        D = D + Real(k::isob[j]) * h[j];
        SD = SD + abs(Real(k::isob[j]) * h[j]);
    }
    const Real E = one + D, E2 = E * E, T2 = T * T;
    // The conditioning of the temperature factors and of E.
    Real lambda;
    for (int j = 0; j < C; ++j) lambda = max(lambda, abs(r[j]) * (abs(inv) + Real(3.0) * abs(c)));
    const double L = lambda.to_double();
    const double kappa = ((one + SD) / abs(E)).to_double();
    for (int j = 0; j < C; ++j) {
        const Real A(k::isoa[j]);
        const Real q = A * h[j] / E;
        const Real dP = A * e[j] * Real(s.y[j]) / E2;
        check("dq/dP", got.dq_dP[i * C + j], {dP, abs(dP), (19 + 3 * L) * kappa}, where);
        Real G = r[j], SG = abs(r[j]);
        for (int m = 0; m < C; ++m)
            if (m != j) {
                const Real t = Real(k::isob[m]) * h[m] * (r[j] - r[m]);
                G = G + t;
                SG = SG + abs(t);
            }
        check("dq/dT", got.dq_dT[i * C + j], {-q * G / (E * T2), abs(q) * SG / (abs(E) * T2), (34 + 4 * L) * kappa},
              where);
        check_parameters(q, h, E, inv, c, j, C, L, kappa, got, i, where);
        for (int m = 0; m < C; ++m) {
            const double computed = got.dq_dy[(i * C + j) * C + m];
            if (m == j) {
                Real O = one, SO = one;
                for (int l = 0; l < C; ++l)
                    if (l != j) {
                        O = O + Real(k::isob[l]) * h[l];
                        SO = SO + abs(Real(k::isob[l]) * h[l]);
                    }
                const Real front = A * e[j] * P;
                check("dq_j/dy_j", computed, {front * O / E2, abs(front) * SO / E2, (25 + 4 * L) * kappa}, where);
            } else {
                const Real d = -q * Real(k::isob[m]) * e[m] * P / E;
                check("dq_j/dy_k", computed, {d, abs(d), (23 + 4 * L) * kappa}, where);
            }
        }
    }
}

void check_viscosity(const State& s, int C, const Computed& got, std::size_t i, const std::string& where) {
    const Real T(s.T), one(1.0), inv = one / T, ln10 = Real::ln10(), kilo(kKilo);
    Real sum, magnitudes, lambda;
    for (int j = 0; j < C; ++j) {
        const Real rb = one / Real(k::visb[j]), d = inv - rb;
        const Real v = exp10(Real(k::visa[j]) * d);
        const Real L = ln10 * Real(k::visa[j]) * (abs(inv) + rb + Real(2.0) * abs(d));
        lambda = max(lambda, L);
        const Real dy = kilo * v;
        check("dmu/dy", got.dmu_dy[i * C + j], {dy, abs(dy), 2 + L.to_double()}, where);
        const Real t = Real(k::visa[j]) * v * Real(s.y[j]);
        sum = sum + t;
        magnitudes = magnitudes + abs(t);
    }
    const Real front = kilo * ln10 / (T * T);
    check("dmu/dT", got.dmu_dT[i], {-front * sum, front * magnitudes, 11 + lambda.to_double()}, where);
}

void check_thermal(const State& s, int C, const Computed& got, std::size_t i, const std::string& where) {
    const Real T(s.T), kilo(kKilo);
    Real cp, cp_scale, slope, slope_scale;
    for (int j = 0; j < C; ++j) {
        const Real a(k::a[j]), b(k::b[j]), c(k::c[j]), d(k::d[j]), y(s.y[j]);
        const Real t2 = T * T, t3 = t2 * T;
        cp = cp + kilo * y * (a * t3 + b * t2 + c * T + d);
        cp_scale = cp_scale + kilo * abs(y) * (abs(a * t3) + abs(b * t2) + abs(c * T) + abs(d));
        slope = slope + kilo * y * (Real(3.0) * a * t2 + Real(2.0) * b * T + c);
        slope_scale = slope_scale + kilo * abs(y) * (abs(Real(3.0) * a * t2) + abs(Real(2.0) * b * T) + abs(c));
    }
    check("dcp/dT", got.dcp_dT[i], {slope, slope_scale, 8}, where);
    const Real dT = T - Real(k::tzero);
    check("dh/dT", got.dh_dT[i], {cp + slope * dT, cp_scale + slope_scale * abs(dT), 11}, where);
}

void check_mass_transfer(const State& s, int C, const Computed& got, std::size_t i, const std::string& where) {
    const Real P(s.P);
    for (int j = 0; j < C; ++j) {
        const Real d = -(Real(k::mtck) * Real(720.0)) / (P * P);
        check("dk/dP", got.dk_dP[i * C + j], {d, abs(d), 3}, where);
    }
}

TEST(ArrayDerivatives, WithinTheirBoundsOfTheExactDerivativesInEveryMode) {
    // The whole exponent range of MPFR: nothing here is a double until the end.
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    const std::vector<State> ss = states();
    for (const kh::RoundingMode& mode : kh::kRoundingModes)
        for (int count : {1, 2}) {
            ASSERT_EQ(std::fesetround(mode.fe), 0);
            const Computed got = compute(ss, count);
            std::fesetround(FE_TONEAREST);
            for (std::size_t i = 0; i < ss.size(); ++i) {
                const std::string where = describe(ss[i], count, mode.name);
                const State& s = ss[i];
                in_process_range = s.T >= 150.0 && s.T <= 1000.0 && s.P >= 0.0 && s.y[0] >= 0.0 &&
                                   (count == 1 || s.y[1] >= 0.0);
                check_loading(ss[i], count, got, i, where);
                check_viscosity(ss[i], count, got, i, where);
                check_thermal(ss[i], count, got, i, where);
                check_mass_transfer(ss[i], count, got, i, where);
            }
        }
    std::printf("%-22s %8s %12s %10s  at\n", "derivative", "checked", "max u*M", "of bound");
    for (const auto& [what, w] : worst)
        std::printf("%-22s %8ld %12.3f %10.3f  %s\n", what.c_str(), w.checked, w.units, w.of_bound,
                    w.where.c_str());
    for (const char* what : {"dq/dP", "dq/dT", "dq_j/dy_j", "dq_j/dy_k", "dq_j/dISOA_j", "dq_j/dISOB_k",
                             "dq_j/dISOHEAT_k", "dmu/dy", "dmu/dT", "dcp/dT", "dh/dT",
                             "dk/dP"})
        EXPECT_GT(worst[what].checked, 0) << what << " was never checked";
}

}  // namespace
