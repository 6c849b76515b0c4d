// The derivative columns of `sweep --derivatives`: the array library
// (kelmora_array), loaded by path like the host library, evaluates the
// analytic derivatives at each state of the sweep.
#pragma once

#include <kelmora_array.h>

#include <string>
#include <vector>

#include "entries.hpp"
#include "loader.hpp"

namespace kelmora::probe {

// The array library's functions the sweep calls, resolved by name.
struct ArrayFunctions {
    decltype(&kelmora_enthalpy) enthalpy;
    decltype(&kelmora_heat_capacity) heat_capacity;
    decltype(&kelmora_loading) loading;
    decltype(&kelmora_mass_transfer) mass_transfer;
    decltype(&kelmora_viscosity) viscosity;
    decltype(&kelmora_error_message) error_message;
};

// The array library of the build whose host library was loaded from
// `host_library`: the file of the array library's run-time name in the
// same folder (never a bare name for the loader to search for).
std::string array_library_beside(const std::string& host_library);

// Every function of the table, by name; a missing one is an error naming
// the library.
ArrayFunctions resolve_array(const host::Library& lib, const std::string& path);

// The derivative columns for a component count (1 or 2), in the order in
// which derivatives_at gives their values.
std::vector<std::string> derivative_columns(std::int64_t count);

// The unit of a derivative column, as shown ("unit not stated" where the
// model states none for the loading, the mass-transfer coefficient or P).
std::string derivative_unit(const std::string& column);

// The derivatives at state s, one per column; a refused call is an error
// with the library's message.
std::vector<double> derivatives_at(const ArrayFunctions& f, const State& s);

}  // namespace kelmora::probe
