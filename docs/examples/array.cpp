// The array interface from C++: three states in one call each, the loading with its
// temperature derivative, and the viscosity.
#include <cstdio>

#include <kelmora_array.h>

int main() {
    const double T[3] = {250.0, 300.0, 350.0}, P[3] = {5.0, 5.0, 5.0};
    const double y[6] = {0.75, 0.25, 0.75, 0.25, 0.75, 0.25};  // state i: y[2i], y[2i+1]
    double q[6], dq_dT[6], mu[3];
    int rc = kelmora_loading(nullptr, 3, 2, T, P, y, q, dq_dT, nullptr, nullptr);
    if (rc == KELMORA_OK) rc = kelmora_viscosity(nullptr, 3, 2, T, y, mu, nullptr, nullptr);
    if (rc != KELMORA_OK) {
        std::fprintf(stderr, "kelmora: %s\n", kelmora_error_message(rc));
        return 1;
    }
    for (int i = 0; i < 3; ++i)
        std::printf("T = %g K: q = %.17g %.17g, dq/dT = %.17g %.17g, mu = %.17g Pa s\n", T[i],
                    q[2 * i], q[2 * i + 1], dq_dT[2 * i], dq_dT[2 * i + 1], mu[i]);
    return 0;
}
