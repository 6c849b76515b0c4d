/* Links kelmora::kelmora and calls one entry point through the packed
 * convention; exits 0 when the mean molecular weight of the 75/25 mixture
 * is the expected double. */
#include <kelmora.h>

#include <stdio.h>
#include <string.h>

int main(void) {
    const double rin[3] = {-1.0, 0.75, 0.25};
    const int64_t iin[1] = {2};
    const int64_t rinpos[1] = {2};
    const int64_t routpos[1] = {1};
    double rout[1] = {0.0};
    kelmora_entry_fn *fn = QUORAX_PUAVMOLW;
    fn(rin, iin, rout, NULL, rinpos, routpos, NULL);
    const double expected = 8.503250122070312;
    printf("mean molecular weight %.17g\n", rout[0]);
    return memcmp(&rout[0], &expected, sizeof expected) == 0 ? 0 : 1;
}
