// What the Fortran test program takes from C: the x87 control word the
// environment asks for (as every suite sets it), a failing double printed as
// the suites print one, and the derivatives of every array function called
// from C through <kelmora_array.h>, for the program to compare with what it
// gets through the module.
#include <kelmora_array.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "support/x87.hpp"

extern "C" {

void kelmora_test_apply_x87_control() { kelmora::test::apply_x87_control_from_environment(); }

void kelmora_test_report(const char* what, double got, double want) {
    std::printf("FAILED: %s: got %a (%.17g), expected %a (%.17g)\n", what, got, got, want, want);
}

void kelmora_test_c_derivatives(std::size_t n, std::int64_t count, const double* T, const double* P,
                                const double* y, double* dh_dT, double* dcp_dT, double* dq_dT,
                                double* dq_dP, double* dq_dy, double* dk_dP, double* dmu_dT,
                                double* dmu_dy) {
    // The values land in one scratch buffer: only the derivatives are compared.
    std::vector<double> value(n * static_cast<std::size_t>(count));
    int status = kelmora_enthalpy(nullptr, n, count, T, y, value.data(), dh_dT);
    status |= kelmora_heat_capacity(nullptr, n, count, T, y, value.data(), dcp_dT);
    status |= kelmora_loading(nullptr, n, count, T, P, y, value.data(), dq_dT, dq_dP, dq_dy);
    status |= kelmora_mass_transfer(nullptr, n, count, P, value.data(), dk_dP);
    status |= kelmora_viscosity(nullptr, n, count, T, y, value.data(), dmu_dT, dmu_dy);
    if (status != KELMORA_OK) std::printf("FAILED: an array function called from C returned %d\n", status);
}

}  // extern "C"
