// The mass-transfer coefficient's arithmetic, shared by PUGMTC and the loops
// over many states.
#pragma once

#include "components.hpp"

namespace kelmora::props::mass_transfer {

using Count = std::int64_t;

// Divide by the pressure first, then scale; P = 0 gives a signed infinity.
inline double coefficient(const data::DataSet& ds, Count i, double p) { return (ds.MTCK[i] / p) * ds.MTCFAC; }

}  // namespace kelmora::props::mass_transfer
