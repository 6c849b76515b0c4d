// The x87 control word of the calling thread (precision and rounding of the
// x87 unit, which the library never uses): read, set, and taken from the
// environment variable KELMORA_X87_CONTROL where it is set.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace kelmora::test {

#if defined(__x86_64__) || defined(__i386__)
inline std::uint16_t x87_control() {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
inline void set_x87_control(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
#else
inline std::uint16_t x87_control() { return 0; }
inline void set_x87_control(std::uint16_t) {}
#endif

// The control word the environment asks for, or 0 when none is asked.
inline std::uint16_t x87_control_from_environment() {
    const char* v = std::getenv("KELMORA_X87_CONTROL");
    return v ? static_cast<std::uint16_t>(std::strtoul(v, nullptr, 16)) : 0;
}

inline void apply_x87_control_from_environment() {
    if (const std::uint16_t cw = x87_control_from_environment()) set_x87_control(cw);
}

}  // namespace kelmora::test
