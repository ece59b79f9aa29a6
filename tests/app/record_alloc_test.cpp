// Recording allocates nothing per frame once its chunks exist: a frame's delta, screen and input
// events go into storage made ahead. Counts operator new in this test program only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/record.h"
#include "support/test_world.h"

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

namespace {
using namespace engine;

TEST(RecordAllocations, SteadyFramesOfInputAllocateNothing) {
  test::TestWorld w;
  gloam::RunRecorder recorder(w.engine(), "Start", 1, "0", {});
  auto frame = [&](int i) {
    recorder.OnFrameInput();
    recorder.OnPointer({PointerEvent::Type::Move, 0, {float(i), 10}});
    recorder.OnKey(Key::E, i % 2 == 0);
    recorder.OnMouseDelta({1, -1});
  };
  frame(0);  // the first chunks
  const uint64_t before = g_allocations.load();
  for (int i = 1; i < 2000; ++i) frame(i);
  EXPECT_EQ(g_allocations.load() - before, 0u) << "allocations in 1999 recorded frames";
  EXPECT_EQ(recorder.frames(), 2000);
}

}  // namespace
