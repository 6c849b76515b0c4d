// The eight entry points with what each writes, for suites that go over all
// of them: the reference evaluation of the same state, and the state laid
// out in packed arrays.
#pragma once

#include <kelmora.h>

#include <cstdint>
#include <vector>

#include "reference.hpp"

namespace kelmora::test {

struct EntryPoint {
    const char* name;
    kelmora_entry_fn* fn;
    std::vector<double> (*expected)(const reference::State&);
    bool composition_first = false;  // its first real input is the composition
};

inline const EntryPoint kEntryPoints[] = {
    {"QUORAX_PUAVMOLW", QUORAX_PUAVMOLW, reference::mean_molecular_weight, true},
    {"QUORAX_PUGDH", QUORAX_PUGDH,
     [](const reference::State& s) { return reference::heats_of_adsorption(s.count); }},
    {"QUORAX_PUGENTHM", QUORAX_PUGENTHM, reference::enthalpy},
    {"QUORAX_PUGHCAPMCV", QUORAX_PUGHCAPMCV, reference::heat_capacity},
    {"QUORAX_PUGISOPP", QUORAX_PUGISOPP, reference::loadings},
    {"QUORAX_PUGMTC", QUORAX_PUGMTC, reference::mass_transfer},
    {"QUORAX_PUGVISC", QUORAX_PUGVISC, reference::viscosity},
    {"QUORAX_PUMOLWTS", QUORAX_PUMOLWTS, [](const reference::State&) { return std::vector<double>{}; }},
};

// One state in packed form: RIN = (P, y1, y2, T) so that no input sits at
// the position its number suggests; the output at ROUT(3).
struct Packed {
    double rin[4];
    std::int64_t iin[4];
    std::int64_t rinpos[6] = {4, 1, 2, 1, 1, 1};
    std::int64_t rinpos_composition_first[1] = {2};
    std::int64_t routpos = 3;

    explicit Packed(const reference::State& s)
        : rin{s.P, s.y[0], s.y[1], s.T}, iin{s.count, s.count, s.count, s.count} {}

    // Calls the entry point `e`, through `fn` when given (an address the
    // loader resolved) and otherwise through the linked name.
    void call(const EntryPoint& e, double* rout, kelmora_entry_fn* fn = nullptr) const {
        const std::int64_t* positions = e.composition_first ? rinpos_composition_first : rinpos;
        (fn ? fn : e.fn)(rin, iin, rout, nullptr, positions, &routpos, nullptr);
    }
};

}  // namespace kelmora::test
