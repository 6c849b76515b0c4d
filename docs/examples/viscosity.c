/* The viscosity of the default mixture through the host entry point QUORAX_PUGVISC, called as a
   host calls it: packed arrays of inputs and outputs, and the 1-based positions in them. */
#include <stdio.h>

#include <kelmora.h>

int main(void) {
    const double rin[4] = {300.0, 5.0, 0.75, 0.25}; /* T (K), P, y1, y2 */
    const int64_t iin[1] = {2}, rinpos[3] = {1, 2, 3}, routpos[1] = {1};
    double rout[1];
    QUORAX_PUGVISC(rin, iin, rout, NULL, rinpos, routpos, NULL);
    printf("viscosity at 300 K: %.17g Pa s\n", rout[0]);
    return 0;
}
