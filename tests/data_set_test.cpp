// The component data set holds the single-precision values widened to
// double, not the decimals they were tabulated from.
#include <gtest/gtest.h>

#include "kelmora/props/builtin.hpp"
#include "support/bits.hpp"

namespace d = kelmora::data;

namespace {

TEST(DataSet, SinglePrecisionValuesAreWidenedExactly) {
    struct Case {
        const char* name;
        // `widened` is `decimal` rounded to float and then converted to double, a conversion that
        // adds no error: 28.013 becomes 28.01300048828125, about 4.9e-7 higher.
        double stored, widened, decimal;
    };
    const Case cases[] = {
        {"MOLWT(2)", d::MOLWT[1], 28.01300048828125, 28.013},
        {"CPD(1)", d::CPD[0], 27.14299964904785, 27.143},
        {"CPD(2)", d::CPD[1], 31.149999618530273, 31.15},
        {"MTCK(1)", d::MTCK[0], 2.950000047683716, 2.95},
        {"MTCK(2)", d::MTCK[1], 2.950000047683716, 2.95},
        {"VISA(1)", d::VISA[0], 13.819999694824219, 13.82},
        {"VISA(2)", d::VISA[1], 90.30000305175781, 90.3},
        {"VISB(1)", d::VISB[0], 5.389999866485596, 5.39},
        {"VISB(2)", d::VISB[1], 46.13999938964844, 46.14},
        {"TZERO", d::TZERO, 273.1499938964844, 273.15},
        {"RGAS", d::RGAS, 8.319999694824219, 8.32},
        {"1/TREFISO", d::RECIP_TREFISO, 0.0034129691775888205, 0.0034129692832764505},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME_BITS(c.stored, c.widened);
        // Keeps each row able to tell the two readings apart. A constant that float holds exactly,
        // such as 2.0, would fail here, so it belongs in the test below.
        EXPECT_NE(c.stored, c.decimal);
    }
}

TEST(DataSet, DoubleValuesAreTheNearestDoubles) {
    EXPECT_SAME_BITS(d::MOLWT[0], 2.0);
    EXPECT_SAME_BITS(d::ISOB[0], 0.0);
    EXPECT_FALSE(std::signbit(d::ISOB[0]));
    // A widened float ends in 29 zero fraction bits; the nonzero digits at the end of this one
    // show a value rounded straight to double.
    EXPECT_SAME_BITS(d::ISOA[1], 0x1.d41da3ffcf02bp-12);  // 0.00044643
    EXPECT_SAME_BITS(d::KILO, 0.001);
    EXPECT_SAME_BITS(d::MTCFAC, 720.0);
    // Negation flips the sign bit alone, so the match must be exact.
    for (int i = 0; i < 2; ++i) EXPECT_SAME_BITS(d::ISOHEAT[i], -d::DHADS[i]);
}

}  // namespace
