// The loops of any count (generic.hpp): the same operations, in the same
// order, as the loops of one and two components and as the entry points.
#include "generic.hpp"

#include "../math/isa/baseline.hpp"
#include "../props/isotherm.hpp"
#include "../props/viscosity.hpp"
#include "loading_state.hpp"
#include "loops.hpp"
#include "viscosity_state.hpp"

namespace kelmora::array::detail {

namespace {

using data::kMaxComponents;
using Count = std::int64_t;
using L = math::isa::baseline::Lanes2;
constexpr std::size_t S = kStates<L>, kSlots = kMaxComponents * (kBlock<L> + S);

// The arguments' array is filled for the block's states of `count` values
// before the exponentials read it; GCC cannot follow the runtime count and
// would warn.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// What both jobs share: the count, the arguments and results of a block's
// exponentials, and the step's states finished one by one (finish_state(i,
// k, inv): state i, the block's k-th).
template <class Job>
struct AnyCount {
    static constexpr bool kInterleave = false;
    const data::DataSet& ds;
    Count count;
    std::size_t c;
    ArrayKernel kernel;
    double x[kSlots], e[kSlots];

    AnyCount(const data::DataSet& ds_, Count count_, ArrayKernel kernel_)
        : ds(ds_), count(count_), c(static_cast<std::size_t>(count_)), kernel(kernel_) {}

    void exponentials(std::size_t states) { kernel(x, e, c * states); }
    void finish(std::size_t first, std::size_t k, const double* inv) {
        for (std::size_t s = 0; s < S; ++s) static_cast<Job*>(this)->finish_state(first + k + s, k + s, inv);
    }
    void finish_last(std::size_t first, std::size_t k, std::size_t m, const double* inv) {
        for (; k < m; ++k) static_cast<Job*>(this)->finish_state(first + k, k, inv);
    }
};

// A state's values in the column layout of n states (value r of state i at
// a[r*n + i]) to and from `per` adjacent values; a null array is skipped.
void from_columns(double* to, const double* a, std::size_t per, std::size_t n, std::size_t i) {
    for (std::size_t r = 0; r < per; ++r) to[r] = a[r * n + i];
}
void to_columns(double* a, const double* from, std::size_t per, std::size_t n, std::size_t i) {
    if (a)
        for (std::size_t r = 0; r < per; ++r) a[r * n + i] = from[r];
}

struct LoadingAny : AnyCount<LoadingAny> {
    const double *P, *y;
    LoadingOutputs out;
    const ParameterOutputs* par;
    bool any_derivative;
    std::size_t columns;  // n for the column layout, 0 for the row layout
    // The quotients ISOHEAT/RGAS, rounded in the caller's mode as the entry
    // point rounds them.
    double ratio[kMaxComponents];

    LoadingAny(const data::DataSet& ds_, Count count_, const double* P_, const double* y_, const LoadingOutputs& out_,
               ArrayKernel exp, const ParameterOutputs* par_, std::size_t columns_ = 0)
        : AnyCount(ds_, count_, exp), P(P_), y(y_), out(out_), par(par_),
          any_derivative(out_.dT || out_.dP || out_.dy), columns(columns_) {
        for (Count j = 0; j < count; ++j) ratio[j] = props::isotherm::heat_ratio(ds, j);
    }

    void start(std::size_t k, L::V inv) {
        namespace iso = props::isotherm;
        double r[S];
        L::store(r, inv);
        for (std::size_t s = 0; s < S; ++s) {
            const double off = iso::offset(ds, r[s]);
            for (Count j = 0; j < count; ++j) x[(k + s) * c + std::size_t(j)] = iso::exponent(ratio[j], off);
        }
    }

    // State i (the block's k-th) from its mole fractions yi, into o at
    // place `at` of the row layout.
    void finish_at(std::size_t i, std::size_t k, const double* inv, const double* yi, const LoadingOutputs& o,
                   std::size_t at) {
        namespace iso = props::isotherm;
        const double* ek = e + k * c;
        const iso::Terms t = iso::terms(ds, ek, P[i], yi, count);
        double* q = o.q + at * c;
        for (Count j = 0; j < count; ++j) q[j] = iso::loading(t, j);
        if (any_derivative) loading_state::derivatives(ds, t, ek, q, P[i], yi, inv[k], ratio, at, count, o);
        if (par) loading_state::parameter_derivatives(ds, t, q, inv[k], at, count, *par);
    }

    void finish_state(std::size_t i, std::size_t k, const double* inv) {
        if (columns == 0) return finish_at(i, k, inv, y + i * c, out, i);
        // The column layout: the state's values through the row layout of
        // one state (dq_j/dy_k from place j*c + k to column k*c + j).
        constexpr std::size_t C = kMaxComponents;
        double yi[C], q[C], dT[C], dP[C], dy[C * C], dy_columns[C * C];
        from_columns(yi, y, c, columns, i);
        finish_at(i, k, inv, yi, {q, out.dT ? dT : nullptr, out.dP ? dP : nullptr, out.dy ? dy : nullptr}, 0);
        to_columns(out.q, q, c, columns, i);
        to_columns(out.dT, dT, c, columns, i);
        to_columns(out.dP, dP, c, columns, i);
        if (out.dy) {
            for (std::size_t j = 0; j < c; ++j)
                for (std::size_t l = 0; l < c; ++l) dy_columns[l * c + j] = dy[j * c + l];
            to_columns(out.dy, dy_columns, c * c, columns, i);
        }
    }
};

struct ViscosityAny : AnyCount<ViscosityAny> {
    const double* y;
    ViscosityOutputs out;
    std::size_t columns;  // n for the column layout, 0 for the row layout
    double rb[kMaxComponents];

    ViscosityAny(const data::DataSet& ds_, Count count_, const double* y_, const ViscosityOutputs& out_,
                 ArrayKernel exp10, std::size_t columns_ = 0)
        : AnyCount(ds_, count_, exp10), y(y_), out(out_), columns(columns_) {
        for (Count j = 0; j < count; ++j) rb[j] = props::viscosity::reciprocal_b(ds, j);
    }

    void start(std::size_t k, L::V inv) {
        double r[S];
        L::store(r, inv);
        for (std::size_t s = 0; s < S; ++s)
            for (Count j = 0; j < count; ++j)
                x[(k + s) * c + std::size_t(j)] = props::viscosity::exponent(ds, j, r[s], rb[j]);
    }

    void finish_state(std::size_t i, std::size_t k, const double* inv) {
        if (columns == 0)
            return viscosity_state::finish_count(ds, e + k * c, y + i * c, inv[k], i, out.mu, out.dT, out.dy, count);
        double yi[kMaxComponents], dy[kMaxComponents];
        from_columns(yi, y, c, columns, i);
        viscosity_state::finish_count(ds, e + k * c, yi, inv[k], 0, out.mu + i, out.dT ? out.dT + i : nullptr,
                                      out.dy ? dy : nullptr, count);
        to_columns(out.dy, dy, c, columns, i);
    }
};

}  // namespace

void loadings_any_count(const data::DataSet& ds, std::size_t n, Count count, const double* T, const double* P,
                        const double* y, const LoadingOutputs& out, ArrayKernel exp, const ParameterOutputs* par) {
    LoadingAny job(ds, count, P, y, out, exp, par);
    run_blocks<L>(n, T, job);
}

void viscosities_any_count(const data::DataSet& ds, std::size_t n, Count count, const double* T, const double* y,
                           const ViscosityOutputs& out, ArrayKernel exp10) {
    ViscosityAny job(ds, count, y, out, exp10);
    run_blocks<L>(n, T, job);
}

void loadings_any_count_columns(const data::DataSet& ds, std::size_t n, Count count, const double* T,
                                const double* P, const double* y, const LoadingOutputs& out, ArrayKernel exp) {
    LoadingAny job(ds, count, P, y, out, exp, nullptr, n);
    run_blocks<L>(n, T, job);
}

void viscosities_any_count_columns(const data::DataSet& ds, std::size_t n, Count count, const double* T,
                                   const double* y, const ViscosityOutputs& out, ArrayKernel exp10) {
    ViscosityAny job(ds, count, y, out, exp10, n);
    run_blocks<L>(n, T, job);
}

void loadings_for_count(const Level& loops, ArrayKernel exp, bool columns, const data::DataSet& ds, std::size_t n,
                        Count count, const double* T, const double* P, const double* y, const LoadingOutputs& out) {
    if (count > 2 && columns)
        loadings_any_count_columns(ds, n, count, T, P, y, out, exp);
    else if (count > 2)
        loadings_any_count(ds, n, count, T, P, y, out, exp);
    else
        (columns ? loops.loadings_columns : loops.loadings)(n, count, T, P, y, out, loading_coefficients(ds, count),
                                                            exp);
}

void viscosities_for_count(const Level& loops, ArrayKernel exp10, bool columns, const data::DataSet& ds,
                           std::size_t n, Count count, const double* T, const double* y, const ViscosityOutputs& out) {
    if (count > 2)
        (columns ? viscosities_any_count_columns : viscosities_any_count)(ds, n, count, T, y, out, exp10);
    else
        (columns ? loops.viscosities_columns : loops.viscosities)(n, count, T, y, out,
                                                                  viscosity_coefficients(ds, count), exp10);
}

}  // namespace kelmora::array::detail
