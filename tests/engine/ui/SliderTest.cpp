// Slider values: events on every change from code or pointer, clamping, whole numbers, and the
// mapping from the pointer to a value for each direction.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Drives one slider from code and from simulated pointer input, and checks its value against the
// list of values it announced. Each test starts with a fresh engine, canvas and slider, whose
// range is 0 to 1 and value 0 until changed. Setters called from code act at once, while pointer
// gestures take effect only as Step runs frames. A listener appends every announced value to
// `events`, so tests clear that list after any setup that may have fired.
struct SliderTest : UiFixture {
  Object* canvas = nullptr;
  Slider* slider = nullptr;
  std::vector<float> events;

  SliderTest() {
    canvas = MakeCanvas();
    // A 200x20 slider centred on the screen: x from 540 to 740.
    slider = MakeImageWidget<Slider>("throttle", canvas, {0, 0}, {200, 20});
    slider->onValueChanged.AddListener([this](float v) { events.push_back(v); });
  }
};

TEST_F(SliderTest, CodeChangesFireTheEventOnlyWhenTheValueChanges) {
  slider->SetMaxValue(10);
  EXPECT_TRUE(events.empty()) << "a wider range leaves the value as it is";
  slider->SetValue(4);
  // Setting the same value again adds nothing, so two entries are expected from three calls.
  slider->SetValue(4);
  slider->SetValue(2.5f);
  EXPECT_EQ(events, (std::vector<float>{4, 2.5f}));
  slider->SetValueWithoutNotify(7);
  EXPECT_EQ(slider->Value(), 7);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(SliderTest, ValuesAreClampedAndRoundedWhenWhole) {
  slider->SetMinValue(-2);
  slider->SetMaxValue(8);
  struct Case {
    bool whole;
    float in, out;
  };
  // NAN lands on the minimum. Halves round to the even neighbour: 2.5 gives 2 but 3.5 gives 4.
  const Case cases[] = {
      {false, 3.3f, 3.3f}, {false, 9, 8},  {false, -5, -2}, {false, NAN, -2},
      {true, 3.3f, 3},     {true, 3.7f, 4}, {true, 2.5f, 2},  {true, 3.5f, 4}, {true, 100, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "whole " << c.whole << " in " << c.in);
    slider->SetWholeNumbers(c.whole);
    // No case expects 0, so starting from it guarantees that SetValue makes a real change and
    // fires exactly once.
    slider->SetValueWithoutNotify(0);
    events.clear();
    slider->SetValue(c.in);
    EXPECT_EQ(slider->Value(), c.out);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], c.out);
  }
}

TEST_F(SliderTest, NarrowingTheRangeClampsAndNotifies) {
  slider->SetMaxValue(20);
  slider->SetValue(12);
  events.clear();
  slider->SetMaxValue(8);  // the tutorial lowers the throttle's maximum
  EXPECT_EQ(slider->Value(), 8);
  EXPECT_EQ(events, (std::vector<float>{8}));
  // The minimum now lies above the maximum of 8, and the minimum wins.
  slider->SetMinValue(9);
  EXPECT_EQ(slider->Value(), 9);
}

TEST_F(SliderTest, SteppingDownByOneEndsExactlyAtTheMinimum) {
  slider->SetMaxValue(20);
  slider->SetValue(10.7f);
  events.clear();
  int steps = 0;
  // Ten steps bring 10.7 to about 0.7, and the eleventh would reach -0.3 but is clamped to exactly
  // 0, which makes the exact comparison work. The limit of 100 ends the loop if that clamping
  // breaks.
  while (slider->Value() != 0 && steps < 100) {
    slider->SetValue(slider->Value() - 1);
    ++steps;
  }
  EXPECT_EQ(slider->Value(), 0);
  EXPECT_EQ(steps, 11);
  EXPECT_EQ(events.size(), 11u);
}

TEST_F(SliderTest, DraggingSetsTheValueAndFiresOnTheWay) {
  slider->SetMaxValue(20);
  ASSERT_TRUE(es->DragSlider(slider, 15, 5));
  Step(7);
  EXPECT_NEAR(slider->Value(), 15, 1e-3);
  ASSERT_GE(events.size(), 3u) << "each step of the drag moves the value";
  EXPECT_FLOAT_EQ(events.back(), slider->Value());
  // Strictly rising values also rule out a repeated event for an unchanged value.
  for (size_t i = 1; i < events.size(); ++i) EXPECT_GT(events[i], events[i - 1]);
}

TEST_F(SliderTest, PressingSetsTheValueAtOnceAndWholeDragsSnap) {
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  // The point is 62% along the track, which is 6.2 on a range of 10 and snaps to 6.
  es->Tap({540 + 200 * 0.62f, 360});
  Step();
  EXPECT_EQ(slider->Value(), 6);
  EXPECT_EQ(events, (std::vector<float>{6}));
  Step();
  // The release frame must not announce the value a second time.
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(SliderTest, PointerMapsToValueInEachDirection) {
  struct Case {
    Slider::Direction dir;
    Vec2 size;
    Vec2 point;  // a quarter of the way along the axis from the left / bottom
    float expected;
  };
  const Case cases[] = {
      {Slider::Direction::LeftToRight, {200, 20}, {540 + 50, 360}, 0.25f},
      {Slider::Direction::RightToLeft, {200, 20}, {540 + 50, 360}, 0.75f},
      {Slider::Direction::BottomToTop, {20, 200}, {640, 260 + 50}, 0.25f},
      {Slider::Direction::TopToBottom, {20, 200}, {640, 260 + 50}, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    slider->direction = c.dir;
    slider->GetComponent<RectTransform>()->sizeDelta = c.size;
    // Starts from a value that no case expects, so a tap that did nothing would fail.
    slider->SetValueWithoutNotify(0.5f);
    es->Tap(c.point);
    Step(2);
    EXPECT_NEAR(slider->Value(), c.expected, 1e-4);
    Vec2 back;
    // The reverse mapping must lead back to the tapped point.
    ASSERT_TRUE(slider->ScreenPointForValue(c.expected, back));
    EXPECT_NEAR(back.x, c.point.x, 1e-3);
    EXPECT_NEAR(back.y, c.point.y, 1e-3);
  }
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  Object* fillArea = MakeRect("fillArea", slider->gameObject, {0, 0}, {0, 0});
  // The stretched areas span the whole slider, so the handle's centre travels the full 200 pixels.
  RectTransform::Of(fillArea)->Stretch();
  Object* fill = MakeRect("fill", fillArea, {0, 0}, {0, 0});
  fill->AddComponent<Image>();
  Object* handleArea = MakeRect("handleArea", slider->gameObject, {0, 0}, {0, 0});
  RectTransform::Of(handleArea)->Stretch();
  Object* handle = MakeRect("handle", handleArea, {0, 0}, {20, 0});
  handle->AddComponent<Image>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  slider->SetMaxValue(4);

  slider->SetValue(1);
  // The fill follows through its anchor: 1 out of 4 puts its right edge at 0.25.
  EXPECT_EQ(fill->GetComponent<RectTransform>()->anchorMax, (Vec2{0.25f, 1}));
  EXPECT_NEAR(handle->GetComponent<RectTransform>()->ScreenCenter().x, 540 + 50, 1e-3);

  // Grabbing the handle off its centre does not make it jump.
  events.clear();
  // The press is 6 pixels right of the handle's centre, and that offset is kept. Moving 50 of 200
  // pixels adds 1 to the value, in two moves of 0.5, so the first event is 1.5. Without the offset
  // the press alone would give 1.12.
  es->Drag({540 + 50 + 6, 360}, {540 + 100 + 6, 360}, 2);
  Step(4);
  EXPECT_NEAR(slider->Value(), 2, 1e-3);
  EXPECT_NEAR(events.front(), 1.5f, 1e-3) << "no change on the press itself";

  // A filled image shows the value as its fill amount instead.
  fill->GetComponent<Image>()->type = Image::Type::Filled;
  slider->SetValue(3);
  EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->FillAmount(), 0.75f);
}

TEST_F(SliderTest, NonInteractableSliderIgnoresThePointer) {
  slider->SetInteractable(false);
  es->DragSlider(slider, 1, 3);
  Step(5);
  EXPECT_EQ(slider->Value(), 0);
  EXPECT_TRUE(events.empty());
}

}  // namespace
