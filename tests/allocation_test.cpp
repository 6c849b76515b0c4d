// No entry point allocates: this program replaces the C allocator (which
// every allocation in the process, the library's and the C++ runtime's,
// goes through) with a counting one, and calls every entry point at many
// states while counting.
#include <kelmora_array.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/entry_points.hpp"

extern "C" {
// The C library's own names for its allocator. The replacements below must forward to these, since
// calling malloc from inside malloc would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
// Off except around the calls under test, so that start-up, test framework and set-up allocations
// stay out of the count.
std::atomic<bool> counting{false};
// Counts requests, not live blocks: free never lowers it, so memory taken and released within one
// call still shows.
std::atomic<long> allocations{0};
// Runs inside every replaced allocation function, so it must not allocate itself.
void count() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) {
    count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    count();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    count();
    return __libc_memalign(alignment, n);
}
// Reports failure by its return value and leaves *out untouched then, unlike the other forms,
// which return null.
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace kt = kelmora::test;
namespace ref = kelmora::reference;

namespace {

// Guards the tests below: if the replacements were not in use, their expected zero would hold
// without proving anything.
TEST(Allocation, TheCounterSeesAllocations) {
    counting = true;
    // Two requests at least: the vector object itself and its buffer of 100 doubles.
    auto* v = new std::vector<double>(100);
    counting = false;
    delete v;
    EXPECT_GE(allocations.exchange(0), 2);
}

TEST(Allocation, NoEntryPointAllocates) {
    std::vector<kt::Packed> states;
    // Five counts by five temperatures give 25 states, including counts that are zero, negative or
    // above the two fractions supplied.
    for (std::int64_t count : {2, 1, 0, 3, -5})
        for (double T : {0.0, 5.389999866485596, 250.0, 300.0, 1e6})
            states.emplace_back(ref::State{T, 5.0, {0.75, 0.25}, count});
    double rout[4];
    // Reset only once the states are built, as growing that vector allocates.
    allocations = 0;
    counting = true;
    for (int round = 0; round < 100; ++round)
        for (const auto& s : states)
            for (const auto& e : kt::kEntryPoints) s.call(e, rout);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

TEST(Allocation, NoArrayFunctionAllocates) {
    // Inputs and outputs made before counting: 1,000 states of two components.
    const std::size_t n = 1000;
    // Sized for the larger count: two components need 2n fractions and, for derivatives by pair, 2
    // * 2 * n = 4n values.
    std::vector<double> T(n, 300.0), P(n, 5.0), y(2 * n, 0.5), a(4 * n), b(4 * n), c(4 * n), d(4 * n);
    for (std::size_t i = 0; i < n; ++i) T[i] = 150.0 + double(i);
    allocations = 0;
    counting = true;
    for (std::int64_t count : {1, 2}) {
        kelmora_molecular_weight(nullptr, n, count, y.data(), a.data());
        kelmora_heat_of_adsorption(nullptr, count, a.data());
        kelmora_enthalpy(nullptr, n, count, T.data(), y.data(), a.data(), b.data());
        kelmora_heat_capacity(nullptr, n, count, T.data(), y.data(), a.data(), b.data());
        kelmora_loading(nullptr, n, count, T.data(), P.data(), y.data(), a.data(), b.data(), c.data(), d.data());
        kelmora_loading_parameters(nullptr, n, count, T.data(), P.data(), y.data(), a.data(), b.data(), c.data(),
                                   d.data());
        kelmora_mass_transfer(nullptr, n, count, P.data(), a.data(), b.data());
        kelmora_viscosity(nullptr, n, count, T.data(), y.data(), a.data(), b.data(), c.data());
        kelmora_loading_columns(nullptr, n, count, T.data(), P.data(), y.data(), a.data(), b.data(), c.data(),
                                d.data());
        kelmora_viscosity_columns(nullptr, n, count, T.data(), y.data(), a.data(), b.data(), c.data());
        // Three components would need 3n fractions and y holds 2n, so this call relies on the
        // count being refused before y is read.
        kelmora_loading(nullptr, n, 3, T.data(), P.data(), y.data(), a.data(), nullptr, nullptr, nullptr);
        // The null temperatures give an error code to look up, so the message path is counted too.
        kelmora_error_message(kelmora_loading(nullptr, n, count, nullptr, P.data(), y.data(), a.data(), nullptr, nullptr,
                                              nullptr));
        kelmora_version();
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

TEST(Allocation, NoFunctionOfManyComponentsAllocates) {
    // The loops of any count, in both layouts, with a data set of sixteen
    // components read before counting.
    kelmora_data_set* ds = nullptr;
    ASSERT_EQ(kelmora_data_set_read(KELMORA_SIXTEEN_DATA_SET, &ds, nullptr, 0), KELMORA_OK);
    const std::size_t n = 100, c = 16;
    // Each fraction is 1/16, so a state's sixteen sum to one; e holds 16 * 16 * 100 = 25,600 pair
    // derivatives.
    std::vector<double> T(n, 300.0), P(n, 5.0), y(c * n, 0.0625), a(c * n), b(c * n), d(c * n), e(c * c * n);
    allocations = 0;
    counting = true;
    // Codes are kept in a plain array and checked after counting stops, because a failing
    // expectation may allocate.
    const int codes[] = {
        kelmora_loading(ds, n, c, T.data(), P.data(), y.data(), a.data(), b.data(), d.data(), e.data()),
        kelmora_loading_columns(ds, n, c, T.data(), P.data(), y.data(), a.data(), b.data(), d.data(), e.data()),
        kelmora_viscosity(ds, n, c, T.data(), y.data(), a.data(), b.data(), d.data()),
        kelmora_viscosity_columns(ds, n, c, T.data(), y.data(), a.data(), b.data(), d.data())};
    counting = false;
    kelmora_data_set_free(ds);
    EXPECT_EQ(allocations.load(), 0);
    // A call that returned early with an error could also show zero allocations, so success is
    // required as well.
    for (int code : codes) EXPECT_EQ(code, KELMORA_OK);
}

}  // namespace
