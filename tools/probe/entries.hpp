// The probe's names for the host-side table of entry points, the state and
// the packed call (tools/host/entry_table.hpp).
#pragma once

#include "entry_table.hpp"

namespace kelmora::probe {

using host::EntryPoint;
using host::evaluate;
using host::kEntryCount;
using host::kEntryPoints;
using host::kMaxOutputs;
using host::Output;
using host::Outputs;
using host::outputs_for;
using host::State;
using host::unwritten;

}  // namespace kelmora::probe
