// Steady interface frames allocate nothing: layout, routing of a held finger's drags, and the
// draw list with text, once warmed up. Counts operator new in this test program only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ui/joystick.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui_fixture.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}

// These replacements pair operator new with malloc and operator delete with free; GCC sees the
// replaced new's result reach free and calls it a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Every form the library may use, so no allocation escapes to the sanitizer's own allocator.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;
using namespace engine::test;

TEST(UiAllocations, SteadyHudFramesAllocateNothing) {
  UiFixture f(2400, 1080);
  ASSERT_TRUE(f.world.LoadScene("HudSample")) << f.world.ErrorText();
  auto* label = f.world.Get<Text>("/HUD/Banner");
  ASSERT_NE(label, nullptr);
  f.Step();
  const Vec2 stick = f.world.Get<RectTransform>("/HUD/Stick")->ScreenCenter();
  // Warm up: a thumb held on the joystick, moving in a small circle, and the draw list built.
  f.Down(0, stick);
  for (int i = 0; i < 30; ++i) {
    f.Move(0, stick + Vec2{std::cos(i * 0.3f), std::sin(i * 0.3f)} * 60.0f);
    f.Step();
    f.ui().BuildDrawList();
  }
  const uint64_t before = g_allocations.load();
  for (int i = 30; i < 150; ++i) {
    f.Move(0, stick + Vec2{std::cos(i * 0.3f), std::sin(i * 0.3f)} * 60.0f);
    f.Step();
    f.ui().BuildDrawList();
  }
  EXPECT_EQ(g_allocations.load() - before, 0u);
  EXPECT_NE(f.world.Get<Joystick>("/HUD/Stick")->Direction(), Vec2(0, 0));
}
