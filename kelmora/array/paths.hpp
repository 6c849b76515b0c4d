// Which loops the array functions run. Every function has its two-lane
// loops (SSE2 on x86-64, the baseline on every other target); the loading of
// two components has, on x86-64, four-lane loops besides (AVX2, two states to
// a register), which run where math's four-lane exponentials run: the same
// check of the processor and the operating system, asked once per process.
// Each lane of either does the scalar arithmetic's operations in its order,
// so both give the same bits; the tests run each by name.
#pragma once

#include "../math/array.hpp"

namespace kelmora::array::detail {

// Whether the four-lane loops may run here (false where they are not built):
// where math's array forms take four lanes.
inline bool four_lanes_usable() { return math::detail::four_lanes_chosen(); }

}  // namespace kelmora::array::detail
