// Many threads calling every entry point at once get exactly the results of
// serial calls: the routines keep their work values in each call's storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "support/bits.hpp"
#include "support/entry_points.hpp"
#include "support/x87.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kt = kelmora::test;
namespace ref = kelmora::reference;

namespace {

constexpr int kStates = 512;
constexpr int kOutputs = 4;  // ROUT(3) and ROUT(4) at most are written
constexpr std::size_t kEntries = std::size(kt::kEntryPoints);

std::vector<kt::Packed> states() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<kt::Packed> out;
    const std::int64_t counts[] = {2, 1, 0, 3};
    for (int i = 0; i < kStates; ++i) {
        const double y = u(rng);
        out.emplace_back(ref::State{kt::fixture_temperatures()[std::size_t(i) % kt::kProcessTemperatures],
                                    0.1 + 20.0 * u(rng), {y, 1.0 - y}, counts[i % 4]});
    }
    return out;
}

using Results = std::vector<double>;  // kStates x kEntries x kOutputs

Results evaluate(const std::vector<kt::Packed>& packed, int rotation) {
    Results r(kStates * kEntries * kOutputs, kt::kSentinel);
    // Each thread walks the states from its own starting point, so the same
    // entry point runs with different inputs on different threads at once.
    for (int n = 0; n < kStates; ++n) {
        const int s = (n + rotation) % kStates;
        for (std::size_t e = 0; e < kEntries; ++e)
            packed[std::size_t(s)].call(kt::kEntryPoints[e], &r[(std::size_t(s) * kEntries + e) * kOutputs]);
    }
    return r;
}

void expect_equal(const Results& a, const Results& b) {
    int shown = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kt::bits_of(a[i]) != kt::bits_of(b[i]) && shown++ < 5)
            ADD_FAILURE() << "state " << i / (kEntries * kOutputs) << " entry "
                          << kt::kEntryPoints[(i / kOutputs) % kEntries].name << ": "
                          << kt::show(a[i]) << " vs " << kt::show(b[i]);
}

int thread_count() { return std::max(8, int(std::thread::hardware_concurrency())); }

TEST(Threads, ConcurrentCallsOnOwnArraysMatchSerialResults) {
    const auto own = states();
    const Results serial = evaluate(own, 0);
    const int n = thread_count();
    std::vector<Results> results(static_cast<std::size_t>(n));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t)
        threads.emplace_back([&, t] {
            const auto mine = states();  // the thread's own input arrays
            ready.fetch_add(1);
            while (ready.load() < n) std::this_thread::yield();
            Results r;
            for (int round = 0; round < 8; ++round) r = evaluate(mine, t * 37 + round);
            results[std::size_t(t)] = std::move(r);
        });
    for (auto& th : threads) th.join();
    for (const auto& r : results) expect_equal(r, serial);
}

TEST(Threads, ConcurrentCallsOnSharedReadOnlyInputsMatchSerialResults) {
    const auto shared = states();  // one set of input arrays read by every thread
    const Results serial = evaluate(shared, 0);
    const int n = thread_count();
    std::vector<Results> results(static_cast<std::size_t>(n));
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t)
        threads.emplace_back([&, t] {
            Results r;
            for (int round = 0; round < 8; ++round) r = evaluate(shared, t * 53 + round);
            results[std::size_t(t)] = std::move(r);
        });
    for (auto& th : threads) th.join();
    for (const auto& r : results) expect_equal(r, serial);
}

#if defined(_WIN32)
// A host's worker threads are made by CreateThread and start with the x87
// state Windows gives them (53-bit precision), not the main thread's.
struct HostJob {
    const std::vector<kt::Packed>* inputs;
    int rotation;
    std::uint16_t x87 = 0;
    Results results;
};

DWORD WINAPI host_worker(LPVOID argument) {
    auto* job = static_cast<HostJob*>(argument);
    job->x87 = kt::x87_control();
    for (int round = 0; round < 4; ++round) job->results = evaluate(*job->inputs, job->rotation + round);
    return 0;
}

TEST(Threads, HostThreadsMadeByCreateThreadMatchSerialResults) {
    const auto shared = states();
    const Results serial = evaluate(shared, 0);
    const int n = std::min(thread_count(), int(MAXIMUM_WAIT_OBJECTS));
    std::vector<HostJob> jobs(static_cast<std::size_t>(n));
    std::vector<HANDLE> handles;
    for (int t = 0; t < n; ++t) {
        jobs[std::size_t(t)] = HostJob{&shared, t * 41, 0, {}};
        HANDLE h = CreateThread(nullptr, 0, host_worker, &jobs[std::size_t(t)], 0, nullptr);
        ASSERT_NE(h, nullptr) << "CreateThread failed: " << GetLastError();
        handles.push_back(h);
    }
    ASSERT_EQ(WaitForMultipleObjects(DWORD(handles.size()), handles.data(), TRUE, INFINITE), WAIT_OBJECT_0);
    for (HANDLE h : handles) CloseHandle(h);
    for (const auto& job : jobs) {
        EXPECT_EQ(job.x87 & 0x0300, 0x0200) << "a CreateThread thread with x87 control word " << std::hex
                                            << job.x87 << ", not the 53-bit precision of a host's worker";
        expect_equal(job.results, serial);
    }
}
#endif

}  // namespace
