// Pointer routing: the topmost live target gets the press; hidden, inactive and non-blocking
// ones are passed over; clicks need the release on the pressed control; several fingers at once.
#include <gtest/gtest.h>

#include "ui/event_trigger.h"
#include "ui/joystick.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

TEST(Routing, TopmostLiveTargetGetsThePress) {
  UiFixture f;
  SceneObject* back = f.MakeCanvas("Back", 0);
  SceneObject* front = f.MakeCanvas("Front", 5);
  std::vector<std::string> clicked;
  auto button = [&](const char* name, SceneObject* canvas, Vec2 c, Vec2 size) {
    Button* b = f.MakeButton(name, canvas, c, size, nullptr);
    b->onClick.AddListener([&clicked, name] { clicked.push_back(name); });
    return b;
  };
  Button* below = button("Below", back, {500, 500}, {200, 200});
  Button* above = button("Above", back, {500, 500}, {200, 200});     // later sibling: on top
  Button* overlay = button("Overlay", front, {560, 500}, {80, 80});  // higher sorting order
  button("Under", f.MakeCanvas("Under", -1), {500, 500},
         {200, 200});  // created last, sorted lowest

  struct Case {
    const char* what;
    std::function<void()> change;
    Vec2 at;
    const char* expected;
  } cases[] = {
      {"sibling drawn later", [] {}, {450, 500}, "Above"},
      {"higher sorting order", [] {}, {560, 500}, "Overlay"},
      {"inactive object passed over",
       [&] { overlay->object().SetActive(false); },
       {560, 500},
       "Above"},
      {"disabled graphic passed over",
       [&] { above->Get<Image>()->SetEnabled(false); },
       {560, 500},
       "Below"},
      {"non-target graphic passed over",
       [&] {
         above->Get<Image>()->SetEnabled(true);
         above->Get<Image>()->raycastTarget = false;
       },
       {560, 500},
       "Below"},
      {"non-blocking group passed over",
       [&] { below->object().Add<CanvasGroup>()->blocksRaycasts = false; },
       {560, 500},
       "Under"},
      {"inactive canvas passed over",
       [&] { f.world.engine().FindObject("/Under")->SetActive(false); },
       {560, 500},
       ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    clicked.clear();
    f.Tap(c.at);
    EXPECT_EQ(clicked,
              c.expected[0] ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
  }
}

TEST(Routing, PlainImageBlocksWhatLiesBelow) {
  UiFixture f;
  SceneObject* canvas = f.MakeCanvas();
  int clicks = 0;
  f.MakeButton("Button", canvas, {500, 500}, {200, 200}, &clicks);
  SceneObject* cover = f.MakeImage("Cover", canvas, {500, 500}, {50, 50});
  f.Tap({500, 500});
  EXPECT_EQ(clicks, 0);
  f.Tap({420, 500});  // beside the cover
  EXPECT_EQ(clicks, 1);
  cover->Get<Image>()->color.a = 0;  // invisible but still a target
  f.Tap({500, 500});
  EXPECT_EQ(clicks, 1);
}

TEST(Routing, ButtonClicksOnReleaseInsideOnly) {
  UiFixture f;
  SceneObject* canvas = f.MakeCanvas();
  int clicks = 0;
  Button* b = f.MakeButton("Button", canvas, {500, 500}, {200, 100}, &clicks);

  f.Press({500, 500});
  EXPECT_EQ(clicks, 0) << "no click on press";
  EXPECT_TRUE(b->pressed());
  f.Release({550, 520});
  EXPECT_EQ(clicks, 1) << "release inside";
  EXPECT_FALSE(b->pressed());

  f.Press({500, 500});
  f.DragTo({900, 500});
  f.Release({900, 500});
  EXPECT_EQ(clicks, 1) << "release outside";

  f.Press({500, 500});
  f.DragTo({900, 500});
  f.DragTo({500, 500});
  f.Release({500, 500});
  EXPECT_EQ(clicks, 2) << "dragged out and back in";

  f.Press({900, 500});  // pressed elsewhere, released on the button
  f.Release({500, 500});
  EXPECT_EQ(clicks, 2) << "press began outside";

  b->interactable = false;
  f.Tap({500, 500});
  b->interactable = true;
  b->object().Add<CanvasGroup>()->interactable = false;
  f.Tap({500, 500});
  EXPECT_EQ(clicks, 2) << "not interactable";

  // A button hidden between press and release does not click.
  b->object().Get<CanvasGroup>()->interactable = true;
  f.Press({500, 500});
  b->object().SetActive(false);
  f.Release({500, 500});
  b->object().SetActive(true);
  f.Step();
  EXPECT_EQ(clicks, 2);
}

TEST(Routing, EventTriggerGetsPixelPositionsYUp) {
  UiFixture f;
  SceneObject* canvas = f.MakeCanvas();
  SceneObject* area = f.MakeImage("LookArea", canvas, {1440, 540}, {960, 1080});
  auto* trigger = area->Add<EventTrigger>();
  std::vector<std::pair<EventTriggerType, Vec2>> got;
  for (auto type : {EventTriggerType::PointerDown, EventTriggerType::Drag,
                    EventTriggerType::PointerUp, EventTriggerType::PointerClick})
    trigger->AddListener(type, [&got, type](Vec2 p) { got.push_back({type, p}); });

  f.Down(3, {1000, 100});
  f.Move(3, {1010, 130});
  f.Move(3, {1010, 130});  // no movement: no drag
  f.Move(3, {1050, 900});
  f.Up(3, {1050, 900});
  f.Step();
  using T = EventTriggerType;
  std::vector<std::pair<T, Vec2>> want = {{T::PointerDown, {1000, 100}},
                                          {T::Drag, {1010, 130}},
                                          {T::Drag, {1050, 900}},
                                          {T::PointerUp, {1050, 900}},
                                          {T::PointerClick, {1050, 900}}};
  EXPECT_EQ(got, want);

  got.clear();
  f.Press({1000, 100}, 3);
  f.Release({100, 100}, 3);  // released off the area: up, no click
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].first, T::PointerUp);
  EXPECT_EQ(got[1].second, Vec2(100, 100));
}

// One thumb on the joystick and one on the look area, interleaved, each control keeps its own.
TEST(Routing, TwoFingersAtOnce) {
  UiFixture f;
  SceneObject* canvas = f.MakeCanvas();
  SceneObject* look = f.MakeImage("LookArea", canvas, {1440, 540}, {960, 1080});
  std::vector<Vec2> drags;
  int ups = 0;
  auto* trig = look->Add<EventTrigger>();
  trig->AddListener(EventTriggerType::Drag, [&](Vec2 p) { drags.push_back(p); });
  trig->AddListener(EventTriggerType::PointerUp, [&](Vec2) { ++ups; });
  SceneObject* stickObj = f.MakeImage("Stick", canvas, {300, 300}, {200, 200});
  auto* stick = stickObj->Add<Joystick>();

  f.Down(0, {300, 300});   // thumb on the joystick centre
  f.Down(1, {1400, 500});  // finger on the look area
  f.Step();
  f.Move(0, {400, 300});  // full right
  f.Move(1, {1450, 520});
  f.Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0], Vec2(1450, 520));

  f.Move(1, {1600, 900});  // the look finger crosses over the left half: still the look area's
  f.Move(1, {200, 900});
  f.Move(0, {300, 350});
  f.Step();
  EXPECT_EQ(drags.back(), Vec2(200, 900));
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-5f);
  EXPECT_NEAR(stick->Horizontal(), 0, 1e-5f);

  f.Up(1, {200, 900});
  f.Step();
  EXPECT_EQ(ups, 1);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-5f) << "the other finger still holds the joystick";
  f.Up(0, {300, 350});
  f.Step();
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
  EXPECT_EQ(f.ui().pointersDown(), 0);
}

TEST(Routing, RepeatedDownWithoutUpEndsTheOldPress) {
  UiFixture f;
  SceneObject* canvas = f.MakeCanvas();
  int clicks = 0;
  Button* b = f.MakeButton("Button", canvas, {500, 500}, {200, 100}, &clicks);
  f.Press({500, 500}, 7);
  f.Press({500, 500}, 7);  // the platform lost the release
  EXPECT_EQ(clicks, 0);
  f.Release({500, 500}, 7);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->pressed());
  f.Release({500, 500}, 9);  // an id never pressed: ignored
  f.DragTo({10, 10}, 9);
  EXPECT_EQ(clicks, 1);
}

// A world-space canvas is pressed and drawn through the projection, under every overlay.
TEST(Routing, WorldSpaceCanvasThroughTheProjection) {
  UiFixture f;
  // A flat view: one world unit is 100 px, the world origin at the screen centre.
  f.ui().projectWorld = [](const Vec3& w, Vec2& s) {
    s = Vec2{960, 540} + Vec2{w.x, w.y} * 100.0f;
    return true;
  };
  SceneObject* wc = f.world.engine().CreateObject("Sign");
  wc->transform().SetPosition({2, 1, 5});
  wc->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  auto* rt = wc->Add<RectTransform>();
  rt->sizeDelta = {200, 100};  // 2 × 1 world units
  wc->Add<Canvas>()->renderMode = RenderMode::WorldSpace;
  int worldClicks = 0, overlayClicks = 0;
  Button* sign = f.MakeButton("Face", wc, {100, 50}, {200, 100}, &worldClicks);
  sign->object().Get<RectTransform>()->anchorMin =
      sign->object().Get<RectTransform>()->anchorMax = {0.5f, 0.5f};
  sign->object().Get<RectTransform>()->anchoredPosition = {0, 0};
  f.Tap({960 + 200 + 90, 540 + 100 + 40});  // inside the sign's 200 × 100 px on screen
  f.Tap({960 + 200 + 110, 540 + 100});      // just outside
  EXPECT_EQ(worldClicks, 1);
  const UiDrawList& list = f.ui().BuildDrawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_NEAR(list.vertices[0].position.x, 960 + 100, 1e-3f);
  EXPECT_NEAR(list.vertices[2].position.y, 540 + 150, 1e-3f);

  f.MakeButton("Overlay", f.MakeCanvas(), {1250, 680}, {50, 50}, &overlayClicks);
  f.Tap({1250, 680});
  EXPECT_EQ(overlayClicks, 1);
  EXPECT_EQ(worldClicks, 1);
  EXPECT_EQ(f.ui().BuildDrawList().batches.size(), 1u);  // both solid: world quad first
  EXPECT_NEAR(f.ui().BuildDrawList().vertices[0].position.x, 960 + 100, 1e-3f);

  f.ui().projectWorld = [](const Vec3&, Vec2&) { return false; };  // behind the view
  f.Tap({960 + 200, 540 + 100});
  EXPECT_EQ(worldClicks, 1);
}
