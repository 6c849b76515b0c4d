// The column forms of the loading and the viscosity (kelmora_loading_columns,
// kelmora_viscosity_columns: MATLAB's and Fortran's n-by-count layout) give
// the row forms' bits, transposed, element for element: every level's loops
// with every level's exponentials for one and two components, every count
// from 1 to 16 of a data set read from a file, every length of a last
// partial register and block (0 to 17 states after none, one or two whole
// blocks), outputs at every place past a register's alignment (where the
// bits, NaNs' included, must not change), derivative arrays given or NULL,
// in all four rounding modes; and they write nothing outside their outputs'
// n states. (A NaN is any NaN:
// which of two NaN operands a product or sum passes on is the compiler's
// choice of operand order, in either form.)
#include <kelmora_array.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "float_control.hpp"
#include "support/array_loop_paths.hpp"
#include "support/bits.hpp"

namespace kt = kelmora::test;
namespace kh = kelmora::host;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kGuard = 5;  // places after each column output that must stay unwritten
// The column outputs start `shift` places after a 64-byte boundary, from 0 to
// kShifts - 1: every place a four-lane register's store can start at.
constexpr std::size_t kShifts = 4, kAlign = 64 / sizeof(double);

// What an output holds per state: one value, one per component, one per
// pair of components (dq_j/dy_k).
enum class Kind { state, component, pair };

std::size_t width(Kind k, std::size_t c) { return k == Kind::state ? 1 : k == Kind::component ? c : c * c; }

// Value r of state i: its place in the row layout and in the column layout
// (for pairs r = j*c + k in the row layout, column k*c + j).
std::size_t row_at(Kind k, std::size_t i, std::size_t r, std::size_t c) { return i * width(k, c) + r; }
std::size_t column_at(Kind k, std::size_t i, std::size_t r, std::size_t n, std::size_t c) {
    if (k == Kind::pair) r = (r % c) * c + r / c;
    return r * n + i;
}

// n states of c components, T, P and y (row layout) and y in columns:
// process states and edge values (zeros of both signs, negatives, NaN,
// infinities, subnormals) mixed.
struct Inputs {
    std::vector<double> T, P, y, y_columns;
    Inputs(std::size_t n, std::size_t c, std::uint64_t seed) : y(n * c), y_columns(n * c) {
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        // NaNs of other signs and payloads beside the default one, so that two NaNs meet in
        // one operation, where which one comes through is the compiled code's operand order.
        const double minus = -kNaN, payload = kt::from_bits(0x7ff8dead0000beefull),
                     signalling = kt::from_bits(0x7ff0000000000001ull);
        const double edge_T[] = {0.0, -0.0, -250.0, 1e-310, 5.389999866485596, 1e300, kInf, kNaN, minus};
        const double edge_P[] = {0.0, -0.0, -3.0, 1e-310, 1e300, kInf, kNaN, payload};
        const double edge_y[] = {0.0, -0.0, -0.5, 1e-320, kNaN, kInf, -kInf, signalling, minus};
        const auto pick = [&](const auto& t) { return t[rng() % std::size(t)]; };
        for (std::size_t i = 0; i < n; ++i) {
            const bool edge = i % 3 == 2;
            T.push_back(edge ? pick(edge_T) : 150.0 + 850.0 * u(rng));
            P.push_back(edge ? pick(edge_P) : 0.1 + 30.0 * u(rng));
            for (std::size_t j = 0; j < c; ++j) {
                const double v = edge && rng() % 2 ? pick(edge_y) : u(rng);
                y[i * c + j] = v;
                y_columns[j * n + i] = v;
            }
        }
    }
};

// A function's outputs: the value, then the derivatives.
struct Shape {
    const char* name;
    std::vector<Kind> kinds;
};
const Shape kLoading{"loading", {Kind::component, Kind::component, Kind::component, Kind::pair}};
const Shape kViscosity{"viscosity", {Kind::state, Kind::state, Kind::component}};

using Call = std::function<int(const Inputs&, bool columns, double* const* out)>;

// The row and the column form over the same states, with the derivatives
// `asked` (bit o-1 for output o) and the rest NULL: the differences.
// The column outputs of one call, from where each starts, n states each:
// those of the first place, for the others' to be compared with.
using Placed = std::vector<std::vector<double>>;

// With `first` given: the column form's bits, NaNs' too, must not depend on
// where its outputs lie. A state meets the same path of the loops at every
// place, so the gateway's blocks and one call over whole arrays agree.
std::size_t differences(const Shape& f, const Call& call, const Inputs& in, std::size_t c, unsigned asked,
                        std::size_t shift, const std::string& where, Placed* first = nullptr) {
    const std::size_t n = in.T.size(), outputs = f.kinds.size();
    std::vector<std::vector<double>> rows(outputs), columns(outputs);
    std::size_t start[4] = {0, 0, 0, 0};  // where each column output starts in its vector
    double* r[4] = {nullptr, nullptr, nullptr, nullptr};
    double* k[4] = {nullptr, nullptr, nullptr, nullptr};
    for (std::size_t o = 0; o < outputs; ++o) {
        if (o > 0 && !(asked >> (o - 1) & 1u)) continue;
        const std::size_t size = n * width(f.kinds[o], c);
        rows[o].assign(size, kt::kSentinel);
        columns[o].assign(kAlign + shift + size + kGuard, kt::kSentinel);
        const auto at = reinterpret_cast<std::uintptr_t>(columns[o].data()) / sizeof(double);
        start[o] = (kAlign - at % kAlign) % kAlign + shift;
        r[o] = rows[o].data();
        k[o] = columns[o].data() + start[o];
    }
    EXPECT_EQ(call(in, false, r), KELMORA_OK) << where;
    EXPECT_EQ(call(in, true, k), KELMORA_OK) << where;
    std::size_t differ = 0;
    for (std::size_t o = 0; o < outputs; ++o) {
        if (!r[o]) continue;
        const std::size_t w = width(f.kinds[o], c);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t v = 0; v < w; ++v) {
                const double want = rows[o][row_at(f.kinds[o], i, v, c)];
                const double got = columns[o][start[o] + column_at(f.kinds[o], i, v, n, c)];
                if (!kt::same_bits(got, want) && differ++ < 5)
                    ADD_FAILURE() << where << ": " << f.name << " output " << o << " of state " << i << " value " << v
                                  << ": the column form gives " << kt::show(got) << ", the row form "
                                  << kt::show(want);
            }
        if (first) {
            const std::vector<double> got(columns[o].begin() + static_cast<std::ptrdiff_t>(start[o]),
                                          columns[o].begin() + static_cast<std::ptrdiff_t>(start[o] + n * w));
            if (first->size() < outputs) first->resize(outputs);
            std::vector<double>& seen = (*first)[o];
            if (shift == 0) seen = got;
            for (std::size_t g = 0; shift > 0 && g < got.size(); ++g)
                if (kt::bits_of(got[g]) != kt::bits_of(seen[g]) && differ++ < 5)
                    ADD_FAILURE() << where << ": " << f.name << " output " << o << " place " << g << " is "
                                  << kt::show(got[g]) << " here and " << kt::show(seen[g])
                                  << " with the outputs at a 64-byte boundary";
        }
        for (std::size_t g = 0; g < columns[o].size(); ++g)
            if ((g < start[o] || g >= start[o] + n * w) && !kt::same_bits(columns[o][g], kt::kSentinel) &&
                differ++ < 5)
                ADD_FAILURE() << where << ": " << f.name << " output " << o << " written at "
                              << static_cast<std::ptrdiff_t>(g) - static_cast<std::ptrdiff_t>(start[o]) << " of "
                              << n * w;
    }
    return differ;
}

// Every derivative choice: none, each alone, all.
std::vector<unsigned> choices(const Shape& f) {
    const unsigned all = (1u << (f.kinds.size() - 1)) - 1u;
    std::vector<unsigned> c{0u, all};
    for (unsigned o = 0; o + 1 < f.kinds.size(); ++o) c.push_back(1u << o);
    return c;
}

// The lengths: every last partial register and block, after none, one or
// two whole blocks of either width (16, 64).
std::vector<std::size_t> lengths() {
    std::vector<std::size_t> n;
    for (std::size_t whole : {0, 64, 128})
        for (std::size_t tail = 0; tail <= 17; ++tail) n.push_back(whole + tail);
    return n;
}

template <class Each>
void in_every_mode(Each each) {
    for (const kh::RoundingMode& mode : kh::kRoundingModes) {
        SCOPED_TRACE(mode.name);
        std::fesetround(mode.fe);
        each();
        std::fesetround(FE_TONEAREST);
    }
}

TEST(ArrayColumns, EveryLevelGivesTheRowFormsBitsTransposed) {
    const std::vector<kt::LoopPath> loading = kt::loading_paths(), viscosity = kt::viscosity_paths();
    in_every_mode([&] {
        std::size_t differ = 0;
        for (std::size_t c = 1; c <= 2; ++c)
            for (std::size_t n : lengths()) {
                const Inputs in(n, c, 1000 * n + c);
                const auto count = static_cast<std::int64_t>(c);
                for (std::size_t p = 0; p < loading.size(); ++p) {
                    const kt::LoopPath& lp = loading[p];
                    const kt::LoopPath& vp = viscosity[p];
                    const Call l = [&](const Inputs& x, bool columns, double* const* o) {
                        return lp.loading(n, count, x.T.data(), x.P.data(), columns ? x.y_columns.data() : x.y.data(),
                                          o[0], o[1], o[2], o[3], columns);
                    };
                    const Call v = [&](const Inputs& x, bool columns, double* const* o) {
                        return vp.viscosity(n, count, x.T.data(), columns ? x.y_columns.data() : x.y.data(), o[0],
                                            o[1], o[2], columns);
                    };
                    const std::vector<unsigned> loading_choices = choices(kLoading),
                                                viscosity_choices = choices(kViscosity);
                    std::vector<Placed> loading_first(loading_choices.size()),
                        viscosity_first(viscosity_choices.size());
                    for (std::size_t shift = 0; shift < kShifts; ++shift) {
                        const std::string where = lp.name + ", count " + std::to_string(c) + ", n " +
                                                  std::to_string(n) + ", outputs " + std::to_string(shift) +
                                                  " past a 64-byte boundary";
                        for (std::size_t a = 0; a < loading_choices.size(); ++a)
                            differ += differences(kLoading, l, in, c, loading_choices[a], shift, where,
                                                  &loading_first[a]);
                        for (std::size_t a = 0; a < viscosity_choices.size(); ++a)
                            differ += differences(kViscosity, v, in, c, viscosity_choices[a], shift, where,
                                                  &viscosity_first[a]);
                    }
                }
            }
        EXPECT_EQ(differ, 0u);
    });
}

struct Freed {
    void operator()(kelmora_data_set* d) const { kelmora_data_set_free(d); }
};

TEST(ArrayColumns, EveryCountOfADataSetFile) {
    kelmora_data_set* read = nullptr;
    char message[512];
    ASSERT_EQ(kelmora_data_set_read(KELMORA_SIXTEEN_DATA_SET, &read, message, sizeof message), KELMORA_OK)
        << message;
    const std::unique_ptr<kelmora_data_set, Freed> ds(read);
    ASSERT_EQ(kelmora_component_count(ds.get()), 16);
    in_every_mode([&] {
        std::size_t differ = 0;
        for (std::size_t c = 1; c <= 16; ++c)
            for (std::size_t n : {0, 1, 2, 3, 5, 16, 17, 35}) {
                const Inputs in(n, c, 77 * n + c);
                const auto count = static_cast<std::int64_t>(c);
                const Call l = [&](const Inputs& x, bool columns, double* const* o) {
                    return (columns ? kelmora_loading_columns : kelmora_loading)(
                        ds.get(), n, count, x.T.data(), x.P.data(), columns ? x.y_columns.data() : x.y.data(), o[0],
                        o[1], o[2], o[3]);
                };
                const Call v = [&](const Inputs& x, bool columns, double* const* o) {
                    return (columns ? kelmora_viscosity_columns : kelmora_viscosity)(
                        ds.get(), n, count, x.T.data(), columns ? x.y_columns.data() : x.y.data(), o[0], o[1], o[2]);
                };
                const std::string where = "count " + std::to_string(c) + ", n " + std::to_string(n);
                for (unsigned asked : {0u, 7u, 4u})
                    differ += differences(kLoading, l, in, c, asked, n % kShifts, where);
                for (unsigned asked : {0u, 3u}) differ += differences(kViscosity, v, in, c, asked, n % kShifts, where);
            }
        EXPECT_EQ(differ, 0u);
    });
}

}  // namespace
