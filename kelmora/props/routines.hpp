// The eight property routines of the gas, each called by its entry point
// with the addresses of its arguments. A routine reads the component count,
// the data set and only the inputs it needs, and writes its result through
// `out`. None of them keeps anything between calls.
//
// Each routine is defined in the source named after what it computes and is
// seen by the adapters through these declarations alone, so every source
// compiles and links on its own. The routines have hidden visibility (the
// library exports only its eight entry points); the library is built as one
// translation unit, where each adapter holds its routine inline.
#pragma once

#include <cstdint>

namespace kelmora::props {

using Count = std::int64_t;

void PUAVMOLW(const double* y, const Count* n, double* out, void* AUX7);
void PUMOLWTS(double* out, void* AUX4, void* AUX7);

void PUGDH(const double* R1, const double* R2, const double* R3, const Count* N1, const double* R4,
           const Count* N2, const double* R5, const Count* N3, const Count* N4, const double* R6,
           double* out, void* AUX4, void* AUX7);

void PUGHCAPMCV(const double* T, const double* P, const double* y, const Count* n, double* out,
                void* AUX7);
void PUGENTHM(const double* T, const double* P, const double* y, const Count* n, double* out,
              void* AUX7);

void PUGISOPP(const double* T, const double* P, const double* y, const Count* n, const double* R4,
              const Count* N2, const Count* N3, const double* R5, double* out, void* AUX4,
              void* AUX7);

void PUGMTC(const double* T, const double* P, const double* y, const Count* n, const double* R4,
            const double* R5, const double* R6, double* out, void* AUX4, void* AUX7);

void PUGVISC(const double* T, const double* P, const double* y, const Count* n, double* out,
             void* AUX7);

}  // namespace kelmora::props
