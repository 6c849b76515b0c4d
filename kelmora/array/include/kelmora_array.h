/*
 * kelmora_array: the properties of a gas of kelmora over arrays of states,
 * with analytic derivatives, for the data set the library is built with
 * (kelmora_builtin(), by default hydrogen and nitrogen) or any data set
 * read at run time (kelmora_data_set_read, kelmora_data_set_parse; the file
 * format is explained in data/template.toml). Plain C and C++.
 *
 * Element i of every result has the same bits as the matching kelmora entry
 * point (<kelmora.h>) of a host library built with the same data set gives
 * at state i with the same component count, in the caller's rounding mode:
 * both libraries evaluate the same routines' arithmetic.
 * Units are those of the entry points: T in K, P as the entry points take it,
 * mole fractions as given (neither normalised nor tested); molecular weight
 * g/mol, heats and enthalpy kJ/mol, heat capacity kJ/(mol K), viscosity Pa s.
 *
 * Layout: n states; count components per state (1 to the data set's count:
 * its first count components, in its order); y holds n*count mole
 * fractions, state i's at y[i*count + j].
 * Per-component outputs hold n*count values in the same layout; dq_dy holds
 * n*count*count values, state i's dq_j/dy_k at dq_dy[(i*count + j)*count + k].
 * The functions named _columns take and give the same values in the column
 * layout of MATLAB's and Fortran's n-by-count arrays: y[j*n + i] is state
 * i's mole fraction j, a per-component output out[j*n + i], and dq_dy
 * (n-by-count-by-count) dq_j/dy_k at dq_dy[(k*count + j)*n + i]; per-state
 * inputs and outputs as in the row layout. Each element has the bits of the
 * row form's, with the same checks and return codes.
 *
 * Every property function takes the data set first; NULL is the built-in
 * one. A derivative pointer may be NULL: it is then not computed. Every
 * function returns KELMORA_OK or a negative code, and then writes nothing: a
 * count outside 1 to the data set's count is refused whatever n is; a NULL input or value output
 * is refused while n > 0; n = 0 is a valid empty call. Outputs must not
 * overlap the inputs or one another.
 *
 * Derivatives are those of the model's formulas as real functions of the
 * inputs, evaluated in double precision with the error bounds stated in
 * docs/model.md; where a derivative is infinite or undefined (T = 0,
 * 1 + the competition sum = 0) the result is what IEEE arithmetic gives.
 *
 * Evaluating allocates nothing and takes no lock: any thread may call at any
 * time, with any data set that no thread is changing (kelmora_data_set_set)
 * or freeing. The one state is the instruction set the loops run
 * (kelmora_instruction_set), decided at the first call that needs it from
 * what the processor and the operating system support and the environment
 * variable KELMORA_INSTRUCTION_SET, and then kept for the process; every set
 * gives the same bits. The floating-point control state is the caller's and
 * is never changed by an evaluation; reading a data set rounds its numbers to
 * nearest whatever the caller's mode (set for the read and restored after
 * it). Reading a data set allocates it; kelmora_data_set_free releases it.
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
/* The component count is not 1 to the data set's count. */
#define KELMORA_ERROR_COUNT (-1)
/* An input or value output is NULL while n > 0. */
#define KELMORA_ERROR_NULL (-2)
/* The data set cannot be read or is not valid (the message says why). */
#define KELMORA_ERROR_DATA_SET (-3)
/* An unknown key, or a component index outside the data set. */
#define KELMORA_ERROR_KEY (-4)

#ifdef __cplusplus
extern "C" {
#endif

/* A data set: the gas's components and constants. */
typedef struct kelmora_data_set kelmora_data_set;

/* The data set the library is built with (never NULL; never freed). */
KELMORA_ARRAY_API const kelmora_data_set *kelmora_builtin(void);

/* Reads the data set file at path, or parses the length bytes of text, into
 * a new data set at *ds. On failure returns KELMORA_ERROR_DATA_SET, leaves
 * *ds as it was and writes a one-line message naming the file, the line and
 * the key into message (at most size bytes with the terminating NUL; nothing
 * when message is NULL or size is 0); on success message is empty. NULL
 * path, text or ds: KELMORA_ERROR_NULL. */
KELMORA_ARRAY_API int kelmora_data_set_read(const char *path, kelmora_data_set **ds, char *message,
                                            size_t size);
KELMORA_ARRAY_API int kelmora_data_set_parse(const char *text, size_t length, kelmora_data_set **ds,
                                             char *message, size_t size);
/* Releases a data set read or parsed (NULL is ignored). */
KELMORA_ARRAY_API void kelmora_data_set_free(kelmora_data_set *ds);

/* The data set's name, its component count and the name of component j
 * (from 0; NULL outside the data set). NULL ds is the built-in one. The
 * strings live as long as the data set. */
KELMORA_ARRAY_API const char *kelmora_data_set_name(const kelmora_data_set *ds);
KELMORA_ARRAY_API int64_t kelmora_component_count(const kelmora_data_set *ds);
KELMORA_ARRAY_API const char *kelmora_component_name(const kelmora_data_set *ds, int64_t j);

/* A value of the data set: a component's (key MOLWT, DHADS, CPA, CPB, CPC,
 * CPD, ISOHEAT, ISOA, ISOB, MTCK, VISA, VISB, j from 0) or a shared
 * constant (key TZERO, RGAS, RECIP_TREFISO (1/K, the reciprocal of the
 * isotherm's reference temperature as the routines use it) or MTCFAC,
 * j = -1). An unknown key or j: KELMORA_ERROR_KEY, nothing written or
 * changed. NULL ds is the built-in one for get and refused for set. */
KELMORA_ARRAY_API int kelmora_data_set_get(const kelmora_data_set *ds, int64_t j, const char *key,
                                           double *value);
KELMORA_ARRAY_API int kelmora_data_set_set(kelmora_data_set *ds, int64_t j, const char *key, double value);

/* Mean molecular weight of each state's mixture, g/mol: mw[i]. */
KELMORA_ARRAY_API int kelmora_molecular_weight(const kelmora_data_set *ds, size_t n, int64_t count,
                                               const double *y, double *mw);

/* Heat of adsorption of each component, kJ/mol: count values. */
KELMORA_ARRAY_API int kelmora_heat_of_adsorption(const kelmora_data_set *ds, int64_t count, double *dh);

/* Molar enthalpy relative to the datum 273.1499938964844 K (273.15 in single
 * precision), kJ/mol: h[i], and dh/dT, kJ/(mol K). */
KELMORA_ARRAY_API int kelmora_enthalpy(const kelmora_data_set *ds, size_t n, int64_t count, const double *T, const double *y,
                                       double *h, double *dh_dT);

/* Molar heat capacity, kJ/(mol K): cp[i], and dcp/dT, kJ/(mol K^2). */
KELMORA_ARRAY_API int kelmora_heat_capacity(const kelmora_data_set *ds, size_t n, int64_t count, const double *T, const double *y,
                                            double *cp, double *dcp_dT);

/* Extended-Langmuir equilibrium loadings q[i*count + j], and their
 * derivatives with respect to T, P and each mole fraction. */
KELMORA_ARRAY_API int kelmora_loading(const kelmora_data_set *ds, size_t n, int64_t count, const double *T, const double *P,
                                      const double *y, double *q, double *dq_dT, double *dq_dP,
                                      double *dq_dy);

/* kelmora_loading over the column layout: q[j*n + i], dq_dT and dq_dP alike,
 * dq_j/dy_k at dq_dy[(k*count + j)*n + i]. */
KELMORA_ARRAY_API int kelmora_loading_columns(const kelmora_data_set *ds, size_t n, int64_t count, const double *T,
                                              const double *P, const double *y, double *q, double *dq_dT,
                                              double *dq_dP, double *dq_dy);

/* The loadings q[i*count + j], as kelmora_loading gives them, and their
 * derivatives with respect to the isotherm's stored parameters ISOA, ISOB
 * and ISOHEAT of each component, for fitting them to measured loadings:
 * dq_j/dX_k at dq_dX[(i*count + j)*count + k], the layout of dq_dy (so
 * dq_dISOA is zero off j = k). Units: q's per unit of each parameter
 * (ISOHEAT in J/mol). */
KELMORA_ARRAY_API int kelmora_loading_parameters(const kelmora_data_set *ds, size_t n, int64_t count, const double *T,
                                                 const double *P, const double *y, double *q, double *dq_dISOA,
                                                 double *dq_dISOB, double *dq_dISOHEAT);

/* Mass-transfer coefficients k[i*count + j], and dk/dP. */
KELMORA_ARRAY_API int kelmora_mass_transfer(const kelmora_data_set *ds, size_t n, int64_t count, const double *P, double *k,
                                            double *dk_dP);

/* Dynamic viscosity, Pa s: mu[i], dmu/dT (Pa s/K) and dmu/dy_k at
 * dmu_dy[i*count + k]. */
KELMORA_ARRAY_API int kelmora_viscosity(const kelmora_data_set *ds, size_t n, int64_t count, const double *T, const double *y,
                                        double *mu, double *dmu_dT, double *dmu_dy);

/* kelmora_viscosity over the column layout: mu[i], dmu_dT[i], dmu/dy_k at
 * dmu_dy[k*n + i]. */
KELMORA_ARRAY_API int kelmora_viscosity_columns(const kelmora_data_set *ds, size_t n, int64_t count, const double *T,
                                                const double *y, double *mu, double *dmu_dT, double *dmu_dy);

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
