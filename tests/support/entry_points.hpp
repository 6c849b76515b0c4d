// The eight entry points of the host-side table, each with its linked name
// and the reference evaluation of what it writes, for suites that go over
// all of them; and the state laid out in packed arrays.
#pragma once

#include <kelmora.h>

#include <vector>

#include "entry_table.hpp"
#include "reference.hpp"

namespace kelmora::test {

struct EntryPoint : host::EntryPoint {
    kelmora_entry_fn* fn;  // the linked name
    std::vector<double> (*expected)(const reference::State&);
};

inline constexpr EntryPoint kEntryPoints[] = {
    {host::entry_point("QUORAX_PUAVMOLW"), QUORAX_PUAVMOLW, reference::mean_molecular_weight},
    {host::entry_point("QUORAX_PUGDH"), QUORAX_PUGDH,
     [](const reference::State& s) { return reference::heats_of_adsorption(s.count); }},
    {host::entry_point("QUORAX_PUGENTHM"), QUORAX_PUGENTHM, reference::enthalpy},
    {host::entry_point("QUORAX_PUGHCAPMCV"), QUORAX_PUGHCAPMCV, reference::heat_capacity},
    {host::entry_point("QUORAX_PUGISOPP"), QUORAX_PUGISOPP, reference::loadings},
    {host::entry_point("QUORAX_PUGMTC"), QUORAX_PUGMTC, reference::mass_transfer},
    {host::entry_point("QUORAX_PUGVISC"), QUORAX_PUGVISC, reference::viscosity},
    {host::entry_point("QUORAX_PUMOLWTS"), QUORAX_PUMOLWTS,
     [](const reference::State&) { return std::vector<double>{}; }},
};
constexpr bool in_table_order() {
    for (std::size_t i = 0; i < std::size(kEntryPoints); ++i)
        if (kEntryPoints[i].ordinal != host::kEntryPoints[i].ordinal) return false;
    return std::size(kEntryPoints) == host::kEntryCount;
}
static_assert(in_table_order(), "every entry point of the table, in its order");

// One state in the host-side packed form, called through the linked name
// or through an address the loader resolved.
struct Packed : host::Packed {
    using host::Packed::Packed;
    void call(const EntryPoint& e, double* rout, kelmora_entry_fn* fn = nullptr) const {
        host::Packed::call(fn ? fn : e.fn, e, rout);
    }
};

}  // namespace kelmora::test
