// Every test program's main: the registration of what the program links, then the tests.
#include <gtest/gtest.h>

#include "support/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::test::RegisterProgram();
  return RUN_ALL_TESTS();
}
