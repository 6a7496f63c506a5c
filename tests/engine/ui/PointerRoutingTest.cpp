// Pointer routing: which object a press, click, drag or hover reaches, and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

struct RoutingTest : UiFixture {
  Object* canvas = nullptr;
  std::vector<std::string> log;
  RoutingTest() { canvas = MakeCanvas(); }

  Button* MakeButton(const std::string& name, Object* parent, Vec2 center, Vec2 size, int* clicks) {
    Button* b = MakeImageWidget<Button>(name, parent, center, size);
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  Recorder* MakeRecorder(const std::string& name, Object* parent, Vec2 center, Vec2 size) {
    Recorder* r = MakeImageWidget<Recorder>(name, parent, center, size);
    r->log = &log;
    r->id = name;
    return r;
  }
};

TEST_F(RoutingTest, TapClicksAButtonAfterDownAndUpFrames) {
  int clicks = 0;
  Button* b = MakeButton("b", canvas, {0, 0}, {100, 40}, &clicks);
  ASSERT_TRUE(es->TapObject(b->gameObject));
  Step();
  EXPECT_EQ(clicks, 0) << "the release comes a frame after the press";
  EXPECT_TRUE(b->IsPointerDown());
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->IsPointerDown());
}

TEST_F(RoutingTest, TopmostGraphicTakesThePointer) {
  int first = 0, second = 0;
  MakeButton("first", canvas, {0, 0}, {100, 100}, &first);
  MakeButton("second", canvas, {20, 0}, {100, 100}, &second);
  es->Tap({640, 360});  // where both overlap: the later sibling is drawn on top
  Step(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  es->Tap({640 - 45, 360});  // only the first covers this point
  Step(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(RoutingTest, HigherSortingOrderCanvasIsOnTopWhateverTheSceneOrder) {
  int front = 0, back = 0;
  Object* top = MakeCanvas("Top", 5);
  // Created after `top`, so later in scene order, but its canvas sorts lower.
  Object* low = MakeCanvas("Low", 0);
  MakeButton("front", top, {0, 0}, {100, 100}, &front);
  MakeButton("back", low, {0, 0}, {100, 100}, &back);
  es->Tap({640, 360});
  Step(2);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  EXPECT_EQ(es->Raycast({640, 360}), top->Find("front"));
}

TEST_F(RoutingTest, HitsSkipWhatIsNotLiveOrNotARaycastTarget) {
  int under = 0, over = 0;
  MakeButton("under", canvas, {0, 0}, {100, 100}, &under);
  Button* top = MakeButton("over", canvas, {0, 0}, {100, 100}, &over);
  Object* overlayCanvas = MakeCanvas("Overlay", 10);
  Image* shield = MakeWidget<Image>("shield", overlayCanvas, {0, 0}, {300, 300});

  struct Case {
    const char* what;
    std::function<void(bool)> hide;  // hide(true) takes `over` or the shield out of the way
  };
  const Case cases[] = {
      {"inactive object", [&](bool h) { top->gameObject->SetActive(!h); }},
      {"disabled graphic", [&](bool h) { top->GetComponent<Image>()->SetEnabled(!h); }},
      {"not a raycast target", [&](bool h) { top->GetComponent<Image>()->raycastTarget = !h; }},
  };
  // The shield on the higher canvas blocks everything until its canvas is disabled.
  es->Tap({640, 360});
  Step(2);
  EXPECT_EQ(under + over, 0);
  overlayCanvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_TRUE(shield->raycastTarget);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    under = over = 0;
    c.hide(true);
    es->Tap({640, 360});
    Step(2);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(under, 1);
    c.hide(false);
    es->Tap({640, 360});
    Step(2);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);
  }
}

// The frame's hit test keeps what it found under each canvas between frames; every change that
// decides what is hit must still show in the very next hit.
TEST_F(RoutingTest, HitsSeeChangesMadeSinceTheLastHit) {
  Object* other = MakeCanvas("Other", 0);
  Object* a = MakeWidget<Image>("a", canvas, {0, 0}, {100, 100})->gameObject;
  Object* b = MakeWidget<Image>("b", other, {0, 0}, {100, 100})->gameObject;
  Object* bare = MakeRect("bare", canvas, {0, 0}, {100, 100});
  const Vec2 at{640, 360};
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<Object*()> expected;
  };
  const Case cases[] = {
      {"a canvas sorted higher", [&] { canvas->GetComponent<Canvas>()->sortingOrder = 3; }, [&] { return a; }},
      {"the other sorted higher still", [&] { other->GetComponent<Canvas>()->sortingOrder = 4; }, [&] { return b; }},
      {"a graphic moved under the canvas on top", [&] { a->SetParent(other, false); }, [&] { return a; }},
      {"a graphic added to a live object", [&] { bare->SetParent(other, false); bare->AddComponent<Image>(); },
       [&] { return bare; }},
      {"that graphic destroyed", [&] { Destroy(bare->GetComponent<Image>()); }, [&] { return a; }},
  };
  // b's canvas was made later, so it is on top while the orders are equal.
  Step();
  EXPECT_EQ(es->Raycast(at), b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Step();
    EXPECT_EQ(es->Raycast(at), c.expected());
  }
}

// A resting pointer keeps its hit from frame to frame while nothing under it changes; every change
// that moves, turns, scales or hides what it rests on, written any way, shows in the next frame.
TEST_F(RoutingTest, ARestingPointerSeesEveryChangeUnderIt) {
  // The canvas hangs under a plain object, and later a picture hangs under a plain object inside
  // it: both move without any rectangle being written.
  Object* holder = eng.CreateObject("holder");
  canvas->SetParent(holder, false);
  Object* panel = MakeRect("panel", canvas, {0, 0}, {400, 400});
  Image* button = MakeWidget<Image>("button", panel, {0, 0}, {100, 100});
  Object* mount = nullptr;
  RectTransform* rt = button->GetComponent<RectTransform>();
  Input::FeedPointer({640 + 70, 360});
  struct Case {
    const char* what;
    std::function<void()> change;
    bool over;
  };
  const Case cases[] = {
      {"at rest beside the button", [] {}, false},
      {"still at rest", [] {}, false},
      {"the button widened", [&] { rt->sizeDelta = {160, 100}; }, true},
      {"nothing changed", [] {}, true},
      {"scaled to half", [&] { button->gameObject->SetLocalScale({0.5f, 0.5f, 1}); }, false},
      {"scaled back", [&] { button->gameObject->SetLocalScale({1, 1, 1}); }, true},
      {"turned a quarter", [&] { button->gameObject->SetLocalEulerAngles({0, 0, 90}); }, false},
      {"turned back", [&] { button->gameObject->SetLocalEulerAngles({0, 0, 0}); }, true},
      {"no longer a target", [&] { button->raycastTarget = false; }, false},
      {"a target again", [&] { button->raycastTarget = true; }, true},
      {"its pivot moved", [&] { rt->pivot = {0, 0.5f}; }, true},
      {"its pivot moved the other way", [&] { rt->pivot = {1, 0.5f}; }, false},
      {"pivot back", [&] { rt->pivot = {0.5f, 0.5f}; }, true},
      {"its panel moved", [&] { panel->GetComponent<RectTransform>()->anchoredPosition = {-200, 0}; }, false},
      {"moved back by its transform", [&] { panel->SetLocalPosition(panel->LocalPosition() + Vec3{200, 0, 0}); }, true},
      {"its panel shrunk to nothing", [&] { panel->SetLocalScale({0, 0, 1}); }, false},
      {"grown again", [&] { panel->SetLocalScale({1, 1, 1}); }, true},
      {"the canvas's holder moved", [&] { holder->SetLocalPosition({300, 0, 0}); }, false},
      {"the holder back", [&] { holder->SetLocalPosition({0, 0, 0}); }, true},
      {"the pointer moved off", [&] { Input::FeedPointer({640 + 90, 360}); }, false},
      {"a wider screen puts the button under it", [&] { eng.SetScreenSize(1460, 720); }, true},
      {"the screen as before", [&] { eng.SetScreenSize(1280, 720); }, false},
      {"a badge on a plain mount, away from the pointer",
       [&] {
         mount = eng.CreateObject("mount", canvas);
         MakeWidget<Image>("badge", mount, {0, 0}, {20, 20});
         mount->SetLocalPosition({-300, 0, 0});
       },
       false},
      {"the mount brings the badge under the pointer", [&] { mount->SetLocalPosition({90, 0, 0}); }, true},
      {"the mount moves on", [&] { mount->SetLocalPosition({200, 0, 0}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Step();
    EXPECT_EQ(es->IsPointerOverUI(), c.over);
  }
}

// More receivers on one object than the dispatcher keeps at hand: every one still hears it.
TEST_F(RoutingTest, EveryHandlerOnTheObjectHearsTheEvent) {
  Object* o = MakeRect("crowd", canvas, {0, 0}, {100, 100});
  o->AddComponent<Image>();
  for (int i = 0; i < 11; ++i) {
    Recorder* r = o->AddComponent<Recorder>();
    r->log = &log;
    r->id = std::to_string(i);
  }
  es->Tap({640, 360});
  Step(2);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    for (const char* what : {"down", "up", "click"})
      EXPECT_EQ(std::count(log.begin(), log.end(), std::to_string(i) + "." + what), 1);
  }
}

TEST_F(RoutingTest, EventsGoToTheFirstHandlerUpTheParentChain) {
  int clicks = 0;
  Button* b = MakeButton("button", canvas, {0, 0}, {200, 60}, &clicks);
  // The label covers the button and catches the pointer, but has no handler of its own.
  Text* label = MakeWidget<Text>("label", b->gameObject, {0, 0}, {200, 60});
  ASSERT_EQ(es->Raycast({640, 360}), label->gameObject);
  es->Tap({640, 360});
  Step(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, ClickNeedsPressAndReleaseOnTheSameObject) {
  MakeRecorder("a", canvas, {-100, 0}, {100, 100});
  MakeRecorder("b", canvas, {100, 0}, {100, 100});
  es->Press(canvas->Find("a"));
  Step();
  es->Release(canvas->Find("b"));
  Step(2);
  // Touch semantics: enter before the press; moving onto b while down exits a and enters b;
  // the release goes to a (it took the press), and there is no click anywhere.
  std::vector<std::string> expected{"a.enter", "a.down", "a.exit", "b.enter", "a.up", "b.exit"};
  EXPECT_EQ(log, expected);

  log.clear();
  es->Press(canvas->Find("a"));
  Step();
  es->Release(canvas->Find("a"));
  Step(2);
  expected = {"a.enter", "a.down", "a.up", "a.click", "a.exit"};
  EXPECT_EQ(log, expected);
}

TEST_F(RoutingTest, DisabledButtonTakesThePressButDoesNotClick) {
  int clicks = 0, behind = 0;
  MakeButton("behind", canvas, {0, 0}, {300, 300}, &behind);
  Button* b = MakeButton("b", canvas, {0, 0}, {100, 100}, &clicks);
  b->SetInteractable(false);
  EXPECT_EQ(b->CurrentState(), SelectionState::Disabled);
  es->TapObject(b->gameObject);
  Step(2);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 0) << "a disabled button still covers what is behind it";
  b->SetInteractable(true);
  es->TapObject(b->gameObject);
  Step(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, DragStartsOnlyPastTheThreshold) {
  Object* panel = MakeRect("panel", canvas, {0, 0}, {400, 400});
  panel->AddComponent<Image>();
  Dragger* dragger = panel->AddComponent<Dragger>();
  dragger->log = &log;
  int clicks = 0;
  MakeButton("button", panel, {0, 0}, {100, 100}, &clicks);

  // A wobble smaller than the threshold is still a tap on the button.
  es->Drag({640, 360}, {640 + es->dragThreshold - 2, 360}, 3);
  Step(5);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(dragger->drags, 0);
  EXPECT_EQ(clicks, 1);

  // A real drag goes to the panel; the button lets go and does not click.
  es->Drag({640, 360}, {740, 360}, 4);
  Step(6);
  std::vector<std::string> expected{"drag.begin", "drag.end"};
  EXPECT_EQ(log, expected);
  EXPECT_GE(dragger->drags, 3);
  EXPECT_EQ(dragger->last, (Vec2{740, 360}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(canvas->Find("panel/button")->GetComponent<Button>()->IsPointerDown());
}

TEST_F(RoutingTest, TapOutsideTheUiGoesToTheWorldHandler) {
  std::vector<Vec2> worldTaps;
  es->SetWorldTapHandler([&](Vec2 p) { worldTaps.push_back(p); });
  MakeWidget<Image>("hud", canvas, {0, 0}, {100, 100});  // no handler, but it is UI
  es->Tap({640, 360});
  Step();
  EXPECT_TRUE(es->IsPointerOverUI());
  Step();
  es->Tap({100, 100});
  Step();
  EXPECT_FALSE(es->IsPointerOverUI());
  Step();
  ASSERT_EQ(worldTaps.size(), 1u);
  EXPECT_EQ(worldTaps[0], (Vec2{100, 100}));
}

TEST_F(RoutingTest, HeldButtonHearsEnterAndExitLikeAFinger) {
  MakeRecorder("horn", canvas, {0, 0}, {100, 100});
  Input::FeedPointer({640, 360});  // hovering, not pressed: nothing with touch semantics
  Step();
  EXPECT_TRUE(log.empty());
  es->Press(canvas->Find("horn"));
  Step(3);
  std::vector<std::string> expected{"horn.enter", "horn.down"};
  EXPECT_EQ(log, expected);
  es->Release(canvas->Find("horn"));
  Step();
  expected = {"horn.enter", "horn.down", "horn.up", "horn.click", "horn.exit"};
  EXPECT_EQ(log, expected);
}

TEST_F(RoutingTest, MouseHoverWithoutTouchSemantics) {
  es->touchSemantics = false;
  Button* b = MakeImageWidget<Button>("b", canvas, {0, 0}, {100, 100});
  Image* img = b->GetComponent<Image>();
  Input::FeedPointer({640, 360});
  Step();
  EXPECT_EQ(b->CurrentState(), SelectionState::Highlighted);
  EXPECT_EQ(img->tint, b->colors.highlightedColor);
  Input::FeedMouseButton(0, true);
  Step();
  EXPECT_EQ(b->CurrentState(), SelectionState::Pressed);
  EXPECT_EQ(img->DrawColor(), b->colors.pressedColor);
  Input::FeedMouseButton(0, false);
  Input::FeedPointer({10, 10});
  Step(2);
  EXPECT_EQ(b->CurrentState(), SelectionState::Normal);
  EXPECT_EQ(img->tint, b->colors.normalColor);
}

TEST_F(RoutingTest, FingersAreRoutedIndependently) {
  MakeRecorder("horn", canvas, {-200, 0}, {100, 100});
  int clicks = 0;
  MakeButton("pause", canvas, {200, 0}, {100, 100}, &clicks);
  Input::FeedTouch(0, {440, 360}, TouchPhase::Began);  // thumb on the horn
  Step();
  Input::FeedTouch(1, {840, 360}, TouchPhase::Began);
  Step();
  Input::FeedTouch(1, {840, 360}, TouchPhase::Ended);
  Step(2);
  EXPECT_EQ(clicks, 1);
  std::vector<std::string> expected{"horn.enter", "horn.down"};
  EXPECT_EQ(log, expected) << "the second finger does not disturb the first";
  Input::FeedTouch(0, {440, 360}, TouchPhase::Ended);
  Step();
  expected = {"horn.enter", "horn.down", "horn.up", "horn.click", "horn.exit"};
  EXPECT_EQ(log, expected);
}

TEST_F(RoutingTest, HeadlessCallsExplainWhyTheyCannotAim) {
  std::string why;
  EXPECT_FALSE(es->TapObject(nullptr, &why));
  EXPECT_EQ(why, "no such object");
  Object* hidden = MakeRect("hidden", canvas, {0, 0}, {10, 10});
  hidden->SetActive(false);
  EXPECT_FALSE(es->Press(hidden, &why));
  EXPECT_NE(why.find("inactive"), std::string::npos);
  Object* plain = eng.CreateObject("plain");
  EXPECT_FALSE(es->TapObject(plain, &why));
  EXPECT_NE(why.find("no screen rectangle"), std::string::npos);
  EXPECT_EQ(Input::PendingEvents(), 0u);
}

}  // namespace
