// A packed call laid out the way a host lays it out: the real inputs at
// scattered positions of a larger RIN pool, the output at a position inside a
// ROUT pool filled with a sentinel, so that a read of the wrong input or a
// write to the wrong place shows.
#pragma once

#include <kelmora.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bits.hpp"

namespace kelmora::test {

// Calls `fn` with ROUT = rout, refilled with the sentinel first, and returns
// the `written` doubles from ROUT(outpos) on, checking that every other
// element of ROUT kept its sentinel.
inline std::vector<double> call_checked(kelmora_entry_fn* fn, const double* rin, const std::int64_t* iin,
                                        const std::int64_t* rinpos, std::int64_t outpos, std::vector<double>& rout,
                                        std::size_t written, void* aux4 = nullptr, void* aux7 = nullptr) {
    rout.assign(rout.size(), kSentinel);
    fn(rin, iin, rout.data(), aux4, rinpos, &outpos, aux7);
    const auto first = static_cast<std::size_t>(outpos - 1);
    for (std::size_t i = 0; i < rout.size(); ++i) {
        if (i >= first && i < first + written) continue;
        EXPECT_EQ(bits_of(rout[i]), bits_of(kSentinel)) << "ROUT(" << i + 1 << ") was written";
    }
    return {rout.begin() + static_cast<std::ptrdiff_t>(first),
            rout.begin() + static_cast<std::ptrdiff_t>(first + written)};
}

struct HostCall {
    // Positions (1-based) of the six real inputs: T, P, composition, and
    // three inputs that only contribute addresses.
    std::vector<std::int64_t> rinpos{3, 9, 5, 12, 14, 16};
    std::vector<std::int64_t> iin{2, 2, 2, 2};
    std::int64_t outpos = 4;
    std::vector<double> rin = std::vector<double>(20, -1.0e300);
    std::vector<double> rout = std::vector<double>(12, kSentinel);

    HostCall& state(double T, double P, std::vector<double> y) {
        rin[static_cast<std::size_t>(rinpos[0] - 1)] = T;
        rin[static_cast<std::size_t>(rinpos[1] - 1)] = P;
        for (std::size_t i = 0; i < y.size(); ++i)
            rin[static_cast<std::size_t>(rinpos[2] - 1) + i] = y[i];
        return *this;
    }
    HostCall& count(std::int64_t n) {
        iin.assign(4, n);
        return *this;
    }

    // Calls `fn` with RINPOS and ROUTPOS as set here and returns the `written` doubles from ROUT(outpos) on,
    // checking that every other element of ROUT kept its sentinel.
    std::vector<double> run(kelmora_entry_fn* fn, std::size_t written, void* aux4 = nullptr,
                            void* aux7 = nullptr) {
        // The mean molecular weight takes the composition as its first real
        // input: a host points RINPOS(1) at it.
        const std::int64_t* positions = fn == QUORAX_PUAVMOLW ? &rinpos[2] : rinpos.data();
        return call_checked(fn, rin.data(), iin.data(), positions, outpos, rout, written, aux4, aux7);
    }
};

}  // namespace kelmora::test
