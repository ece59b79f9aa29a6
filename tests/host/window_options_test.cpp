// The window's defaults: phones, and the arm64 build that stands in for them, draw with GL ES.
#include <gtest/gtest.h>

#include "host/window.h"

namespace {

TEST(GlesShaders, TheArm64BuildDrawsWithGlesByDefault) {
#if defined(__aarch64__) || defined(__ANDROID__)
  EXPECT_TRUE(engine::WindowOptions{}.gles);
#else
  EXPECT_FALSE(engine::WindowOptions{}.gles);
#endif
}

}  // namespace
