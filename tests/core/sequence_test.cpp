// Sequences: first step inside the start call, scaled and next-frame waits under time scale 1
// and 0, stopping, and ending when the owner is deactivated or destroyed.
#include <gtest/gtest.h>

#include "content/schema.h"
#include "core/sequence.h"
#include "support/test_world.h"

namespace {
using namespace engine;

// Its sequences log each point they reach, so a test can tell from the log's size and last entry
// how far one has run.
class Runner : public Component {
  GLOAM_COMPONENT(Runner, Component)
 public:
  static void Describe(Schema<Runner>&) {}
  std::vector<std::string> log;
  Sequence Waits(float seconds) {
    log.push_back("begin");
    co_await Seconds{seconds};
    // Four characters keep two decimals: 0.100000 becomes 0.10, which hides the rounding error of
    // summed frame times.
    log.push_back("after " + std::to_string(Time::time()).substr(0, 4));
    co_await NextFrame{};
    log.push_back("next");
  }
  // Never returns by itself, so whatever ends it has to come from outside: a stop, a deactivation
  // or a destroy.
  Sequence Frames() {
    for (int i = 0;; ++i) {
      log.push_back("frame");
      co_await NextFrame{};
    }
  }
  Sequence Outer() {
    log.push_back("outer");
    co_await Inner();
    log.push_back("outer done");
  }
  Sequence Inner() {
    log.push_back("inner");
    co_await NextFrame{};
    log.push_back("inner done");
  }
  // The co_return is what makes this a coroutine; with no wait in it, it ends inside
  // StartSequence.
  Sequence Quick() {
    log.push_back("quick");
    co_return;
  }
};
GLOAM_REGISTER(Runner)

TEST(Sequences, FirstStepRunsInsideStartAndScaledWaitResumesAtOrPast) {
  test::TestWorld w;
  auto* r = w.Make<Runner>();
  auto h = r->StartSequence(r->Waits(0.1f));
  EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
  EXPECT_TRUE(h.running());
  // Four frames of 0.02 s reach 0.08, short of the 0.1 s wait. The fifth reaches it, and the sixth
  // serves the NextFrame and ends the sequence.
  w.Step(4, 0.02f);
  EXPECT_EQ(r->log.size(), 1u);
  w.Step(1, 0.02f);
  ASSERT_EQ(r->log.size(), 2u);
  EXPECT_EQ(r->log[1], "after 0.10");
  w.Step(1, 0.02f);
  EXPECT_EQ(r->log.back(), "next");
  EXPECT_FALSE(h.running());
}

TEST(Sequences, TimeScaleZeroFreezesScaledWaitsButNotNextFrame) {
  test::TestWorld w;
  auto* r = w.Make<Runner>();
  r->StartSequence(r->Waits(0.05f));
  auto* f = w.Make<Runner>();
  f->StartSequence(f->Frames());
  Time::SetTimeScale(0);
  w.Step(50, 0.02f);
  EXPECT_EQ(r->log.size(), 1u);
  // One entry from the start call and one for each of the 50 frames.
  EXPECT_EQ(f->log.size(), 51u) << "next-frame waits resume with delta 0";
  Time::SetTimeScale(1);
  // Three frames give 0.06 s, just past the 0.05 s wait. No frame is left for the NextFrame after
  // it, so the log stops at two entries.
  w.Step(3, 0.02f);
  EXPECT_EQ(r->log.size(), 2u);
}

TEST(Sequences, StopByHandleIsHarmlessTwiceAndOnEnded) {
  test::TestWorld w;
  auto* r = w.Make<Runner>();
  auto h = r->StartSequence(r->Frames());
  w.Step(2);
  r->StopSequence(h);
  const size_t n = r->log.size();
  w.Step(3);
  EXPECT_EQ(r->log.size(), n);
  // Stopping must do nothing for a handle already stopped, for one whose sequence has ended and
  // for one that never had a sequence.
  r->StopSequence(h);
  auto ended = r->StartSequence(r->Quick());
  EXPECT_FALSE(ended.running());
  r->StopSequence(ended);
  SequenceHandle empty;
  r->StopSequence(empty);
}

TEST(Sequences, EndOnDeactivationAndDestroyButNotOnDisable) {
  struct Case {
    const char* what;
    int action;  // 0 deactivate, 1 destroy, 2 disable component
    bool keepsRunning;
  };
  for (const Case c : {Case{"deactivate", 0, false}, Case{"destroy", 1, false}, Case{"disable", 2, true}}) {
    // A fresh world for each case, so that a deactivated or destroyed runner does not affect the
    // next.
    test::TestWorld w;
    auto* r = w.Make<Runner>();
    auto h = r->StartSequence(r->Frames());
    w.Step(1);
    if (c.action == 0) r->object().SetActive(false);
    if (c.action == 1) Destroy(&r->object());
    if (c.action == 2) r->SetEnabled(false);
    w.Step(2);
    // Only the handle is read here, because after the destroy case r no longer points at a live
    // component.
    EXPECT_EQ(h.running(), c.keepsRunning) << c.what;
    if (c.action == 0) {
      r->object().SetActive(true);
      w.Step(2);
      EXPECT_FALSE(h.running()) << "reactivating does not revive it";
    }
  }
}

TEST(Sequences, AnInactiveObjectCannotStartOne) {
  test::TestWorld w;
  auto* r = w.Make<Runner>("Off");
  r->object().SetActive(false);
  auto h = r->StartSequence(r->Frames());
  // Calling Frames() alone runs none of its body; the refused start leaves even the first step
  // undone.
  EXPECT_TRUE(r->log.empty());
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(w.logs.Contains("Sequence couldn't be started because the object 'Off' is inactive"));
}

TEST(Sequences, AwaitingAnotherSequenceRunsItToTheEnd) {
  test::TestWorld w;
  auto* r = w.Make<Runner>();
  r->StartSequence(r->Outer());
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer", "inner"}));
  // Inner's end resumes Outer within the same frame, so both closing entries come from one Step.
  w.Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer", "inner", "inner done", "outer done"}));
}

TEST(Sequences, ResumeInTheOrderTheWaitsBegan) {
  test::TestWorld w;
  auto* a = w.Make<Runner>("A");
  auto* b = w.Make<Runner>("B");
  std::vector<std::string> order;
  // The captures live in the lambda object and not in the coroutine, so tick and order must stay
  // in scope while frames run. The name is a parameter and is kept by each coroutine.
  auto tick = [&](const char* name) -> Sequence {
    for (;;) {
      co_await NextFrame{};
      order.push_back(name);
    }
  };
  // Started in the reverse of creation order, so the result can only come from when the waits
  // began.
  b->StartSequence(tick("b"));
  a->StartSequence(tick("a"));
  w.Step(2);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b", "a"}));
}

}  // namespace

namespace {
using namespace engine;

// A wait begun in a per-frame call counts from that frame's time, not the previous one.
class LateStarter : public Component {
  GLOAM_COMPONENT(LateStarter, Component)
 public:
  static void Describe(Schema<LateStarter>&) {}
  // Negative until the wait ends, so a test can tell "not yet" from any real time.
  float resumedAt = -1;
  void OnStart() override { StartSequence(Wait()); }
  Sequence Wait() {
    co_await Seconds{0.1f};
    resumedAt = Time::time();
  }
};
GLOAM_REGISTER(LateStarter)

TEST(Sequences, WaitsBegunDuringAFrameCountFromThatFrame) {
  test::TestWorld w;
  w.Step(3, 0.02f);
  auto* s = w.Make<LateStarter>();
  w.Step(1, 0.02f);  // OnStart at t = 0.08
  // These frames go from 0.08 to 0.16, where a wait counted from the previous frame's 0.06 would
  // already have ended.
  w.Step(4, 0.02f);
  EXPECT_LT(s->resumedAt, 0) << "not before t = 0.18";
  w.Step(1, 0.02f);
  EXPECT_NEAR(s->resumedAt, 0.18f, 1e-4);
}

}  // namespace
