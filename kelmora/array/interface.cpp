// kelmora_heat_of_adsorption (constants of the data set, kJ/mol), and the
// interface's own strings: the return codes' messages and the version.
#include <kelmora_array.h>

#include "../props/heat_of_adsorption.hpp"
#include "checks.hpp"
#include "data_set.hpp"

extern "C" int kelmora_heat_of_adsorption(const kelmora_data_set* set, int64_t count, double* dh) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    // The call has no n that could make it empty: dh always receives count
    // values.
    if (const int code = check(ds, 1, count, {dh})) return code;
    for (int64_t j = 0; j < count; ++j) dh[j] = kelmora::props::heat_of_adsorption::component(ds, j);
    return KELMORA_OK;
}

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
