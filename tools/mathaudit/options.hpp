// The command lines of the audit programs: a usage error is one line on
// stderr, "PROGRAM: what is wrong", and exit status 2.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelmora::audit {

[[noreturn]] inline void usage_error(const char* program, const std::string& msg) {
    std::fprintf(stderr, "%s: %s\n", program, msg.c_str());
    std::exit(2);
}

// The value of option `opt`: a whole number from min to max, written plainly
// or as a mantissa and a power of ten such as 1e9.
inline std::uint64_t parse_count(const char* program, const char* opt, const char* text, std::uint64_t min,
                                 std::uint64_t max) {
    if (text == nullptr) usage_error(program, std::string(opt) + ": missing value");
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(v >= static_cast<double>(min)) ||
        !(v <= static_cast<double>(max)) || v != std::floor(v))
        usage_error(program, std::string(opt) + ": expected an integer from " + std::to_string(min) + " to " +
                                 std::to_string(max) + ", got '" + text + "'");
    return static_cast<std::uint64_t>(v);
}

}  // namespace kelmora::audit
