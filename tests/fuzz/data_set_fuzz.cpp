// kelmora-fuzz-data-set: any bytes given to kelmora_data_set_parse are either
// refused with one line (and nothing made) or make a data set of 1 to 16
// named components whose every value can be read and with which every
// property function evaluates a state at every count, under AddressSanitizer
// and UndefinedBehaviorSanitizer.
#include <kelmora_array.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kKeys[] = {"MOLWT", "DHADS", "CPA", "CPB", "CPC", "CPD", "ISOHEAT", "ISOA", "ISOB", "MTCK",
                             "VISA", "VISB"};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelmora_data_set* ds = nullptr;
    char message[256];
    const int code = kelmora_data_set_parse(reinterpret_cast<const char*>(data), size, &ds, message, sizeof message);
    if (code != KELMORA_OK) {
        check(code == KELMORA_ERROR_DATA_SET && ds == nullptr);
        check(std::memchr(message, '\0', sizeof message) != nullptr && std::strchr(message, '\n') == nullptr);
        check(std::strncmp(message, "(text): ", 8) == 0);
        return 0;
    }
    const std::int64_t count = kelmora_component_count(ds);
    check(count >= 1 && count <= 16 && kelmora_data_set_name(ds) != nullptr);
    for (std::int64_t j = 0; j < count; ++j) {
        check(kelmora_component_name(ds, j) != nullptr);
        for (const char* key : kKeys) {
            double v;
            check(kelmora_data_set_get(ds, j, key, &v) == KELMORA_OK);
        }
    }
    check(kelmora_component_name(ds, count) == nullptr);
    double y[16], out[16 * 16], d1[16], d2[16], d3[16 * 16], T = 300.0, P = 5.0;
    for (double& v : y) v = 1.0 / 16;
    for (std::int64_t c = 1; c <= count; ++c) {
        check(kelmora_molecular_weight(ds, 1, c, y, out) == KELMORA_OK);
        check(kelmora_heat_of_adsorption(ds, c, out) == KELMORA_OK);
        check(kelmora_enthalpy(ds, 1, c, &T, y, out, d1) == KELMORA_OK);
        check(kelmora_heat_capacity(ds, 1, c, &T, y, out, d1) == KELMORA_OK);
        check(kelmora_loading(ds, 1, c, &T, &P, y, out, d1, d2, d3) == KELMORA_OK);
        check(kelmora_mass_transfer(ds, 1, c, &P, out, d1) == KELMORA_OK);
        check(kelmora_viscosity(ds, 1, c, &T, y, out, d1, d2) == KELMORA_OK);
    }
    check(kelmora_viscosity(ds, 1, count + 1, &T, y, out, d1, d2) == KELMORA_ERROR_COUNT);
    kelmora_data_set_free(ds);
    return 0;
}
