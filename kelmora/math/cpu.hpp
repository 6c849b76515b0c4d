// Which instruction set the vector code of this process runs: one level,
// decided once per process and the same from every thread. Every function
// that has a form per level (math's exp_array and exp10_array, the array
// library's loops) runs the level's form, and the array library reports it
// (kelmora_instruction_set).
//
// The level is the highest one the build has, the processor supports and
// the operating system saves the registers of (CPUID and XGETBV), lowered
// by the environment variable KELMORA_INSTRUCTION_SET where it names a lower
// level: "baseline" forces the baseline forms. A value that names no level,
// or a level above what runs here, is ignored. The variable is read at the
// first call that needs the level, and never again.
//
// Not used by the host library kelmora, which runs the baseline alone.
#pragma once

namespace kelmora::math {

// In increasing order; an eight-lane AVX-512 level would follow avx2_fma.
enum class InstructionSet : int {
    baseline,  // SSE2 on x86-64, the compiler's generic vectors elsewhere: two lanes
    avx2_fma,  // AVX2 with FMA: four lanes
};

// The level that runs in this process.
InstructionSet instruction_set();

// "baseline", "avx2-fma": the names KELMORA_INSTRUCTION_SET takes.
const char* instruction_set_name(InstructionSet level);

namespace detail {

// The highest level this build has and this processor and system support.
InstructionSet supported_instruction_set();

// The rule: `supported`, lowered to the level `requested` names (may be
// null) where that is lower.
InstructionSet chosen_instruction_set(const char* requested, InstructionSet supported);

}  // namespace detail

}  // namespace kelmora::math
