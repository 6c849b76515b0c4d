// The caller's floating-point settings that kelmora runs under, as the
// tests, the audits and the benchmarks set them: the four IEEE-754 rounding
// modes, in one order with one name each, and flush-to-zero.
//
// Flush-to-zero is a property of the target's floating-point unit. On x86-64
// it is two bits of MXCSR: FZ (results below the normal range become zero)
// and DAZ (subnormal operands are read as zero). On AArch64 it is one bit of
// FPCR, FZ, which does both (with FPCR.AH clear, as Linux starts every
// thread; see docs/numerics.md for where the two differ). Code that sets it goes
// through flush_to_zero_on() / restore_flush_to_zero() and tests
// KELMORA_HAVE_FLUSH_TO_ZERO, so that another target adds its own control
// here (behind the same functions) and every caller follows.
#pragma once

#include <cfenv>
#include <cstddef>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#define KELMORA_HAVE_FLUSH_TO_ZERO 1
#elif defined(__aarch64__)
#define KELMORA_HAVE_FLUSH_TO_ZERO 1
#else
#define KELMORA_HAVE_FLUSH_TO_ZERO 0
#endif

namespace kelmora::host {

struct RoundingMode {
    const char* name;
    int fe;  // the <cfenv> macro
};

// In this order in every table, report and fixture column.
inline constexpr RoundingMode kRoundingModes[4] = {
    {"nearest", FE_TONEAREST}, {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}, {"toward-zero", FE_TOWARDZERO}};
inline constexpr std::size_t kRoundingModeCount = sizeof kRoundingModes / sizeof kRoundingModes[0];

// The position of a <cfenv> mode in kRoundingModes (0 for a value that is
// none of the four).
inline std::size_t rounding_mode_index(int fe) {
    for (std::size_t i = 0; i < kRoundingModeCount; ++i)
        if (kRoundingModes[i].fe == fe) return i;
    return 0;
}
inline const char* rounding_mode_name(int fe) { return kRoundingModes[rounding_mode_index(fe)].name; }

#if defined(__SSE__)

inline constexpr unsigned kMxcsrFlushToZero = 1u << 15;      // FZ
inline constexpr unsigned kMxcsrDenormalsAreZero = 1u << 6;  // DAZ
inline constexpr unsigned kMxcsrExceptionFlags = 0x3fu;      // IE DE ZE OE UE PE: results, not settings
static_assert((kMxcsrFlushToZero | kMxcsrDenormalsAreZero) == 0x8040u);

// The control half of the floating-point state (the raised-exception flags
// left out): the SSE unit's MXCSR and, where a caller might still use it,
// the x87 control word. Two equal values mean the same settings.
struct FloatControl {
    unsigned mxcsr;
    std::uint16_t x87;
    bool operator==(const FloatControl& o) const { return mxcsr == o.mxcsr && x87 == o.x87; }
};

inline FloatControl float_control() {
    FloatControl c;
    c.mxcsr = _mm_getcsr() & ~kMxcsrExceptionFlags;
    __asm__ volatile("fnstcw %0" : "=m"(c.x87));
    return c;
}

// What flush_to_zero_on() found, for restore_flush_to_zero().
struct FlushToZeroSetting {
    unsigned bits;
};

// Sets flush-to-zero and denormals-are-zero in the calling thread and
// returns what was set before.
inline FlushToZeroSetting flush_to_zero_on() {
    const unsigned csr = _mm_getcsr();
    _mm_setcsr(csr | kMxcsrFlushToZero | kMxcsrDenormalsAreZero);
    return {csr & (kMxcsrFlushToZero | kMxcsrDenormalsAreZero)};
}

// Puts back what flush_to_zero_on() found, leaving every other setting and
// the exception flags raised since as they are.
inline void restore_flush_to_zero(FlushToZeroSetting before) {
    _mm_setcsr((_mm_getcsr() & ~(kMxcsrFlushToZero | kMxcsrDenormalsAreZero)) | before.bits);
}

#elif defined(__aarch64__)

inline constexpr std::uint64_t kFpcrFlushToZero = std::uint64_t(1) << 24;  // FZ
// (FPSR, not FPCR, holds the raised-exception flags: FPCR is settings only.)

inline std::uint64_t fpcr() {
    std::uint64_t v;
    __asm__ volatile("mrs %0, fpcr" : "=r"(v));
    return v;
}
inline void set_fpcr(std::uint64_t v) { __asm__ volatile("msr fpcr, %0" : : "r"(v)); }

// The control state: FPCR (rounding mode, flush-to-zero, default NaN,
// exception trap enables, and the alternative-behaviour bits AH and FIZ
// where the core has them).
struct FloatControl {
    std::uint64_t fpcr;
    bool operator==(const FloatControl& o) const { return fpcr == o.fpcr; }
};

inline FloatControl float_control() { return {fpcr()}; }

struct FlushToZeroSetting {
    std::uint64_t bits;
};

// Sets FPCR.FZ in the calling thread and returns what was set before.
inline FlushToZeroSetting flush_to_zero_on() {
    const std::uint64_t v = fpcr();
    set_fpcr(v | kFpcrFlushToZero);
    return {v & kFpcrFlushToZero};
}

inline void restore_flush_to_zero(FlushToZeroSetting before) {
    set_fpcr((fpcr() & ~kFpcrFlushToZero) | before.bits);
}

#endif  // x86, AArch64

}  // namespace kelmora::host
