// Writes kelmora/math/exp_tables.hpp: the constants and tables of the exp and
// 10^x kernels, each computed with MPFR at 400 bits and rounded once as its
// comment says. Run it and compare with the committed header:
//
//   kelmora-exp-tables-gen > kelmora/math/exp_tables.hpp
//
// (the accuracy tests run it and fail if the committed header differs).
#include <mpfr.h>  // unsigned long holds 64 bits on the hosts that run this

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr mpfr_prec_t kPrec = 400;
constexpr int kTableBits = 8;
constexpr int kN = 1 << kTableBits;  // table points per octave: 2^(j/256), j = 0..255

// The scales of the accurate path's fixed-point constants: each is
// round(v * 2^scale).
constexpr int kStepRestScale = 170;
constexpr int kLn10FixedScale = 125;
constexpr int kSeriesScale = 126;
constexpr int kPow2FixedScale = 127;

struct Big {
    mpfr_t v;
    Big() { mpfr_init2(v, kPrec); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
};

std::string hex(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", d);
    return buf;
}

// The double nearest v with at most `bits` significant bits.
double round_to_bits(const mpfr_t v, int bits) {
    mpfr_t t;
    mpfr_init2(t, bits);
    mpfr_set(t, v, MPFR_RNDN);
    const double d = mpfr_get_d(t, MPFR_RNDN);  // exact: bits <= 53
    mpfr_clear(t);
    return d;
}

double nearest(const mpfr_t v) { return mpfr_get_d(v, MPFR_RNDN); }

// round(v * 2^scale) as an unsigned 128-bit integer, printed as two 64-bit
// halves {high, low}. v must be non-negative and the result below 2^128.
std::string fixed128(const mpfr_t v, int scale) {
    Big t;
    mpfr_mul_2si(t.v, v, scale, MPFR_RNDN);
    mpfr_rint(t.v, t.v, MPFR_RNDN);
    Big hi, lo;
    mpfr_div_2ui(hi.v, t.v, 64, MPFR_RNDN);
    mpfr_floor(hi.v, hi.v);
    mpfr_mul_2ui(lo.v, hi.v, 64, MPFR_RNDN);
    mpfr_sub(lo.v, t.v, lo.v, MPFR_RNDN);
    char buf[96];
    std::snprintf(buf, sizeof buf, "{0x%016llxULL, 0x%016llxULL}",
                  static_cast<unsigned long long>(mpfr_get_ui(hi.v, MPFR_RNDN)),
                  static_cast<unsigned long long>(mpfr_get_ui(lo.v, MPFR_RNDN)));
    return buf;
}

void constant(const char* name, double d, const char* comment) {
    std::printf("// %s\ninline constexpr double %s = %s;\n", comment, name, hex(d).c_str());
}

// The reduction's constants for the step `step` (ln2/256 or log10(2)/256):
// its inverse, a 34-bit leading part, the double nearest the rest, and the
// rest in fixed point with its sign.
void reduction_constants(const std::string& prefix, const mpfr_t step, const char* inverse_text,
                         const char* step_text) {
    Big t;
    mpfr_ui_div(t.v, 1, step, MPFR_RNDN);
    const std::string p1 = prefix + "Step1";
    constant((prefix + "InvStep").c_str(), nearest(t.v), ("RN(" + std::string(inverse_text) + ")").c_str());
    const double s1 = round_to_bits(step, 34);
    constant(p1.c_str(), s1,
             ("RN_34(" + std::string(step_text) + "): n * " + p1 + " is exact for |n| < 2^19").c_str());
    Big rest;
    mpfr_sub_d(rest.v, step, s1, MPFR_RNDN);
    const bool negative = mpfr_sgn(rest.v) < 0;
    constant((prefix + "Step2").c_str(), nearest(rest.v),
             ("RN(" + std::string(step_text) + " - " + p1 + ")").c_str());
    if (negative) mpfr_neg(rest.v, rest.v, MPFR_RNDN);
    std::printf("// round(|%s - %s| * 2^kStepRestScale), and its sign\n"
                "inline constexpr std::uint64_t %sStepRest[2] = %s;\n"
                "inline constexpr bool %sStepRestNegative = %s;\n",
                step_text, p1.c_str(), prefix.c_str(), fixed128(rest.v, kStepRestScale).c_str(), prefix.c_str(),
                negative ? "true" : "false");
}

// log2 |v| rounded outward to two decimals (upward for a largest value,
// downward for a smallest), as the numerics notes quote such figures.
double log2_up(double v) { return std::ceil(std::log2(std::fabs(v)) * 100.0) / 100.0; }
double log2_down(double v) { return std::floor(std::log2(std::fabs(v)) * 100.0) / 100.0; }

// Significant bits of a double (0 for zero).
int significant_bits(double d) {
    if (d == 0.0) return 0;
    int e;
    double m = std::frexp(std::fabs(d), &e);
    int bits = 0;
    while (m != 0.0) {
        m = m * 2.0 - std::floor(m * 2.0);
        ++bits;
    }
    return bits;
}

// One table of (hi1, hi2, lo) for v(j) = 2^(j/256) * factor: hi = RN(v) =
// hi1 + hi2 with hi1 = RN_27(hi), lo = RN(v - hi). Prints the entries and
// then the figures the error analysis uses: the largest hi, the size and
// width of hi2, the size of lo, the largest tail v - hi - lo, and the
// smallest nonzero entry.
// The thresholds of f, e^x or 10^x (whose argument for 2 is `unit`):
// the arguments beyond which the result is no longer finite, or lies below
// half the smallest subnormal, and where results become subnormal.
void thresholds(const std::string& prefix, const mpfr_t unit, const std::string& unit_text,
                const std::string& f) {
    Big e;
    mpfr_mul_ui(e.v, unit, 1024, MPFR_RNDN);
    constant((prefix + "Overflow").c_str(), mpfr_get_d(e.v, MPFR_RNDD),
             ("RD(1024 " + unit_text + "): above it " + f + " > 2^1024").c_str());
    mpfr_mul_si(e.v, unit, -1075, MPFR_RNDN);
    constant((prefix + "Underflow").c_str(), mpfr_get_d(e.v, MPFR_RNDD),
             ("RD(-1075 " + unit_text + "): at or below it 0 < " + f + " < 2^-1075").c_str());
    mpfr_mul_si(e.v, unit, -1022, MPFR_RNDN);
    constant((prefix + "Subnormal").c_str(), nearest(e.v),
             ("RN(-1022 " + unit_text + "): below it " + f + " < 2^-1022, above it " + f + " > 2^-1022").c_str());
}

void power_table(const char* name, const mpfr_t factor) {
    std::printf("inline constexpr PowerOfTwo %s[kTableSize] = {\n", name);
    Big t, v, r, tail;
    double max_hi = 0.0, max_hi2 = 0.0, max_lo = 0.0, max_tail = 0.0, min_nonzero = 1.0;
    int hi2_bits = 0;
    for (int j = 0; j < kN; ++j) {
        mpfr_set_si(t.v, j, MPFR_RNDN);
        mpfr_div_ui(t.v, t.v, kN, MPFR_RNDN);
        mpfr_ui_pow(v.v, 2, t.v, MPFR_RNDN);
        mpfr_mul(v.v, v.v, factor, MPFR_RNDN);
        const double hi = nearest(v.v);
        mpfr_set_d(r.v, hi, MPFR_RNDN);
        const double h1 = round_to_bits(r.v, 27);
        const double h2 = hi - h1;
        mpfr_sub_d(r.v, v.v, hi, MPFR_RNDN);
        const double lo = nearest(r.v);
        mpfr_sub_d(tail.v, r.v, lo, MPFR_RNDN);
        std::printf("    {%s, %s, %s},\n", hex(h1).c_str(), hex(h2).c_str(), hex(lo).c_str());
        max_hi = std::fmax(max_hi, hi);
        max_hi2 = std::fmax(max_hi2, std::fabs(h2));
        max_lo = std::fmax(max_lo, std::fabs(lo));
        max_tail = std::fmax(max_tail, std::fabs(mpfr_get_d(tail.v, MPFR_RNDU)));
        hi2_bits = std::max(hi2_bits, significant_bits(h2));
        for (double d : {h1, h2, lo})
            if (d != 0.0) min_nonzero = std::fmin(min_nonzero, std::fabs(d));
    }
    std::printf("};\n"
                "// Largest hi1 + hi2: %a (%.7f). |hi2| <= 2^%.2f, at most %d significant bits;\n"
                "// |lo| <= 2^%.2f; |v - hi1 - hi2 - lo| <= 2^%.2f; smallest nonzero |entry| 2^%.2f.\n",
                max_hi, max_hi, log2_up(max_hi2), hi2_bits, log2_up(max_lo), log2_up(max_tail),
                log2_down(min_nonzero));
}

}  // namespace

int main() {
    Big ln2, ln10, log10_2, ten;
    mpfr_const_log2(ln2.v, MPFR_RNDN);
    mpfr_set_ui(ten.v, 10, MPFR_RNDN);
    mpfr_log(ln10.v, ten.v, MPFR_RNDN);
    mpfr_div(log10_2.v, ln2.v, ln10.v, MPFR_RNDN);

    std::printf(
        "// Generated by tools/mathgen/exp_tables_gen.cpp (MPFR, 400 bits): do not edit.\n"
        "// Constants and tables of the exp and 10^x kernels; each is rounded once, as\n"
        "// its comment says. RN(v) is the double nearest v; RN_b(v) the nearest number\n"
        "// of b significant bits.\n"
        "#pragma once\n\n#include <cstdint>\n\nnamespace kelmora::math::tables {\n\n");

    std::printf("// The tables hold 2^(j/kTableSize), j = 0..kTableSize-1; n = kTableSize k + j.\n"
                "inline constexpr int kTableBits = %d;\n"
                "inline constexpr int kTableSize = 1 << kTableBits;\n"
                "// Scales of the accurate path's fixed-point constants, round(v * 2^scale).\n"
                "inline constexpr int kStepRestScale = %d;\n"
                "inline constexpr int kLn10FixedScale = %d;\n"
                "inline constexpr int kSeriesScale = %d;\n"
                "inline constexpr int kPow2FixedScale = %d;\n\n",
                kTableBits, kStepRestScale, kLn10FixedScale, kSeriesScale, kPow2FixedScale);

    constant("kLn2", nearest(ln2.v), "RN(ln 2)");
    constant("kLog10Of2", nearest(log10_2.v), "RN(log10(2))");

    // Reduction steps: L = ln2/256 for exp, A = log10(2)/256 for 10^x.
    Big L, A, t;
    mpfr_div_ui(L.v, ln2.v, kN, MPFR_RNDN);
    mpfr_div_ui(A.v, log10_2.v, kN, MPFR_RNDN);

    reduction_constants("kExp", L.v, "256/ln2", "ln2/256");
    reduction_constants("kExp10", A.v, "256 log2(10)", "log10(2)/256");

    constant("kLn10", nearest(ln10.v), "RN(ln 10)");
    std::printf("// round(ln 10 * 2^kLn10FixedScale)\ninline constexpr std::uint64_t kLn10Fixed[2] = %s;\n",
                fixed128(ln10.v, kLn10FixedScale).c_str());

    thresholds("kExp", ln2.v, "ln2", "exp(x)");
    thresholds("kExp10", log10_2.v, "log10(2)", "10^x");

    // Taylor coefficients of the fast paths: 1/k! for exp, (ln 10)^k / k! for 10^x.
    std::printf("\n// Fast-path polynomial coefficients, k = 2..6: RN(1/k!) and RN((ln 10)^k / k!)\n");
    std::printf("inline constexpr double kExpPoly[5] = {");
    Big f, p;
    for (int k = 2; k <= 6; ++k) {
        mpfr_fac_ui(f.v, k, MPFR_RNDN);
        mpfr_ui_div(p.v, 1, f.v, MPFR_RNDN);
        std::printf("%s%s", k == 2 ? "" : ", ", hex(nearest(p.v)).c_str());
    }
    std::printf("};\ninline constexpr double kExp10Poly[5] = {");
    for (int k = 2; k <= 6; ++k) {
        mpfr_fac_ui(f.v, k, MPFR_RNDN);
        mpfr_pow_ui(p.v, ln10.v, k, MPFR_RNDN);
        mpfr_div(p.v, p.v, f.v, MPFR_RNDN);
        std::printf("%s%s", k == 2 ? "" : ", ", hex(nearest(p.v)).c_str());
    }
    std::printf("};\n");

    // Accurate path: 1/k! in fixed point, k = 0..11.
    std::printf("\n// Accurate-path series coefficients: round(2^kSeriesScale / k!), k = 0..11\n"
                "inline constexpr std::uint64_t kSeriesFixed[12][2] = {\n");
    for (int k = 0; k <= 11; ++k) {
        mpfr_fac_ui(f.v, k, MPFR_RNDN);
        mpfr_ui_div(p.v, 1, f.v, MPFR_RNDN);
        std::printf("    %s,\n", fixed128(p.v, kSeriesScale).c_str());
    }
    std::printf("};\n");

    // The tables, j = 0..255.
    std::printf(
        "\n// 2^(j/256) for exp and 10^x: hi = RN(2^(j/256)) = hi1 + hi2 with hi1 = RN_27(hi),\n"
        "// and lo = RN(2^(j/256) - hi).\n"
        "struct PowerOfTwo {\n    double hi1, hi2, lo;\n};\n");
    Big one;
    mpfr_set_ui(one.v, 1, MPFR_RNDN);
    power_table("kPow2", one.v);

    std::printf(
        "\n// 2^(j/256) ln 10 for 10^x: m = RN(2^(j/256) ln 10) = m1 + m2 with m1 = RN_27(m),\n"
        "// and lo = RN(2^(j/256) ln 10 - m).\n");
    power_table("kPow2Ln10", ln10.v);

    std::printf("\n// Accurate path: round(2^(j/256) * 2^kPow2FixedScale) as {high, low} 64-bit halves.\n"
                "inline constexpr std::uint64_t kPow2Fixed[kTableSize][2] = {\n");
    for (int j = 0; j < kN; ++j) {
        mpfr_set_si(t.v, j, MPFR_RNDN);
        mpfr_div_ui(t.v, t.v, kN, MPFR_RNDN);
        mpfr_ui_pow(p.v, 2, t.v, MPFR_RNDN);
        std::printf("    %s,\n", fixed128(p.v, kPow2FixedScale).c_str());
    }
    std::printf("};\n\n}  // namespace kelmora::math::tables\n");
    mpfr_free_cache();
    return 0;
}
