// The interface's own strings: the return codes' messages, the version and
// the instruction set the loops run.
#include <kelmora_array.h>

#include "../math/cpu.hpp"

extern "C" const char* kelmora_error_message(int code) {
    switch (code) {
        case KELMORA_OK: return "success";
        case KELMORA_ERROR_COUNT: return "the component count is not 1 to the data set's count";
        case KELMORA_ERROR_NULL: return "an input or value output is NULL while n > 0";
        case KELMORA_ERROR_DATA_SET: return "the data set cannot be read or is not valid";
        case KELMORA_ERROR_KEY: return "an unknown key or a component index outside the data set";
        default: return "not a kelmora_array return code";
    }
}

// The project's version, given by the build.
extern "C" const char* kelmora_version(void) { return KELMORA_VERSION; }

extern "C" const char* kelmora_instruction_set(void) {
    return kelmora::math::instruction_set_name(kelmora::math::instruction_set());
}
