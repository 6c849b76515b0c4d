// The mass-transfer coefficient's arithmetic, shared by PUGMTC and the loops
// over many states.
#pragma once

#include "components.hpp"

namespace kelmora::props::mass_transfer {

using Count = std::int64_t;

// Divide by the pressure first, then scale; P = 0 gives a signed infinity.
inline double coefficient(Count i, double p) { return (data::MTCK[i] / p) * data::MTCFAC; }

}  // namespace kelmora::props::mass_transfer
