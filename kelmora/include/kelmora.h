/*
 * kelmora: physical-property routines for a hydrogen/nitrogen gas in an
 * adsorption process, called by a host simulator through the packed-argument
 * convention.
 *
 * Every entry point takes the same seven addresses:
 *   RIN      pool of real inputs (doubles); position p is RIN[p-1]
 *   IIN      integer block; IIN(1) holds the component count
 *            (IIN(2) for QUORAX_PUGDH)
 *   ROUT     pool of real outputs (doubles); position p is ROUT[p-1]
 *   AUX4     never dereferenced
 *   RINPOS   RINPOS(k) is the position in RIN of real input k
 *   ROUTPOS  ROUTPOS(1) is the position in ROUT of the first output
 *   AUX7     never dereferenced
 * Real input 1 is the temperature in K, 2 the pressure, 3 the composition
 * (mole fractions, one per component); QUORAX_PUAVMOLW takes the
 * composition as real input 1. Positions and counts are 64-bit signed.
 *
 * The library keeps no state, allocates nothing, validates nothing and may
 * be called from any thread at any time.
 */
#ifndef KELMORA_H
#define KELMORA_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(KELMORA_BUILDING)
#    define KELMORA_API __declspec(dllexport)
#  else
#    define KELMORA_API
#  endif
#else
#  if defined(KELMORA_BUILDING)
#    define KELMORA_API __attribute__((visibility("default")))
#  else
#    define KELMORA_API
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The signature shared by all eight entry points. */
typedef void kelmora_entry_fn(const double *RIN, const int64_t *IIN, double *ROUT, void *AUX4,
                              const int64_t *RINPOS, const int64_t *ROUTPOS, void *AUX7);

/* Mean molecular weight of the mixture, g/mol: one double. */
KELMORA_API kelmora_entry_fn QUORAX_PUAVMOLW;
/* Heat of adsorption of each component, kJ/mol: IIN(2) doubles. */
KELMORA_API kelmora_entry_fn QUORAX_PUGDH;
/* Molar enthalpy of the mixture relative to 273.15 K, kJ/mol: one double. */
KELMORA_API kelmora_entry_fn QUORAX_PUGENTHM;
/* Molar heat capacity of the mixture, kJ/(mol K): one double. */
KELMORA_API kelmora_entry_fn QUORAX_PUGHCAPMCV;
/* Extended-Langmuir equilibrium loading of each component: IIN(1) doubles. */
KELMORA_API kelmora_entry_fn QUORAX_PUGISOPP;
/* Mass-transfer coefficient of each component: IIN(1) doubles. */
KELMORA_API kelmora_entry_fn QUORAX_PUGMTC;
/* Dynamic viscosity of the mixture, Pa s: one double. */
KELMORA_API kelmora_entry_fn QUORAX_PUGVISC;
/* Component molecular weights: writes nothing; the output keeps its contents. */
KELMORA_API kelmora_entry_fn QUORAX_PUMOLWTS;

#ifdef __cplusplus
}
#endif

#endif /* KELMORA_H */
