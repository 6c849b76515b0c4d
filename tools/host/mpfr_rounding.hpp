// MPFR's rounding direction for each of the four modes of float_control.hpp,
// for the programs that compute the correctly rounded value in the mode the
// kernel runs under.
#pragma once

#include <mpfr.h>

#include "float_control.hpp"

namespace kelmora::host {

inline mpfr_rnd_t mpfr_rounding(int fe) {
    switch (fe) {
    case FE_UPWARD: return MPFR_RNDU;
    case FE_DOWNWARD: return MPFR_RNDD;
    case FE_TOWARDZERO: return MPFR_RNDZ;
    default: return MPFR_RNDN;
    }
}
inline mpfr_rnd_t mpfr_rounding(const RoundingMode& m) { return mpfr_rounding(m.fe); }

}  // namespace kelmora::host
