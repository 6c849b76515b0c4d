// The control half of the calling thread's floating-point state: the SSE
// unit's MXCSR settings (rounding, masks, flush-to-zero, denormals-are-zero)
// and the x87 control word. The status flags (raised exceptions) are
// results, not settings, and are left out.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace kelmora::test {

struct Control {
    unsigned mxcsr;
    std::uint16_t x87;
    bool operator==(const Control& o) const { return mxcsr == o.mxcsr && x87 == o.x87; }
};

inline Control control() {
    Control c;
    c.mxcsr = _mm_getcsr() & ~0x3fu;
    __asm__ volatile("fnstcw %0" : "=m"(c.x87));
    return c;
}

}  // namespace kelmora::test
