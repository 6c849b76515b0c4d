// libFuzzer target: arbitrary bytes become a packed call of one entry point,
// with positions inside arrays allocated to the exact size a host must
// provide, any 64-bit component count and inputs of any bit pattern. Every
// output place is guarded: the call must write exactly the places the
// routine may write, with exactly the values of the plain evaluation in
// tests/support/reference.hpp (NaN equal to NaN), leave every input as it
// was, and read nothing outside the arrays (AddressSanitizer).
//
// Input layout (missing bytes read as zero):
//   [0]      entry point (mod 8)          [1] RIN size - 6 (mod 59)
//   [2]      ROUT size - 2 (mod 31)       [3..8] RINPOS(1..6) selectors
//   [9]      ROUTPOS(1) selector          [10] count: 0 mod 4 = raw, else an edge value
//   [11..18] raw count                    [19..50] T, P, y1, y2 (raw doubles)
//   [51..66] AUX4, AUX7 (raw addresses, never dereferenced)
#include <kelmora.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "support/entry_points.hpp"
#include "support/reference.hpp"

namespace kt = kelmora::test;
namespace ref = kelmora::reference;

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : (at++, 0); }
    std::uint64_t word() {
        std::uint64_t w = 0;
        for (int i = 0; i < 8; ++i) w |= std::uint64_t(byte()) << (8 * i);
        return w;
    }
    double real() {
        const std::uint64_t w = word();
        double x;
        std::memcpy(&x, &w, sizeof x);
        return x;
    }
};

std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }

[[noreturn]] void fail(const char* entry, const char* what, std::size_t index, double got, double want) {
    std::fprintf(stderr, "%s: %s at %zu: got %a, expected %a\n", entry, what, index, got, want);
    std::abort();
}

// Which real input is the composition (1-based; 0 where none is read).
int composition_input(const kt::EntryPoint& e) { return e.composition_first ? 1 : e.real_inputs > 0 ? 3 : 0; }

constexpr std::int64_t kEdgeCounts[] = {0, -1, 1, 2, 3, std::int64_t{1} << 40,
                                        std::numeric_limits<std::int64_t>::max(),
                                        std::numeric_limits<std::int64_t>::min(), -(std::int64_t{1} << 40)};

// Exactly-sized heap copies, so that any read past them is caught.
template <class T>
std::unique_ptr<T[]> exact(const std::vector<T>& v) {
    if (v.empty()) return nullptr;
    std::unique_ptr<T[]> p(new T[v.size()]);
    std::memcpy(p.get(), v.data(), v.size() * sizeof(T));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    const std::size_t e = in.byte() % 8;
    const kt::EntryPoint& entry = kt::kEntryPoints[e];
    const int composition = composition_input(entry);
    const std::size_t n_rin = 6 + in.byte() % 59;
    const std::size_t n_rout = 2 + in.byte() % 31;
    std::uint8_t selectors[6];
    for (auto& s : selectors) s = in.byte();
    const std::uint8_t out_selector = in.byte();
    const std::uint8_t count_mode = in.byte();
    const std::uint64_t raw_count = in.word();
    const std::int64_t count = count_mode % 4 == 0 ? std::int64_t(raw_count)
                                                   : kEdgeCounts[(count_mode / 4) % std::size(kEdgeCounts)];
    const double values[4] = {in.real(), in.real(), in.real(), in.real()};  // T, P, y1, y2
    void* aux4 = reinterpret_cast<void*>(std::uintptr_t(in.word()));
    void* aux7 = reinterpret_cast<void*>(std::uintptr_t(in.word()));

    // Positions: a scalar anywhere in RIN, the composition where as many
    // mole fractions fit as the count makes a routine read (one for a single
    // component: then it may be the last double of RIN).
    const std::size_t fractions = count == 2 ? 2 : 1;
    std::vector<std::int64_t> rinpos;
    for (int k = 1; k <= entry.real_inputs; ++k) {
        const std::size_t room = k == composition ? n_rin - fractions + 1 : n_rin;
        rinpos.push_back(std::int64_t(selectors[k - 1] % room) + 1);
    }
    // RIN: a background pattern, then T, P and the composition at their places
    // (later ones win where positions coincide, as they would for a host).
    std::vector<double> rin(n_rin);
    for (std::size_t i = 0; i < n_rin; ++i) rin[i] = -1.0 - double(i);
    auto place = [&](int k, std::size_t offset, double v) {
        if (k > entry.real_inputs) return;
        const std::size_t i = std::size_t(rinpos[k - 1] - 1) + offset;
        if (i < n_rin) rin[i] = v;
    };
    if (composition == 1) {
        place(1, 0, values[2]);
        place(1, 1, values[3]);
    } else {
        place(1, 0, values[0]);
        place(2, 0, values[1]);
        place(3, 0, values[2]);
        place(3, 1, values[3]);
    }
    ref::State s;
    if (entry.real_inputs > 0) {
        const auto at = [&](int k) { return std::size_t(rinpos[k - 1] - 1); };
        const std::size_t y = at(composition);
        s.y[0] = rin[y];
        s.y[1] = y + 1 < n_rin ? rin[y + 1] : std::numeric_limits<double>::quiet_NaN();
        if (composition != 1) {
            s.T = rin[at(1)];
            s.P = rin[at(2)];
        }
    }
    std::vector<std::int64_t> iin(std::size_t(entry.integers), count);
    s.count = count;

    const auto want = entry.expected(s);
    const std::int64_t outpos = std::int64_t(out_selector % (n_rout - 1)) + 1;
    std::vector<double> guard(n_rout);
    for (std::size_t i = 0; i < n_rout; ++i) {
        const std::uint64_t g = 0x7ff4c0de00000000ull | i;
        std::memcpy(&guard[i], &g, sizeof g);
    }

    auto rin_p = exact(rin);
    auto iin_p = exact(iin);
    auto rinpos_p = exact(rinpos);
    auto rout_p = exact(guard);
    const std::vector<std::int64_t> routpos{outpos};
    auto routpos_p = exact(routpos);

    entry.fn(rin_p.get(), iin_p.get(), rout_p.get(), aux4, rinpos_p.get(), routpos_p.get(), aux7);

    const std::size_t first = std::size_t(outpos - 1);
    for (std::size_t i = 0; i < n_rout; ++i) {
        const bool written = i >= first && i < first + want.size();
        if (written) {
            if (!same(rout_p[i], want[i - first])) fail(entry.name, "wrong value", i + 1, rout_p[i], want[i - first]);
        } else if (bits(rout_p[i]) != bits(guard[i])) {
            fail(entry.name, "write outside its places", i + 1, rout_p[i], guard[i]);
        }
    }
    for (std::size_t i = 0; i < rin.size(); ++i)
        if (bits(rin_p[i]) != bits(rin[i])) fail(entry.name, "RIN changed", i + 1, rin_p[i], rin[i]);
    for (std::size_t i = 0; i < iin.size(); ++i)
        if (iin_p[i] != iin[i]) fail(entry.name, "IIN changed", i + 1, 0, 0);
    for (std::size_t i = 0; i < rinpos.size(); ++i)
        if (rinpos_p[i] != rinpos[i]) fail(entry.name, "RINPOS changed", i + 1, 0, 0);
    if (routpos_p[0] != outpos) fail(entry.name, "ROUTPOS changed", 1, 0, 0);
    return 0;
}
