// Distance between two doubles in units in the last place, counted along
// the ordered line of representable values (+0 and -0 are one point). Two
// NaNs are at distance zero, since a host cannot tell NaN payloads apart; a
// NaN against a number is as far as it gets.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kelmora::host {

inline std::uint64_t ulp_distance(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : UINT64_MAX;
    constexpr std::uint64_t sign = 1ull << 63;
    auto key = [](double x) {
        std::uint64_t u;
        std::memcpy(&u, &x, sizeof u);
        return (u & sign) ? sign - (u & ~sign) : sign + u;
    };
    const std::uint64_t ka = key(a), kb = key(b);
    return ka > kb ? ka - kb : kb - ka;
}

}  // namespace kelmora::host
