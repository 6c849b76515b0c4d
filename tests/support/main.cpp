// The suites' main: GoogleTest, after setting the x87 control word that
// KELMORA_X87_CONTROL names (hex, e.g. 0x027F for the 53-bit precision that
// Windows x64 threads start with), so that the library is seen to depend on
// none of it. The library itself uses SSE2 only.
#include <gtest/gtest.h>

#include "x87.hpp"

int main(int argc, char** argv) {
    kelmora::test::apply_x87_control_from_environment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
