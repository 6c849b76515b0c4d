// Correctly rounded values of exp and pow(10, x) at the arguments that the
// fixed-value states of the isotherm and the viscosity form (computed with
// MPFR; the accuracy audit checks them again wherever MPFR is at hand).
#pragma once

namespace kelmora::test {

struct LibmPoint {
    bool is_exp;     // exp for the isotherm, pow(10, x) for the viscosity
    double T;        // temperature that forms the argument
    int component;   // 0 hydrogen, 1 nitrogen
    double argument;
    double correct;  // correctly rounded value
};

inline constexpr LibmPoint kLibmPoints[] = {
    {true, 300.0, 0, -0x1.17ed16c491e5dp-4, 0x1.de2d98d52b944p-1},
    {true, 300.0, 1, -0x1.9ba7f44e3ff79p-3, 0x1.a2c4fee703084p-1},
    {true, 293.0, 0, 0x1.858bd0d2a40a6p-24, 0x1.000001858bd2p+0},
    {true, 293.0, 1, 0x1.1e6e55c80f34cp-22, 0x1.00000479b9612p+0},
    {false, 300.0, 0, -0x1.424be205dfe74p+1, 0x1.8db661c64e26dp-9},
    {false, 300.0, 1, -0x1.a7f554cdaa0e5p+0, 0x1.69afd60f9017dp-6},
    {false, 0x1.58f5c2p+2, 0, 0x0p+0, 0x1p+0},
    {false, 0x1.58f5c2p+2, 1, 0x1.d97a259e76463p+3, 0x1.1c6695b173bb6p+49},
};

}  // namespace kelmora::test
