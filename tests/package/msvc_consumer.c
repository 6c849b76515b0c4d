/* A Windows program linked the way an MSVC project links kelmora: compiled
 * for the MSVC ABI against <kelmora.h>, linked by an MSVC-compatible linker
 * with kelmora.lib and nothing else (no C runtime), so that its import
 * directory names kelmora.dll and the eight entry points. Run beside the
 * DLL, it calls every entry point through the packed convention and exits 0
 * when the mean molecular weight of the 75/25 mixture is the expected
 * double and when each routine wrote what it writes, and nothing else. */
#include <kelmora.h>

/* The C runtime defines this when a program uses floating point. */
int _fltused = 0;

static uint64_t bits(double x) {
    union { double d; uint64_t u; } v;
    v.d = x;
    return v.u;
}

enum { kSentinel = 6 };  /* ROUT positions after the first two stay untouched */

int mainCRTStartup(void) {
    static kelmora_entry_fn *const entries[8] = {
        QUORAX_PUAVMOLW, QUORAX_PUGDH,   QUORAX_PUGENTHM, QUORAX_PUGHCAPMCV,
        QUORAX_PUGISOPP, QUORAX_PUGMTC,  QUORAX_PUGVISC,  QUORAX_PUMOLWTS};
    /* Doubles each entry point writes at the default state, count 2. */
    static const int written[8] = {1, 2, 1, 1, 2, 2, 1, 0};
    /* T, P, y1, y2; real inputs 4 to 6 are positions only. */
    const double rin[4] = {300.0, 5.0, 0.75, 0.25};
    const int64_t iin[4] = {2, 2, 2, 2};
    const int64_t rinpos[6] = {1, 2, 3, 1, 1, 1};
    const int64_t rinpos_avmolw[1] = {3};
    const int64_t routpos[1] = {1};
    const double sentinel = -1234.5;
    for (int e = 0; e < 8; ++e) {
        double rout[kSentinel];
        for (int i = 0; i < kSentinel; ++i) rout[i] = sentinel;
        entries[e](rin, iin, rout, 0, e == 0 ? rinpos_avmolw : rinpos, routpos, 0);
        for (int i = 0; i < kSentinel; ++i) {
            const int expect_written = i < written[e];
            if ((bits(rout[i]) != bits(sentinel)) != expect_written) return 10 + e;
        }
        if (e == 0 && bits(rout[0]) != bits(8.503250122070312)) return 2;
    }
    return 0;
}
