// The level of the vector code (cpu.hpp): asked of the processor and of the
// environment at the first call, then kept.
#include "cpu.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "isa/cpuid.hpp"

namespace kelmora::math {

namespace {

constexpr InstructionSet kLevels[] = {InstructionSet::baseline, InstructionSet::avx2_fma};
constexpr const char* kNames[] = {"baseline", "avx2-fma"};

}  // namespace

const char* instruction_set_name(InstructionSet level) { return kNames[static_cast<int>(level)]; }

namespace detail {

InstructionSet supported_instruction_set() {
#if defined(KELMORA_LEVEL_AVX2_FMA)
    if (isa::cpuid::avx2_fma_supported()) return InstructionSet::avx2_fma;
#endif
    return InstructionSet::baseline;
}

InstructionSet chosen_instruction_set(const char* requested, InstructionSet supported) {
    if (requested == nullptr) return supported;
    for (InstructionSet level : kLevels)
        if (std::strcmp(requested, instruction_set_name(level)) == 0)
            return static_cast<int>(level) < static_cast<int>(supported) ? level : supported;
    return supported;
}

}  // namespace detail

// Every thread that asks first stores the same answer, so a plain atomic
// without ordering suffices (the environment is read once by each of them
// at most, and gives each the same value).
InstructionSet instruction_set() {
    constexpr int kUnasked = -1;
    static std::atomic<int> chosen{kUnasked};
    int level = chosen.load(std::memory_order_relaxed);
    if (level == kUnasked) {
        const char* requested = std::getenv("KELMORA_INSTRUCTION_SET");
        level = static_cast<int>(detail::chosen_instruction_set(requested, detail::supported_instruction_set()));
        chosen.store(level, std::memory_order_relaxed);
    }
    return static_cast<InstructionSet>(level);
}

}  // namespace kelmora::math
