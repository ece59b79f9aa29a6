// Clip files: key sampling, the events a playhead passes, and load errors with their lines.
#include <gtest/gtest.h>

#include "animation/animation_clip.h"

namespace engine {
namespace {

std::shared_ptr<AnimationClip> ParseClip(const std::string& yaml, std::vector<ContentError>& errors) {
  return AnimationClip::Parse(yaml, "clip.yaml", errors);
}

std::shared_ptr<AnimationClip> ParseClip(const std::string& yaml) {
  std::vector<ContentError> errors;
  auto c = ParseClip(yaml, errors);
  EXPECT_TRUE(c) << JoinErrors(errors);
  return c;
}

TEST(AnimTrack, SamplesLinearlyAndHoldsOutsideTheKeys) {
  AnimTrack t;
  t.keys = {{0.5f, {0, 0, 0}}, {1.5f, {2, 4, -2}}, {2.0f, {2, 4, -2}}, {2.0f, {10, 0, 0}}};
  struct Case {
    float time;
    Vec3 want;
  } cases[] = {
      {0.0f, {0, 0, 0}},    // before the first key
      {0.5f, {0, 0, 0}},    // on a key
      {1.0f, {1, 2, -1}},   // halfway between
      {1.25f, {1.5f, 3, -1.5f}},
      {1.9f, {2, 4, -2}},   // flat segment
      {2.0f, {10, 0, 0}},   // two keys at one time: a jump, the later one holds from then
      {9.0f, {10, 0, 0}},   // after the last key
  };
  for (const Case& c : cases) {
    const Vec3 v = t.Sample(c.time);
    EXPECT_NEAR(v.x, c.want.x, 1e-5f) << "t=" << c.time;
    EXPECT_NEAR(v.y, c.want.y, 1e-5f) << "t=" << c.time;
    EXPECT_NEAR(v.z, c.want.z, 1e-5f) << "t=" << c.time;
  }
}

TEST(AnimationClip, CollectsEachEventOncePerPass) {
  AnimationClip c;
  c.length = 1;
  for (float t : {0.0f, 0.5f, 1.0f}) {
    ClipEvent e;
    e.time = t;
    c.events.push_back(e);
  }
  auto times = [&](double from, double to, bool loop, bool fromStart) {
    std::vector<const ClipEvent*> out;
    c.CollectEvents(from, to, loop, fromStart, out);
    std::vector<float> ts;
    for (auto* e : out) ts.push_back(e->time);
    return ts;
  };
  using V = std::vector<float>;
  // Windows are (from, to]; a state just entered includes its start.
  EXPECT_EQ(times(0, 0.4, false, true), (V{0}));
  EXPECT_EQ(times(0, 0.4, false, false), (V{}));
  EXPECT_EQ(times(0.4, 0.5, false, false), (V{0.5f}));
  EXPECT_EQ(times(0.5, 0.6, false, false), (V{}));
  // A step that jumps over an event still fires it; a one-shot clip stops at its end.
  EXPECT_EQ(times(0.2, 3.0, false, false), (V{0.5f, 1.0f}));
  EXPECT_EQ(times(1.0, 3.0, false, false), (V{}));
  // Looping: the end of one pass and the start of the next are both reached at the wrap.
  EXPECT_EQ(times(0.6, 1.0, true, false), (V{1.0f, 0.0f}));
  EXPECT_EQ(times(1.0, 1.2, true, false), (V{}));
  // Several passes in one step fire every pass, in order.
  EXPECT_EQ(times(0.2, 2.6, true, false), (V{0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f}));
  // Local time wraps for loops and clamps for one-shots.
  EXPECT_FLOAT_EQ(c.LocalTime(2.25, true), 0.25f);
  EXPECT_FLOAT_EQ(c.LocalTime(2.25, false), 1.0f);
}

TEST(AnimationClip, ReadsTracksAndTakesLengthFromLastKeyWhenMissing) {
  auto clip = ParseClip(R"(
tracks:
  - path: Arm/Hand
    property: localEulerAngles
    keys: [{time: 0, value: [0, 0, 0]}, {time: 0.75, value: [0, 90, 0]}]
  - property: localScale
    keys: [{time: 0.25, value: [1, 1, 1]}]
)");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length, 0.75f);
  ASSERT_EQ(clip->tracks.size(), 2u);
  EXPECT_EQ(clip->tracks[0].path, "Arm/Hand");
  EXPECT_EQ(clip->tracks[0].property, AnimProperty::LocalEulerAngles);
  EXPECT_EQ(clip->tracks[1].path, "");
  EXPECT_EQ(clip->tracks[1].property, AnimProperty::LocalScale);
}

TEST(AnimationClip, BrokenClipsAreErrorsWithTheirLine) {
  struct Case {
    const char* yaml;
    const char* error;
  } cases[] = {
      {"length: 1\ncolour: red\n", "clip.yaml:2:1: clip: unknown field 'colour'"},
      {"length: -1\n", "clip.yaml:1:9: clip: length must be"},
      {"tracks:\n  - {property: localRotation, keys: [{time: 0, value: [0, 0, 0]}]}\n",
       "clip.yaml:2:16: clip.tracks.property: unknown value 'localRotation' (one of: localPosition, localEulerAngles, localScale)"},
      {"tracks:\n  - {property: localScale}\n", "'keys' must be given"},
      {"tracks:\n  - {property: localScale, keys: []}\n", "a track needs a list of keys"},
      {"tracks:\n  - property: localScale\n    keys: [{time: 0, value: [1, 1]}]\n", "clip.yaml:3:29: clip.tracks.keys.value: expected [x, y, z]"},
      {"tracks:\n  - property: localScale\n    keys: [{time: 1, value: [1, 1, 1]}, {time: 0.5, value: [1, 1, 1]}]\n",
       "keys must be in time order"},
      {"tracks:\n  - {path: /Arm, property: localScale, keys: [{time: 0, value: [1, 1, 1]}]}\n",
       "path names descendants"},
      {"length: 1\nevents:\n  - {time: 2, call: Animator.RemoveController}\n", "clip.yaml:3:5: event at 2"},
      {"events:\n  - {time: 0, call: DealDamage}\n", "clip.yaml:2:21: call must be \"Kind.Operation\""},
      {"events:\n  - {time: 0, call: NoSuchKind.Go}\n", "unknown component kind 'NoSuchKind'"},
      {"events:\n  - {time: 0, call: Animator.Dance}\n", "Animator has no operation 'Dance'"},
      {"events:\n  - {time: 0, call: Animator.SetTrigger}\n", "Animator.SetTrigger needs an arg"},
      {"events:\n  - {time: 0, call: Animator.RemoveController, arg: 3}\n", "takes no arg"},
      {"events:\n  - {time: 0, call: SceneObject.SetActive}\n", "SceneObject only offers SetActive"},
      {"length: [1]\n", "clip.yaml:1:9: clip.length: expected a number"},
  };
  for (const Case& c : cases) {
    std::vector<ContentError> errors;
    EXPECT_FALSE(ParseClip(c.yaml, errors)) << c.yaml;
    bool found = false;
    for (auto& e : errors) found |= e.ToString().find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << "wanted '" << c.error << "' for:\n" << c.yaml << "got:\n" << JoinErrors(errors);
  }
}

TEST(AnimationClip, ResolvesEventOperationsAndArguments) {
  auto clip = ParseClip(R"(
length: 1
events:
  - {time: 0.5, call: Animator.SetTrigger, arg: attack}
  - {time: 0.25, call: Animator.Play, arg: "12"}
  - {time: 0.75, call: SceneObject.SetActive, arg: false}
)");
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->events.size(), 3u);
  // Sorted by time; quoted text stays text.
  EXPECT_EQ(clip->events[0].call, "Animator.Play");
  EXPECT_EQ(std::get<std::string>(clip->events[0].arg), "12");
  EXPECT_EQ(clip->events[1].op->name, "SetTrigger");
  EXPECT_EQ(std::get<std::string>(clip->events[1].arg), "attack");
  EXPECT_EQ(clip->events[2].kind, nullptr);
  EXPECT_EQ(std::get<bool>(clip->events[2].arg), false);
  EXPECT_EQ(clip->events[1].where, "clip.yaml:4:5");
}

}  // namespace
}  // namespace engine
