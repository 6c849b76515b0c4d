// The eight exported entry points. Each turns the host's seven addresses into
// the argument list of one property routine and hands over to it; the
// adapters read only ROUTPOS(1) and the RINPOS elements they need, and never
// touch RIN, IIN, ROUT, AUX4 or AUX7 themselves.
#include <kelmora.h>

#include "../props/routines.hpp"
#include "packed.hpp"

using kelmora::packed::integer;
using kelmora::packed::output;
using kelmora::packed::RealInputs;
namespace props = kelmora::props;

namespace {

// The routines with a scalar result that take (T, P, y, n, out, AUX7).
using StateRoutine = void (*)(const double*, const double*, const double*, const int64_t*, double*,
                              void*);

template <StateRoutine routine>
inline void with_state(const double* RIN, const int64_t* IIN, double* ROUT, const int64_t* RINPOS,
                       const int64_t* ROUTPOS, void* AUX7) {
    double* out = output(ROUT, ROUTPOS);
    const RealInputs<3> R(RIN, RINPOS);
    routine(R(1), R(2), R(3), integer(IIN, 1), out, AUX7);
}

}  // namespace

// Each entry point is flattened: where its routine is in the same translation
// unit (the library's build), the routine is compiled into it, so a call costs
// the routine's arithmetic and the adapter's few loads, not a second call
// with thirteen addresses on the stack. Compiled alone, it calls the routine.
extern "C" {

[[gnu::flatten]] void QUORAX_PUAVMOLW(const double* RIN, const int64_t* IIN, double* ROUT, void*,
                     const int64_t* RINPOS, const int64_t* ROUTPOS, void* AUX7) {
    double* out = output(ROUT, ROUTPOS);
    const RealInputs<1> R(RIN, RINPOS);
    props::PUAVMOLW(R(1), integer(IIN, 1), out, AUX7);
}

[[gnu::flatten]] void QUORAX_PUGDH(const double* RIN, const int64_t* IIN, double* ROUT, void* AUX4,
                  const int64_t* RINPOS, const int64_t* ROUTPOS, void* AUX7) {
    double* out = output(ROUT, ROUTPOS);
    const RealInputs<6> R(RIN, RINPOS);
    props::PUGDH(R(1), R(2), R(3), integer(IIN, 1), R(4), integer(IIN, 2), R(5), integer(IIN, 3),
                 integer(IIN, 4), R(6), out, AUX4, AUX7);
}

[[gnu::flatten]] void QUORAX_PUGENTHM(const double* RIN, const int64_t* IIN, double* ROUT, void*,
                     const int64_t* RINPOS, const int64_t* ROUTPOS, void* AUX7) {
    with_state<props::PUGENTHM>(RIN, IIN, ROUT, RINPOS, ROUTPOS, AUX7);
}

[[gnu::flatten]] void QUORAX_PUGHCAPMCV(const double* RIN, const int64_t* IIN, double* ROUT, void*,
                       const int64_t* RINPOS, const int64_t* ROUTPOS, void* AUX7) {
    with_state<props::PUGHCAPMCV>(RIN, IIN, ROUT, RINPOS, ROUTPOS, AUX7);
}

[[gnu::flatten]] void QUORAX_PUGISOPP(const double* RIN, const int64_t* IIN, double* ROUT, void* AUX4,
                     const int64_t* RINPOS, const int64_t* ROUTPOS, void* AUX7) {
    double* out = output(ROUT, ROUTPOS);
    const RealInputs<5> R(RIN, RINPOS);
    props::PUGISOPP(R(1), R(2), R(3), integer(IIN, 1), R(4), integer(IIN, 2), integer(IIN, 3), R(5),
                    out, AUX4, AUX7);
}

[[gnu::flatten]] void QUORAX_PUGMTC(const double* RIN, const int64_t* IIN, double* ROUT, void* AUX4,
                   const int64_t* RINPOS, const int64_t* ROUTPOS, void* AUX7) {
    double* out = output(ROUT, ROUTPOS);
    const RealInputs<6> R(RIN, RINPOS);
    props::PUGMTC(R(1), R(2), R(3), integer(IIN, 1), R(4), R(5), R(6), out, AUX4, AUX7);
}

[[gnu::flatten]] void QUORAX_PUGVISC(const double* RIN, const int64_t* IIN, double* ROUT, void*,
                    const int64_t* RINPOS, const int64_t* ROUTPOS, void* AUX7) {
    with_state<props::PUGVISC>(RIN, IIN, ROUT, RINPOS, ROUTPOS, AUX7);
}

[[gnu::flatten]] void QUORAX_PUMOLWTS(const double*, const int64_t*, double* ROUT, void* AUX4, const int64_t*,
                     const int64_t* ROUTPOS, void* AUX7) {
    props::PUMOLWTS(output(ROUT, ROUTPOS), AUX4, AUX7);
}

}  // extern "C"
