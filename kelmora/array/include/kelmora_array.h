/*
 * kelmora_array: the properties of the hydrogen/nitrogen gas of kelmora over
 * arrays of states, with analytic derivatives. Plain C and C++.
 *
 * Element i of every result has the same bits as the matching kelmora entry
 * point (<kelmora.h>) gives at state i with the same component count, in the
 * caller's rounding mode: both libraries evaluate the same routines' arithmetic.
 * Units are those of the entry points: T in K, P as the entry points take it,
 * mole fractions as given (neither normalised nor tested); molecular weight
 * g/mol, heats and enthalpy kJ/mol, heat capacity kJ/(mol K), viscosity Pa s.
 *
 * Layout: n states; count components (1 or 2: hydrogen, then nitrogen) per
 * state; y holds n*count mole fractions, state i's at y[i*count + j].
 * Per-component outputs hold n*count values in the same layout; dq_dy holds
 * n*count*count values, state i's dq_j/dy_k at dq_dy[(i*count + j)*count + k].
 *
 * A derivative pointer may be NULL: it is then not computed. Every function
 * returns KELMORA_OK or a negative code, and then writes nothing: a count
 * other than 1 or 2 is refused whatever n is; a NULL input or value output
 * is refused while n > 0; n = 0 is a valid empty call. Outputs must not
 * overlap the inputs or one another.
 *
 * Derivatives are those of the model's formulas as real functions of the
 * inputs, evaluated in double precision with the error bounds stated in
 * docs/model.md; where a derivative is infinite or undefined (T = 0,
 * 1 + the competition sum = 0) the result is what IEEE arithmetic gives.
 *
 * No allocation, no locks: any thread may call at any time. The one state is
 * the instruction set the loops run (kelmora_instruction_set), decided at
 * the first call that needs it from what the processor and the operating
 * system support and the environment variable KELMORA_INSTRUCTION_SET, and
 * then kept for the process; every set gives the same bits. The
 * floating-point control state is the caller's and is never changed.
 */
#ifndef KELMORA_ARRAY_H
#define KELMORA_ARRAY_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(KELMORA_ARRAY_BUILDING)
#    define KELMORA_ARRAY_API __declspec(dllexport)
#  else
#    define KELMORA_ARRAY_API
#  endif
#else
#  if defined(KELMORA_ARRAY_BUILDING)
#    define KELMORA_ARRAY_API __attribute__((visibility("default")))
#  else
#    define KELMORA_ARRAY_API
#  endif
#endif

/* Return codes. */
#define KELMORA_OK 0
/* The component count is not 1 or 2. */
#define KELMORA_ERROR_COUNT (-1)
/* An input or value output is NULL while n > 0. */
#define KELMORA_ERROR_NULL (-2)

#ifdef __cplusplus
extern "C" {
#endif

/* Mean molecular weight of each state's mixture, g/mol: mw[i]. */
KELMORA_ARRAY_API int kelmora_molecular_weight(size_t n, int64_t count, const double *y, double *mw);

/* Heat of adsorption of each component, kJ/mol: count values. */
KELMORA_ARRAY_API int kelmora_heat_of_adsorption(int64_t count, double *dh);

/* Molar enthalpy relative to the datum 273.1499938964844 K (273.15 in single
 * precision), kJ/mol: h[i], and dh/dT, kJ/(mol K). */
KELMORA_ARRAY_API int kelmora_enthalpy(size_t n, int64_t count, const double *T, const double *y,
                                       double *h, double *dh_dT);

/* Molar heat capacity, kJ/(mol K): cp[i], and dcp/dT, kJ/(mol K^2). */
KELMORA_ARRAY_API int kelmora_heat_capacity(size_t n, int64_t count, const double *T, const double *y,
                                            double *cp, double *dcp_dT);

/* Extended-Langmuir equilibrium loadings q[i*count + j], and their
 * derivatives with respect to T, P and each mole fraction. */
KELMORA_ARRAY_API int kelmora_loading(size_t n, int64_t count, const double *T, const double *P,
                                      const double *y, double *q, double *dq_dT, double *dq_dP,
                                      double *dq_dy);

/* Mass-transfer coefficients k[i*count + j], and dk/dP. */
KELMORA_ARRAY_API int kelmora_mass_transfer(size_t n, int64_t count, const double *P, double *k,
                                            double *dk_dP);

/* Dynamic viscosity, Pa s: mu[i], dmu/dT (Pa s/K) and dmu/dy_k at
 * dmu_dy[i*count + k]. */
KELMORA_ARRAY_API int kelmora_viscosity(size_t n, int64_t count, const double *T, const double *y,
                                        double *mu, double *dmu_dT, double *dmu_dy);

/* A one-line description of a return code (a static string; never NULL). */
KELMORA_ARRAY_API const char *kelmora_error_message(int code);

/* The library's version, "MAJOR.MINOR.PATCH" (a static string). */
KELMORA_ARRAY_API const char *kelmora_version(void);

/* The instruction set the loops run in this process (a static string):
 * "avx2-fma" (AVX2 with FMA, four lanes) where the processor and the
 * operating system support it, else "baseline" (SSE2 on x86-64, two lanes).
 * KELMORA_INSTRUCTION_SET=baseline in the environment, read once at the
 * first call that needs it, lowers it to "baseline"; a value that names no
 * set, or a set above the one here, is ignored. */
KELMORA_ARRAY_API const char *kelmora_instruction_set(void);

#ifdef __cplusplus
}
#endif

#endif /* KELMORA_ARRAY_H */
