// The choice of the array functions' loops (paths.hpp).
#include "paths.hpp"

#include <atomic>

#include "../math/array.hpp"

namespace kelmora::array::detail {

// Asked of the processor on the first call: every thread that asks stores
// the same answer, so a plain atomic without ordering suffices.
bool four_lanes_usable() {
    enum : int { kUnasked = 0, kTwoLanes, kFourLanes };
    static std::atomic<int> chosen{kUnasked};
    int p = chosen.load(std::memory_order_relaxed);
    if (p == kUnasked) {
        p = math::detail::avx2_fma_usable() ? kFourLanes : kTwoLanes;
        chosen.store(p, std::memory_order_relaxed);
    }
    return p == kFourLanes;
}

}  // namespace kelmora::array::detail
