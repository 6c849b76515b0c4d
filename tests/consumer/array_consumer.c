/* Links kelmora::array and kelmora::kelmora from an installed (or unpacked)
 * kelmora and checks, over 10^5 random and edge states in all four rounding
 * modes and both counts, that every array function gives element by element
 * the bits of the matching entry point (any NaN agreeing with any NaN), and
 * that a bad count or a missing array is refused with nothing written.
 * Exits 0 when all holds, and prints the first differences otherwise. */
#include <kelmora.h>
#include <kelmora_array.h>

#include <fenv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Draws one fixed set of states, feeds it to the array functions as whole arrays and to the entry
   points one state at a time, and compares the results by bit pattern. The states are drawn once,
   before any rounding mode is set, so every mode and count sees the same inputs. Each comparison
   pass repacks them into shared static buffers and overwrites the results of the pass before, so
   passes cannot overlap. Mismatches from the comparisons and from the refusal checks go into one
   shared counter, which decides the exit status. */
enum { kStates = 100000 };

static uint64_t bits(double x) {
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

static double from_bits(uint64_t b) {
    double x;
    memcpy(&x, &b, sizeof x);
    return x;
}

/* x != x holds only for a NaN, so two NaNs agree whatever their payloads. Everything else must
   match in every bit, so 0.0 and -0.0 count as different although == would call them equal. */
static int same(double a, double b) { return (a != a && b != b) || bits(a) == bits(b); }

/* Must not be zero: the shifts and xors would then keep it at zero and every draw would be 0. */
static uint64_t seed = 0x9e3779b97f4a7c15u;
static uint64_t next(void) { /* xorshift64* */
    seed ^= seed >> 12;
    seed ^= seed << 25;
    seed ^= seed >> 27;
    return seed * 0x2545f4914f6cdd1du;
}
/* The shift leaves 53 bits, which a double holds exactly, so nothing is rounded. The largest
   result is (2^53 - 1) / 2^53, so the range is [0, 1) and 1.0 is not reached. */
static double unit(void) { return (double)(next() >> 11) * 0x1p-53; }

static double T[kStates], P[kStates], Y[kStates][2];

static void make_states(void) {
    /* The last two values are hydrogen's VISB and the constant TZERO of the default data set. */
    const double edge[] = {0.0, -0.0, 300.0, 293.0, -250.0, 5.0, 1e-310, 1e300, 0.25, -0.5,
                           1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0, 5.389999866485596, 273.1499938964844};
    const int n_edge = (int)(sizeof edge / sizeof edge[0]);
    for (int i = 0; i < kStates; ++i) {
        switch (i % 4) {
        case 0: /* process */
            T[i] = 150.0 + 850.0 * unit();
            P[i] = 0.1 + 30.0 * unit();
            Y[i][0] = unit();
            Y[i][1] = 1.0 - Y[i][0];
            break;
        case 1: /* edges */
            T[i] = edge[next() % (uint64_t)n_edge];
            P[i] = edge[next() % (uint64_t)n_edge];
            Y[i][0] = edge[next() % (uint64_t)n_edge];
            Y[i][1] = edge[next() % (uint64_t)n_edge];
            break;
        /* The product of three draws crowds T towards small magnitudes while still reaching about
           1e6, and the 1e-6 keeps it off zero. The fractions lie in [-1, 2) and need not sum to 1. */
        case 2: /* wide */
            T[i] = (unit() < 0.5 ? -1.0 : 1.0) * (1e-6 + 1e6 * unit() * unit() * unit());
            P[i] = 1e-3 + 1e3 * unit();
            Y[i][0] = -1.0 + 3.0 * unit();
            Y[i][1] = -1.0 + 3.0 * unit();
            break;
        /* Raw 64-bit patterns can also give subnormals, infinities and NaNs. */
        default: /* any bits */
            T[i] = from_bits(next());
            P[i] = from_bits(next());
            Y[i][0] = from_bits(next());
            Y[i][1] = from_bits(next());
            break;
        }
    }
}

static int failures = 0;
/* Counts every failure but prints only the first ten. For return codes, i is the index of the call
   rather than a state. */
static void fail(const char *what, const char *mode, int count, int i, double got, double want) {
    if (failures++ < 10)
        printf("%s, %s, count %d, state %d: %a (%.17g), the entry point gives %a (%.17g)\n", what, mode, count,
               i, got, got, want, want);
}

/* The entry point at state i: ROUT(3) on, RIN = (P, y1, y2, T). */
static void entry(kelmora_entry_fn *fn, int composition_first, int i, int64_t count, double *out) {
    const double rin[4] = {P[i], Y[i][0], Y[i][1], T[i]};
    const int64_t iin[4] = {count, count, count, count};
    /* Positions count from 1: T is at 4 (rin[3]), P at 1 (rin[0]) and the fractions start at 2
       (rin[1]). */
    const int64_t rinpos[6] = {4, 1, 2, 1, 1, 1};
    /* An entry point that takes the composition as its first input needs its position first; with
       rinpos it would start reading at T. */
    const int64_t rinpos_y[1] = {2};
    const int64_t routpos = 3;
    double rout[4];
    fn(rin, iin, rout, NULL, composition_first ? rinpos_y : rinpos, &routpos, NULL);
    /* ROUT(3) is rout[2]. The second value matters only for per-component results at count 2, and
       callers compare just the first count values. */
    out[0] = rout[2];
    out[1] = rout[3];
}

static double in_T[kStates], in_P[kStates], in_y[2 * kStates];
static double mw[kStates], h[kStates], cp[kStates], q[2 * kStates], k[2 * kStates], mu[kStates];
/* Derivative outputs, passed so that those paths run but not compared; successive calls overwrite
   them. d3 has room for the largest, count * count values per state, which is 4 at count 2. */
static double d1[2 * kStates], d2[2 * kStates], d3[4 * kStates];

static void compare_mode(const char *mode, int64_t count) {
    const size_t n = kStates, c = (size_t)count;
    /* Fractions are packed with a stride of count, not 2: state 3 starts at in_y[6] for count 2
       but at in_y[3] for count 1, where the second fraction is dropped. */
    for (size_t i = 0; i < n; ++i) {
        in_T[i] = T[i];
        in_P[i] = P[i];
        for (size_t j = 0; j < c; ++j) in_y[i * c + j] = Y[i][j];
    }
    /* These calls run in the rounding mode the caller has set, as do the entry points below; both
       sides must share it for the bits to agree. Derivative arrays may be NULL. */
    int codes[6];
    codes[0] = kelmora_molecular_weight(NULL, n, count, in_y, mw);
    codes[1] = kelmora_enthalpy(NULL, n, count, in_T, in_y, h, d1);
    codes[2] = kelmora_heat_capacity(NULL, n, count, in_T, in_y, cp, NULL);
    codes[3] = kelmora_loading(NULL, n, count, in_T, in_P, in_y, q, d1, d2, d3);
    codes[4] = kelmora_mass_transfer(NULL, n, count, in_P, k, NULL);
    codes[5] = kelmora_viscosity(NULL, n, count, in_T, in_y, mu, d1, d2);
    for (int f = 0; f < 6; ++f)
        if (codes[f] != KELMORA_OK) fail("return code", mode, (int)count, f, codes[f], 0);
    for (int i = 0; i < kStates; ++i) {
        double e[2];
        entry(QUORAX_PUAVMOLW, 1, i, count, e);
        if (!same(mw[i], e[0])) fail("kelmora_molecular_weight", mode, (int)count, i, mw[i], e[0]);
        entry(QUORAX_PUGENTHM, 0, i, count, e);
        if (!same(h[i], e[0])) fail("kelmora_enthalpy", mode, (int)count, i, h[i], e[0]);
        entry(QUORAX_PUGHCAPMCV, 0, i, count, e);
        if (!same(cp[i], e[0])) fail("kelmora_heat_capacity", mode, (int)count, i, cp[i], e[0]);
        entry(QUORAX_PUGISOPP, 0, i, count, e);
        for (size_t j = 0; j < c; ++j)
            if (!same(q[(size_t)i * c + j], e[j])) fail("kelmora_loading", mode, (int)count, i, q[(size_t)i * c + j], e[j]);
        entry(QUORAX_PUGMTC, 0, i, count, e);
        for (size_t j = 0; j < c; ++j)
            if (!same(k[(size_t)i * c + j], e[j]))
                fail("kelmora_mass_transfer", mode, (int)count, i, k[(size_t)i * c + j], e[j]);
        entry(QUORAX_PUGVISC, 0, i, count, e);
        if (!same(mu[i], e[0])) fail("kelmora_viscosity", mode, (int)count, i, mu[i], e[0]);
    }
    /* The heat of adsorption takes no state, so one call per mode and count is enough and state 0
       merely fills the entry point's inputs. */
    double dh[2], e[2];
    const int code = kelmora_heat_of_adsorption(NULL, count, dh);
    entry(QUORAX_PUGDH, 0, 0, count, e);
    for (size_t j = 0; j < c; ++j)
        if (code != KELMORA_OK || !same(dh[j], e[j])) fail("kelmora_heat_of_adsorption", mode, (int)count, 0, dh[j], e[j]);
}

/* A refused call writes nothing: every output keeps its sentinel. */
static void check_refusals(void) {
    const double sentinel = from_bits(0x7ff4dead0000beefu);
    double out[4][8];
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 8; ++b) out[a][b] = sentinel;
    const double t[2] = {300.0, 310.0}, p[2] = {5.0, 6.0}, y[4] = {0.5, 0.5, 0.5, 0.5};
    /* 3 is one more than the two components available when the data set is NULL. */
    const int64_t bad[3] = {0, 3, -1};
    for (int b = 0; b < 3; ++b) {
        /* The heat capacity call has n = 0 and must still be refused, so the count is checked even
           when there are no states. */
        int codes[7] = {kelmora_molecular_weight(NULL, 2, bad[b], y, out[0]),
                        kelmora_heat_of_adsorption(NULL, bad[b], out[0]),
                        kelmora_enthalpy(NULL, 2, bad[b], t, y, out[0], out[1]),
                        kelmora_heat_capacity(NULL, 0, bad[b], t, y, out[0], out[1]),
                        kelmora_loading(NULL, 2, bad[b], t, p, y, out[0], out[1], out[2], out[3]),
                        kelmora_mass_transfer(NULL, 2, bad[b], p, out[0], out[1]),
                        kelmora_viscosity(NULL, 2, bad[b], t, y, out[0], out[1], out[2])};
        for (int f = 0; f < 7; ++f)
            if (codes[f] != KELMORA_ERROR_COUNT) fail("a bad count is refused", "", (int)bad[b], f, codes[f], 0);
    }
    /* Each call has a valid count and lacks one required array, an input in some and the main
       result in others. */
    int codes[8] = {kelmora_molecular_weight(NULL, 2, 2, NULL, out[0]),
                    kelmora_heat_of_adsorption(NULL, 2, NULL),
                    kelmora_enthalpy(NULL, 2, 2, t, y, NULL, out[1]),
                    kelmora_heat_capacity(NULL, 2, 1, NULL, y, out[0], out[1]),
                    kelmora_loading(NULL, 2, 2, t, NULL, y, out[0], out[1], out[2], out[3]),
                    kelmora_loading(NULL, 2, 2, t, p, y, NULL, out[1], out[2], out[3]),
                    kelmora_mass_transfer(NULL, 1, 2, NULL, out[0], out[1]),
                    kelmora_viscosity(NULL, 2, 2, t, NULL, out[0], out[1], out[2])};
    for (int f = 0; f < 8; ++f)
        if (codes[f] != KELMORA_ERROR_NULL) fail("a missing array is refused", "", 0, f, codes[f], 0);
    /* n = 0: valid, even without arrays, and writes nothing. */
    if (kelmora_loading(NULL, 0, 2, NULL, NULL, NULL, NULL, out[1], out[2], out[3]) != KELMORA_OK ||
        kelmora_viscosity(NULL, 0, 1, t, y, out[0], out[1], out[2]) != KELMORA_OK)
        fail("an empty call is valid", "", 0, 0, 0, 0);
    /* Compares raw bits because the sentinel is itself a NaN: same() would accept any NaN written
       over it. The reported index is a * 8 + b, so 10 means out[1][2]. */
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 8; ++b)
            if (bits(out[a][b]) != bits(sentinel)) fail("nothing written on a refused or empty call", "", 0, a * 8 + b, out[a][b], sentinel);
}

int main(void) {
    static const int modes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    static const char *const names[4] = {"to nearest", "downward", "upward", "toward zero"};
    make_states();
    for (int m = 0; m < 4; ++m)
        for (int64_t count = 1; count <= 2; ++count) {
            fesetround(modes[m]);
            compare_mode(names[m], count);
            /* Back to nearest before the next pass, and so that the refusal checks and the summary
               run in the default mode. */
            fesetround(FE_TONEAREST);
        }
    check_refusals();
    printf("kelmora_array %s: %d states, 4 modes, counts 1 and 2: %d differences or failures\n",
           kelmora_version(), kStates, failures);
    /* The count itself is not returned, since an exit status may keep only its low 8 bits and 256
       failures would then read as 0. */
    return failures == 0 ? 0 : 1;
}
