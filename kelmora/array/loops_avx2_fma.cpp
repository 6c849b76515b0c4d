// The loops at the AVX2-with-FMA level (levels.hpp): loops.hpp over the four
// lanes of kelmora/math/isa/avx2_fma.hpp, compiled for that set. The loops'
// own arithmetic is never fused (the library's -ffp-contract=off, and
// loops.hpp uses no fused operation of the vocabulary;
// kelmora-test-array-no-fma checks the object); the exponentials they call
// are math's, in another object.
#include "kelmora/math/isa/avx2_fma.hpp"
#include "loops.hpp"

namespace kelmora::array::detail {

KELMORA_ARRAY_LOOPS_FOR(math::isa::avx2_fma::Lanes4)

}  // namespace kelmora::array::detail
