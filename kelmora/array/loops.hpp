// The loops of kelmora_loading and kelmora_viscosity, written once over a
// lane vocabulary L (kelmora/math/isa/README.md) and instantiated by each
// level's object (loops_baseline.cpp, loops_avx2_fma.cpp): every function
// here is a template over L, so that what an object emits names its own
// level's lane types.
//
// One block loop serves both: the states in blocks of kBlock<L>; for each
// block the 1/T of its states (one division per L::kCount states, each
// rounded once), the arguments of the exponentials, one call of the
// exponentials over all of them, then each state finished. Where the job
// asks for it (kInterleave), one loop finishes a block and starts the next
// (its divisions beside the finished states' products and sums, and one
// loop's branches for both).
//
// Each lane does the scalar arithmetic's operations (props/isotherm.hpp,
// props/viscosity.hpp, and the derivatives' formulas below) in their order,
// so every level gives the entry points' bits. With two components a state
// takes two adjacent lanes (component 1, then 2); with one, one lane. The
// last states of the array, fewer than a register's, are finished as a full
// register whose missing states repeat the last one (so that they raise no
// exception flag the last state does not raise), into storage of the loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelmora/math/isa/entries.hpp"
#include "levels.hpp"

namespace kelmora::array::detail {

// States per block: a block's 1/T, arguments and results stay in the first
// cache level. Four lanes finish a block's arguments in less time than two,
// and the call's own cost then weighs more: for the loading 64 states were
// about 7 % faster than 16, 32 to 256 did not differ; for the viscosity 16
// and 256 were 2 to 3 % slower.
template <class L>
inline constexpr std::size_t kBlock = L::kCount <= 2 ? 16 : 64;

template <class L>
inline constexpr std::size_t kStates = L::kCount;  // states per step of the loop

// The block loop. Job: kInterleave, start(k, inv) (the arguments of the
// kStates states from k of the block, from their 1/T in one register),
// exponentials(states) (over the arguments of the block's first `states`
// states), finish(first, k, inv) and finish_last(first, k, m, inv) (the states from
// k of the block from `first`, a step's worth or the last m - k of them).
template <class L, class Job>
void run_blocks(std::size_t n, const double* T, Job& job) {
    using V = typename L::V;
    constexpr std::size_t S = kStates<L>, B = kBlock<L>;
    const V one = L::broadcast(1.0);
    // Two blocks' 1/T: the one being finished, the next one being started
    // (a register more at the end, for the repeated states).
    double inv[2][B + S];
    const auto start = [&](const double* t, std::size_t k, double* r) {
        const V q = one / L::load(t);
        L::store(r + k, q);
        job.start(k, q);
    };
    // The states from k to m of a block, fewer than S: their T and copies
    // of the last.
    const auto start_last = [&](const double* t, std::size_t k, std::size_t m, double* r) {
        if (k == m) return;
        double padded[S];
        for (std::size_t j = 0; j < S; ++j) padded[j] = t[k + j < m ? k + j : m - 1];
        start(padded, k, r);
    };
    const auto block_size = [&](std::size_t first) { return n - first < B ? n - first : B; };
    const auto steps = [](std::size_t m) { return (m + S - 1) / S * S; };  // m and the repeated states

    std::size_t first = 0, m = block_size(0), k;
    int at = 0;
    for (k = 0; k + S <= m; k += S) start(T + k, k, inv[at]);
    start_last(T, k, m, inv[at]);
    while (m > 0) {
        const std::size_t next = first + m, m_next = block_size(next);
        const double* r_in = inv[at];
        double* r_out = inv[at ^ 1];
        job.exponentials(steps(m));
        for (k = 0; Job::kInterleave && k + S <= m && k + S <= m_next; k += S) {
            job.finish(first, k, r_in);
            start(T + next + k, k, r_out);
        }
        const std::size_t both = k;
        for (; k + S <= m; k += S) job.finish(first, k, r_in);
        if (k < m) job.finish_last(first, k, m, r_in);
        for (k = both; k + S <= m_next; k += S) start(T + next + k, k, r_out);
        start_last(T + next, k, m_next, r_out);
        first = next;
        m = m_next;
        at ^= 1;
    }
}

// The last states of an array, m - k of them, finished as one step: their
// inputs and those of copies of the last into storage of the loop, the
// step done there, then the real states' outputs copied out. `width` is
// the values per state of each input and output.
template <class L>
struct LastStates {
    static constexpr std::size_t S = kStates<L>;
    std::size_t count;
    // dst[j] = src[j] for the count states' values, then the last state's
    // values again for the rest of the step.
    void gather(double* dst, const double* src, std::size_t width) const {
        for (std::size_t s = 0; s < S; ++s)
            for (std::size_t w = 0; w < width; ++w) dst[s * width + w] = src[(s < count ? s : count - 1) * width + w];
    }
    void scatter(double* dst, const double* src, std::size_t width) const {
        if (dst == nullptr) return;
        for (std::size_t j = 0; j < count * width; ++j) dst[j] = src[j];
    }
    // The same for `columns` columns of n values (the column layout, from
    // the step's first state on) and steps of S values a column.
    void gather_columns(double* dst, const double* src, std::size_t columns, std::size_t n) const {
        for (std::size_t c = 0; c < columns; ++c)
            for (std::size_t s = 0; s < S; ++s) dst[c * S + s] = src[c * n + (s < count ? s : count - 1)];
    }
    void scatter_columns(double* dst, const double* src, std::size_t columns, std::size_t n) const {
        if (dst == nullptr) return;
        for (std::size_t c = 0; c < columns; ++c)
            for (std::size_t s = 0; s < count; ++s) dst[c * n + s] = src[c * S + s];
    }
};

// The exponents of both jobs, x(j) = f(j) (1/T - o(j)), one or two
// components: with two, a register holds half as many states, each state's
// pair side by side, so f and o alternate by component and 1/T is spread to
// both lanes of its state. The offset is subtracted first, as the entry
// points do.
template <class L, int C>
struct Exponents {
    using V = typename L::V;
    static V per_component(const double* v) {
        if constexpr (C == 2) return L::pairs_of(v[0], v[1]);
        else return L::broadcast(v[0]);
    }
    static void store(double* x, std::size_t k, V inv, V f, V o) {
        if constexpr (C == 2) {
            L::store(x + 2 * k, f * (L::spread_low(inv) - o));
            L::store(x + 2 * k + L::kCount, f * (L::spread_high(inv) - o));
        } else {
            L::store(x + k, f * (inv - o));
        }
    }
};

// ---------------------------------------------------------------- loading
//
//   q(j) = ISOA(j) h(j) / E,  h(j) = e(j) P y(j),  E = 1 + sum_k ISOB(k) h(k),
//   e(j) = exp(r(j) (1/T - 1/TREF)),  r(j) = ISOHEAT(j) / RGAS
//
// and the derivatives, from the same terms as the values (error bounds in
// docs/model.md, "Derivatives"):
//   dq(j)/dP    = ISOA(j) e(j) y(j) / E^2
//   dq(j)/dT    = -q(j) (r(j) + sum_k ISOB(k) h(k) (r(j) - r(k))) / (E T^2)
//   dq(j)/dy(j) = ISOA(j) e(j) P (1 + sum_{k != j} ISOB(k) h(k)) / E^2
//   dq(j)/dy(k) = -q(j) ISOB(k) e(k) P / E                     (k != j)
// Every sum has terms of one sign for non-negative P and y, but for the one
// in dq/dT, whose terms are kept apart so that their cancellation (when
// hydrogen's factor r is the smaller) is one rounded sum of exact-sign terms.
template <class L, int Components>
struct LoadingJob {
    using V = typename L::V;
    static constexpr std::size_t C = Components, S = kStates<L>;
    // The next block started after this one is finished: over 10^6 states
    // the loading was 5 % slower with the two interleaved.
    static constexpr bool kInterleave = false;
    // A step's states in registers of L::kCount / C states each.
    static constexpr std::size_t kPerRegister = L::kCount / C, kRegisters = S / kPerRegister;

    const double *P, *y;
    LoadingOutputs out;
    ArrayKernel exp;
    bool any_derivative;
    V ratio, a, b, reference, zero, one;
    double x[C * (kBlock<L> + S)], e[C * (kBlock<L> + S)];

    LoadingJob(const double* P_, const double* y_, const LoadingOutputs& out_, const LoadingCoefficients& c,
               ArrayKernel exp_)
        : P(P_), y(y_), out(out_), exp(exp_), any_derivative(out_.dT || out_.dP || out_.dy),
          ratio(per_component(c.ratio)), a(per_component(c.a)), b(per_component(c.b)),
          reference(L::broadcast(c.reciprocal_reference)), zero(L::broadcast(0.0)), one(L::broadcast(1.0)) {}

    static V per_component(const double* v) { return Exponents<L, C>::per_component(v); }

    // x(j) = r(j) (1/T - 1/TREF).
    void start(std::size_t k, V inv) { Exponents<L, C>::store(x, k, inv, ratio, reference); }

    void exponentials(std::size_t states) { exp(x, e, C * states); }

    // One register's states: their factors e, pressures p (one per state),
    // mole fractions and 1/T; their outputs into o from state i on.
    void finish_register(const double* ep, const double* pp, const double* yp, const double* ip,
                         const LoadingOutputs& o, std::size_t i) const {
        // The job's values as locals: the stores below may alias the job
        // (its address has gone to the exponentials), so members would be
        // read again after each of them.
        const V a = this->a, b = this->b, ratio = this->ratio, zero = this->zero, one = this->one;
        const bool any_derivative = this->any_derivative;
        const V ev = L::load(ep), yv = L::load(yp);
        V pv, inv;
        if constexpr (C == 2) {
            pv = L::spread(pp);
            inv = L::spread(ip);
        } else {
            pv = L::load(pp);
            inv = L::load(ip);
        }
        // h(j) = (e(j) P) y(j), num(j) = h(j) ISOA(j); D from 0.0 in
        // component order (0.0 + x is not x for x = -0 rounding downward),
        // in the first lane of each state, then 1 + D in all of its lanes.
        const V h = (ev * pv) * yv;
        const V num = h * a, hB = h * b;
        V E;
        if constexpr (C == 2) E = one + L::first_of_pairs((zero + hB) + L::swap_pairs(hB));
        else E = one + (zero + hB);
        const V q = num / E;
        L::store(o.q + C * i, q);
        if (!any_derivative) return;
        const V w = one / E;
        if (o.dP) L::store(o.dP + C * i, (((ev * yv) * a) * w) * w);
        if (o.dT) {
            V g = ratio;
            if constexpr (C == 2) g = ratio + L::swap_pairs(hB) * (ratio - L::swap_pairs(ratio));
            L::store(o.dT + C * i, -((((q * g) * w) * inv) * inv));
        }
        if (o.dy) {
            const V f = ev * pv;
            if constexpr (C == 2) {
                const V diagonal = (((f * a) * (one + L::swap_pairs(hB))) * w) * w;
                const V across = -((q * L::swap_pairs(b * f)) * w);
                L::store_cross(o.dy + C * C * i, diagonal, across);
            } else {
                L::store(o.dy + C * C * i, (((f * a) * one) * w) * w);
            }
        }
    }

    // The step's states from k of the block, their inputs at (pp, yp) as
    // the arrays hold them from the first of them on, their outputs into o
    // from state i on.
    void finish_step(std::size_t k, const double* pp, const double* yp, const double* inv, const LoadingOutputs& o,
                     std::size_t i) const {
        for (std::size_t g = 0; g < kRegisters; ++g) {
            const std::size_t s = g * kPerRegister;  // the register's first state in the step
            finish_register(e + C * (k + s), pp + s, yp + C * s, inv + k + s, o, i + s);
        }
    }

    void finish(std::size_t first, std::size_t k, const double* inv) const {
        const std::size_t i = first + k;
        finish_step(k, P + i, y + C * i, inv, out, i);
    }

    void finish_last(std::size_t first, std::size_t k, std::size_t m, const double* inv) const {
        const std::size_t i = first + k;
        const LastStates<L> last{m - k};
        double pp[S], yp[C * S], q[C * S], dT[C * S], dP[C * S], dy[C * C * S];
        last.gather(pp, P + i, 1);
        last.gather(yp, y + C * i, C);
        finish_step(k, pp, yp, inv, {q, out.dT ? dT : nullptr, out.dP ? dP : nullptr, out.dy ? dy : nullptr}, 0);
        const auto at = [&](double* p, std::size_t width) { return p ? p + i * width : p; };
        last.scatter(at(out.q, C), q, C);
        last.scatter(at(out.dT, C), dT, C);
        last.scatter(at(out.dP, C), dP, C);
        last.scatter(at(out.dy, C * C), dy, C * C);
    }
};

template <class L>
void loadings(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
              const LoadingOutputs& out, const LoadingCoefficients& c, ArrayKernel exp) {
    if (count == 1) {
        LoadingJob<L, 1> job(P, y, out, c, exp);
        run_blocks<L>(n, T, job);
    } else {
        LoadingJob<L, 2> job(P, y, out, c, exp);
        run_blocks<L>(n, T, job);
    }
}

// ---------------------------------------------------------------- viscosity
//
//   mu = KILO sum_i v(i) y(i),  v(i) = 10^(VISA(i) (1/T - 1/VISB(i)))
//   dmu/dT    = -KILO ln10 (sum_i VISA(i) v(i) y(i)) / T^2
//   dmu/dy(k) = KILO v(k)
template <class L, int Components>
struct ViscosityJob {
    using V = typename L::V;
    static constexpr std::size_t C = Components, S = kStates<L>;
    // The next block's divisions beside this one's products and sums.
    static constexpr bool kInterleave = true;

    const double* y;
    ViscosityOutputs out;
    ArrayKernel exp10;
    V a, reciprocal_b, kilo, ln10, zero;
    double x[C * (kBlock<L> + S)], v[C * (kBlock<L> + S)];

    ViscosityJob(const double* y_, const ViscosityOutputs& out_, const ViscosityCoefficients& c, ArrayKernel exp10_)
        : y(y_), out(out_), exp10(exp10_), a(per_component(c.a)), reciprocal_b(per_component(c.reciprocal_b)),
          kilo(L::broadcast(c.kilo)), ln10(L::broadcast(c.ln10)), zero(L::broadcast(0.0)) {}

    static V per_component(const double* p) { return Exponents<L, C>::per_component(p); }

    // x(j) = VISA(j) (1/T - 1/VISB(j)).
    void start(std::size_t k, V inv) { Exponents<L, C>::store(x, k, inv, a, reciprocal_b); }

    void exponentials(std::size_t states) { exp10(x, v, C * states); }

    // The step's states from k of the block: their values v, mole fractions
    // yp and 1/T, into mu, dT (one per state) and dy (C per state).
    void finish_step(std::size_t k, const double* yp, const double* inv, double* mu, double* dT, double* dy) const {
        if constexpr (C == 2) {
            // Two registers of L::kCount / 2 states each; the states' sums in
            // the lanes of one, in state order.
            const V v1 = L::load(v + 2 * k), v2 = L::load(v + 2 * k + L::kCount);
            const V y1 = L::load(yp), y2 = L::load(yp + L::kCount);
            // mu = (sum_j v(j) y(j)) KILO, the sum from 0.0 in component order
            L::store(mu, L::sum_pairs(v1 * y1, v2 * y2) * kilo);
            if (dT) {
                // -((((sum_j (VISA(j) v(j)) y(j)) KILO) ln10) / T) / T
                const V s = L::sum_pairs((a * v1) * y1, (a * v2) * y2);
                const V r = L::load(inv + k);
                L::store(dT, -((((s * kilo) * ln10) * r) * r));
            }
            if (dy) {
                L::store(dy, v1 * kilo);
                L::store(dy + L::kCount, v2 * kilo);
            }
        } else {
            const V v1 = L::load(v + k), y1 = L::load(yp);
            L::store(mu, (zero + v1 * y1) * kilo);
            if (dT) {
                const V s = zero + (a * v1) * y1;
                const V r = L::load(inv + k);
                L::store(dT, -((((s * kilo) * ln10) * r) * r));
            }
            if (dy) L::store(dy, v1 * kilo);
        }
    }

    void finish(std::size_t first, std::size_t k, const double* inv) const {
        const std::size_t i = first + k;
        finish_step(k, y + C * i, inv, out.mu + i, out.dT ? out.dT + i : nullptr, out.dy ? out.dy + C * i : nullptr);
    }

    void finish_last(std::size_t first, std::size_t k, std::size_t m, const double* inv) const {
        const std::size_t i = first + k;
        const LastStates<L> last{m - k};
        double yp[C * S], mu[S], dT[S], dy[C * S];
        last.gather(yp, y + C * i, C);
        finish_step(k, yp, inv, mu, out.dT ? dT : nullptr, out.dy ? dy : nullptr);
        last.scatter(out.mu + i, mu, 1);
        last.scatter(out.dT ? out.dT + i : nullptr, dT, 1);
        last.scatter(out.dy ? out.dy + C * i : nullptr, dy, C);
    }
};

template <class L>
void viscosities(std::size_t n, std::int64_t count, const double* T, const double* y, const ViscosityOutputs& out,
                 const ViscosityCoefficients& c, ArrayKernel exp10) {
    if (count == 1) {
        ViscosityJob<L, 1> job(y, out, c, exp10);
        run_blocks<L>(n, T, job);
    } else {
        ViscosityJob<L, 2> job(y, out, c, exp10);
        run_blocks<L>(n, T, job);
    }
}

// ---------------------------------------------------------------- columns
//
// The same loops over the column layout of n states: component j of state i
// at y[j*n + i], and the outputs alike (dq_j/dy_k at dy[(k*C + j)*n + i]),
// the values per state (P, mu, dmu/dT) as in the row layout. A register
// holds kStates<L> states of one component, so no lane looks at another;
// each component's exponent arguments and results of a block are a run of
// kBlock<L> places of their own, so that e(j) of a step's states loads as
// one register beside y(j) of the same states. Lane by lane the operations
// are those of the row loops above, in their order, component sums from 0.0
// in component order. The arrays are read and written in 16-byte halves
// (load_halves, store_halves): MATLAB's and Octave's arrays each start 16
// bytes past a 32-byte boundary, where every other 32-byte access crosses a
// cache line. Registers still take the states from the array's first on, so
// that a state meets the same path (and a NaN result keeps its bits)
// wherever the arrays lie; starting the loops at an aligned state instead
// was as fast, but moved the array's first and last states onto the path of
// a partial register as the addresses changed. Over 10^6 states of the
// loading after an output made as Octave makes it, 0.98 to 1.07 of the row
// form's time, 1.06 to 1.11 with 32-byte accesses.
template <class L, int Components>
struct ColumnRuns {
    using V = typename L::V;
    static constexpr std::size_t C = Components, S = kStates<L>, B = kBlock<L>;
    ArrayKernel kernel;
    double x[C * B], e[C * B];

    explicit ColumnRuns(ArrayKernel k) : kernel(k) {}

    // x(j) = f(j) (1/T - o(j)) of the step's states from k of the block.
    void store(std::size_t k, V inv, const V* f, const V* o) {
        for (std::size_t j = 0; j < C; ++j) L::store(x + j * B + k, f[j] * (inv - o[j]));
    }
    // A whole block's runs in one call; a shorter (the array's last) one
    // run by run, so that no place is evaluated that start did not fill.
    void exponentials(std::size_t states) {
        if (states == B || C == 1) {
            kernel(x, e, C == 1 ? states : C * B);
        } else {
            for (std::size_t j = 0; j < C; ++j) kernel(x + j * B, e + j * B, states);
        }
    }
    V result(std::size_t j, std::size_t k) const { return L::load(e + j * B + k); }
};

template <class L, int Components>
struct LoadingColumnsJob : ColumnRuns<L, Components> {
    using V = typename L::V;
    using Runs = ColumnRuns<L, Components>;
    static constexpr std::size_t C = Components, S = kStates<L>;
    static constexpr bool kInterleave = false;

    std::size_t n;
    const double *P, *y;
    LoadingOutputs out;
    bool any_derivative;
    V ratio[C], a[C], b[C], reference[C], zero, one;

    LoadingColumnsJob(std::size_t n_, const double* P_, const double* y_, const LoadingOutputs& out_,
                      const LoadingCoefficients& c, ArrayKernel exp)
        : Runs(exp), n(n_), P(P_), y(y_), out(out_), any_derivative(out_.dT || out_.dP || out_.dy),
          zero(L::broadcast(0.0)), one(L::broadcast(1.0)) {
        for (std::size_t j = 0; j < C; ++j) {
            ratio[j] = L::broadcast(c.ratio[j]);
            a[j] = L::broadcast(c.a[j]);
            b[j] = L::broadcast(c.b[j]);
            reference[j] = L::broadcast(c.reciprocal_reference);
        }
    }

    // x(j) = r(j) (1/T - 1/TREF).
    void start(std::size_t k, V inv) { Runs::store(k, inv, ratio, reference); }

    // The step's states from k of the block: their pressures pp, mole
    // fractions yp (component j's at yp + j*ys) and 1/T; their outputs into
    // o from state i on, component j's column os values after j-1's.
    void finish_step(std::size_t k, const double* pp, const double* yp, std::size_t ys, const double* ip,
                     const LoadingOutputs& o, std::size_t os, std::size_t i) const {
        // Locals, as in the row loops: the stores may alias the job.
        V ev[C], yv[C], h[C], hB[C], q[C], ratio_[C], a_[C], b_[C];
        const V zero_ = zero, one_ = one, pv = L::load_halves(pp), inv = L::load_halves(ip);
        const bool derivatives = any_derivative;
        V d = zero_;
        for (std::size_t j = 0; j < C; ++j) {
            ratio_[j] = ratio[j];
            a_[j] = a[j];
            b_[j] = b[j];
            ev[j] = Runs::result(j, k);
            yv[j] = L::load_halves(yp + j * ys);
            h[j] = (ev[j] * pv) * yv[j];
            hB[j] = h[j] * b_[j];
            d = d + hB[j];
        }
        const V E = one_ + d;
        for (std::size_t j = 0; j < C; ++j) {
            q[j] = (h[j] * a_[j]) / E;
            L::store_halves(o.q + j * os + i, q[j]);
        }
        if (!derivatives) return;
        const V w = one_ / E;
        for (std::size_t j = 0; j < C; ++j) {
            if (o.dP) L::store_halves(o.dP + j * os + i, (((ev[j] * yv[j]) * a_[j]) * w) * w);
            if (o.dT) {
                V g = ratio_[j];
                for (std::size_t l = 0; l < C; ++l)
                    if (l != j) g = g + hB[l] * (ratio_[j] - ratio_[l]);
                L::store_halves(o.dT + j * os + i, -((((q[j] * g) * w) * inv) * inv));
            }
            if (o.dy) {
                const V f = ev[j] * pv;
                V others = one_;
                for (std::size_t l = 0; l < C; ++l)
                    if (l != j) others = others + hB[l];
                for (std::size_t l = 0; l < C; ++l) {
                    const V dq = l == j ? (((f * a_[j]) * others) * w) * w : -((q[j] * (b_[l] * (ev[l] * pv))) * w);
                    L::store_halves(o.dy + (l * C + j) * os + i, dq);
                }
            }
        }
    }

    void finish(std::size_t first, std::size_t k, const double* inv) const {
        const std::size_t i = first + k;
        finish_step(k, P + i, y + i, n, inv + k, out, n, i);
    }

    void finish_last(std::size_t first, std::size_t k, std::size_t m, const double* inv) const {
        const std::size_t i = first + k;
        const LastStates<L> last{m - k};
        double pp[S], yp[C * S], q[C * S], dT[C * S], dP[C * S], dy[C * C * S];
        last.gather_columns(pp, P + i, 1, n);
        last.gather_columns(yp, y + i, C, n);
        finish_step(k, pp, yp, S, inv + k, {q, out.dT ? dT : nullptr, out.dP ? dP : nullptr, out.dy ? dy : nullptr},
                    S, 0);
        const auto at = [&](double* p) { return p ? p + i : p; };
        last.scatter_columns(at(out.q), q, C, n);
        last.scatter_columns(at(out.dT), dT, C, n);
        last.scatter_columns(at(out.dP), dP, C, n);
        last.scatter_columns(at(out.dy), dy, C * C, n);
    }
};

template <class L>
void loadings_columns(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                      const LoadingOutputs& out, const LoadingCoefficients& c, ArrayKernel exp) {
    if (count == 1) {
        LoadingColumnsJob<L, 1> job(n, P, y, out, c, exp);
        run_blocks<L>(n, T, job);
    } else {
        LoadingColumnsJob<L, 2> job(n, P, y, out, c, exp);
        run_blocks<L>(n, T, job);
    }
}

template <class L, int Components>
struct ViscosityColumnsJob : ColumnRuns<L, Components> {
    using V = typename L::V;
    using Runs = ColumnRuns<L, Components>;
    static constexpr std::size_t C = Components, S = kStates<L>;
    static constexpr bool kInterleave = true;

    std::size_t n;
    const double* y;
    ViscosityOutputs out;
    V a[C], reciprocal_b[C], kilo, ln10, zero;

    ViscosityColumnsJob(std::size_t n_, const double* y_, const ViscosityOutputs& out_,
                        const ViscosityCoefficients& c, ArrayKernel exp10)
        : Runs(exp10), n(n_), y(y_), out(out_), kilo(L::broadcast(c.kilo)), ln10(L::broadcast(c.ln10)),
          zero(L::broadcast(0.0)) {
        for (std::size_t j = 0; j < C; ++j) {
            a[j] = L::broadcast(c.a[j]);
            reciprocal_b[j] = L::broadcast(c.reciprocal_b[j]);
        }
    }

    // x(j) = VISA(j) (1/T - 1/VISB(j)).
    void start(std::size_t k, V inv) { Runs::store(k, inv, a, reciprocal_b); }

    // The step's states from k of the block: mole fractions yp (component
    // j's at yp + j*ys) and 1/T, into mu and dT (one per state) and dy
    // (component j's column os values after j-1's).
    void finish_step(std::size_t k, const double* yp, std::size_t ys, const double* ip, double* mu, double* dT,
                     double* dy, std::size_t os) const {
        V v[C], yv[C], sum = zero;
        for (std::size_t j = 0; j < C; ++j) {
            v[j] = Runs::result(j, k);
            yv[j] = L::load_halves(yp + j * ys);
            sum = sum + v[j] * yv[j];
        }
        // mu = (sum_j v(j) y(j)) KILO, the sum from 0.0 in component order
        L::store_halves(mu, sum * kilo);
        if (dT) {
            // -((((sum_j (VISA(j) v(j)) y(j)) KILO) ln10) / T) / T
            V s = zero;
            for (std::size_t j = 0; j < C; ++j) s = s + (a[j] * v[j]) * yv[j];
            const V r = L::load_halves(ip);
            L::store_halves(dT, -((((s * kilo) * ln10) * r) * r));
        }
        if (dy)
            for (std::size_t j = 0; j < C; ++j) L::store_halves(dy + j * os, v[j] * kilo);
    }

    void finish(std::size_t first, std::size_t k, const double* inv) const {
        const std::size_t i = first + k;
        finish_step(k, y + i, n, inv + k, out.mu + i, out.dT ? out.dT + i : nullptr, out.dy ? out.dy + i : nullptr,
                    n);
    }

    void finish_last(std::size_t first, std::size_t k, std::size_t m, const double* inv) const {
        const std::size_t i = first + k;
        const LastStates<L> last{m - k};
        double yp[C * S], mu[S], dT[S], dy[C * S];
        last.gather_columns(yp, y + i, C, n);
        finish_step(k, yp, S, inv + k, mu, out.dT ? dT : nullptr, out.dy ? dy : nullptr, S);
        last.scatter_columns(out.mu + i, mu, 1, n);
        last.scatter_columns(out.dT ? out.dT + i : nullptr, dT, 1, n);
        last.scatter_columns(out.dy ? out.dy + i : nullptr, dy, C, n);
    }
};

template <class L>
void viscosities_columns(std::size_t n, std::int64_t count, const double* T, const double* y,
                         const ViscosityOutputs& out, const ViscosityCoefficients& c, ArrayKernel exp10) {
    if (count == 1) {
        ViscosityColumnsJob<L, 1> job(n, y, out, c, exp10);
        run_blocks<L>(n, T, job);
    } else {
        ViscosityColumnsJob<L, 2> job(n, y, out, c, exp10);
        run_blocks<L>(n, T, job);
    }
}

// The loops of a level, instantiated for its lane vocabulary `Lanes` (one
// line in the level's object, inside namespace kelmora::array::detail).
#define KELMORA_ARRAY_LOOPS_FOR(Lanes)                                                                         \
    template void loadings<Lanes>(std::size_t, std::int64_t, const double*, const double*, const double*,     \
                                  const LoadingOutputs&, const LoadingCoefficients&, ArrayKernel);            \
    template void viscosities<Lanes>(std::size_t, std::int64_t, const double*, const double*,                 \
                                     const ViscosityOutputs&, const ViscosityCoefficients&, ArrayKernel);      \
    template void loadings_columns<Lanes>(std::size_t, std::int64_t, const double*, const double*,            \
                                          const double*, const LoadingOutputs&, const LoadingCoefficients&,    \
                                          ArrayKernel);                                                        \
    template void viscosities_columns<Lanes>(std::size_t, std::int64_t, const double*, const double*,         \
                                             const ViscosityOutputs&, const ViscosityCoefficients&,            \
                                             ArrayKernel);

}  // namespace kelmora::array::detail
