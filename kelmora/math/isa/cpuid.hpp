// What the processor and the operating system offer, asked of CPUID and
// XGETBV (x86-64 only): for cpu.cpp, which asks once per process.
#pragma once

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace kelmora::math::isa::cpuid {

// Whether the processor has AVX2 and FMA and the operating system saves
// the 256-bit registers on a context switch.
inline bool avx2_fma_supported() {
#if defined(__x86_64__)
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const unsigned fma = 1u << 12, osxsave = 1u << 27, avx = 1u << 28;
    if ((c & (fma | osxsave | avx)) != (fma | osxsave | avx)) return false;
    // The operating system saves the SSE and the upper AVX halves of the
    // registers (XCR0 bits 1 and 2).
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    if ((lo & 6u) != 6u) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 5)) != 0;  // AVX2
#else
    return false;
#endif
}

}  // namespace kelmora::math::isa::cpuid
