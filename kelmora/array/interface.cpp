// kelmora_heat_of_adsorption (constants of the data set, kJ/mol), and the
// interface's own strings: the return codes' messages and the version.
#include <kelmora_array.h>

#include "../props/heat_of_adsorption.hpp"
#include "checks.hpp"

extern "C" int kelmora_heat_of_adsorption(int64_t count, double* dh) {
    using namespace kelmora::array;
    // The call has no n that could make it empty: dh always receives count
    // values.
    if (const int code = check(1, count, {dh})) return code;
    for (int64_t j = 0; j < count; ++j) dh[j] = kelmora::props::heat_of_adsorption::component(j);
    return KELMORA_OK;
}

extern "C" const char* kelmora_error_message(int code) {
    switch (code) {
        case KELMORA_OK: return "success";
        case KELMORA_ERROR_COUNT: return "the component count is not 1 or 2";
        case KELMORA_ERROR_NULL: return "an input or value output is NULL while n > 0";
        default: return "not a kelmora_array return code";
    }
}

// The project's version, given by the build.
extern "C" const char* kelmora_version(void) { return KELMORA_VERSION; }
