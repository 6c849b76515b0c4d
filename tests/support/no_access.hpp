// A page of memory that faults on any read or write, preceded by an
// accessible page: inputs placed in the second page prove that a routine
// does not read them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kelmora::test {

class GuardedPool {
public:
    GuardedPool() {
#if defined(_WIN32)
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
        base_ = VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old;
        VirtualProtect(static_cast<char*>(base_) + page_, page_, PAGE_NOACCESS, &old);
#else
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        base_ = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mprotect(static_cast<char*>(base_) + page_, page_, PROT_NONE);
#endif
    }
    GuardedPool(const GuardedPool&) = delete;
    GuardedPool& operator=(const GuardedPool&) = delete;
    ~GuardedPool() {
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, 2 * page_);
#endif
    }

    // The accessible doubles, as a RIN pool.
    double* pool() { return static_cast<double*>(base_); }
    std::size_t accessible() const { return page_ / sizeof(double); }
    // 1-based RIN positions: inside the accessible page, and in the faulting one.
    std::int64_t readable_position(std::size_t i) const { return std::int64_t(i) + 1; }
    std::int64_t faulting_position() const { return std::int64_t(accessible()) + 8; }

private:
    void* base_ = nullptr;
    std::size_t page_ = 0;
};

}  // namespace kelmora::test
