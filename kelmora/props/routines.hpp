// The eight property routines of the gas, each called by its entry point
// with the addresses of its arguments. A routine reads the component count,
// the data set and only the inputs it needs, and writes its result through
// `out`. None of them keeps anything between calls.
//
// The routines have internal linkage: the library is one translation unit
// (the adapters, then every routine's source), so each adapter holds its
// routine inline and no out-of-line copy of a routine is emitted. A routine's
// definition takes its linkage from the declaration here.
#pragma once

#include <cstdint>

namespace kelmora::props {

using Count = std::int64_t;

static void PUAVMOLW(const double* y, const Count* n, double* out, void* AUX7);
static void PUMOLWTS(double* out, void* AUX4, void* AUX7);

static void PUGDH(const double* R1, const double* R2, const double* R3, const Count* N1,
                  const double* R4, const Count* N2, const double* R5, const Count* N3,
                  const Count* N4, const double* R6, double* out, void* AUX4, void* AUX7);

static void PUGHCAPMCV(const double* T, const double* P, const double* y, const Count* n,
                       double* out, void* AUX7);
static void PUGENTHM(const double* T, const double* P, const double* y, const Count* n,
                     double* out, void* AUX7);

static void PUGISOPP(const double* T, const double* P, const double* y, const Count* n,
                     const double* R4, const Count* N2, const Count* N3, const double* R5,
                     double* out, void* AUX4, void* AUX7);

static void PUGMTC(const double* T, const double* P, const double* y, const Count* n,
                   const double* R4, const double* R5, const double* R6, double* out, void* AUX4,
                   void* AUX7);

static void PUGVISC(const double* T, const double* P, const double* y, const Count* n, double* out,
                    void* AUX7);

}  // namespace kelmora::props
