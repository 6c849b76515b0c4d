// Accessors of the packed-argument convention. The host passes pools of
// doubles and integers and 1-based positions into them; these turn a
// position into an address. They read no pool element: forming an address
// is pure arithmetic, done on integers so that a position the routine never
// dereferences may lie anywhere.
#pragma once

#include <cstdint>

namespace kelmora::packed {

using Position = std::int64_t;

// Address of element `pos` (1-based) of `pool`.
template <class T>
inline T* element(T* pool, Position pos) {
    const auto base = reinterpret_cast<std::uintptr_t>(pool);
    const auto offset = (static_cast<std::uintptr_t>(pos) - 1u) * sizeof(T);
    return reinterpret_cast<T*>(base + offset);
}

// Rk, the address of real input k at position RINPOS(k) of RIN, for the
// m real inputs of an entry point: reads RINPOS(1) to RINPOS(m).
template <int m>
struct RealInputs {
    const double* r[m];
    RealInputs(const double* RIN, const Position* RINPOS) {
        for (int k = 0; k < m; ++k) r[k] = element(RIN, RINPOS[k]);
    }
    const double* operator()(int k) const { return r[k - 1]; }
};

// Nk: the address of IIN(k).
inline const std::int64_t* integer(const std::int64_t* IIN, int k) { return element(IIN, k); }

// OUT: the address of the first output, at position ROUTPOS(1) of ROUT.
inline double* output(double* ROUT, const Position* ROUTPOS) { return element(ROUT, ROUTPOS[0]); }

}  // namespace kelmora::packed
