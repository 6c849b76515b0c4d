// The loops at the baseline level (levels.hpp): loops.hpp over the two
// lanes of kelmora/math/isa/baseline.hpp, for every processor.
#include "kelmora/math/isa/baseline.hpp"
#include "loops.hpp"

namespace kelmora::array::detail {

KELMORA_ARRAY_LOOPS_FOR(math::isa::baseline::Lanes2)

}  // namespace kelmora::array::detail
