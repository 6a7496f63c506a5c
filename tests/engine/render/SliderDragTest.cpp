// A throttle slider built the way the HUD draws it (track, fill, handle images) follows a mouse
// drag fed through the input layer, and its fill rectangle follows the value.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

struct SliderDragTest : HeadlessFixture {
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  std::vector<float> values;

  SliderDragTest() {
    Object* canvas = MakeCanvas();
    // 400 x 40 canvas units in the middle of the screen.
    Object* root = MakeRect("throttle", canvas, {0, 0}, {400, 40});
    root->AddComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 1};  // the track
    Object* fillArea = MakeRect("fillArea", root, {0, 0}, {0, 0});
    RectTransform::Of(fillArea)->Stretch();
    Object* fillObj = MakeRect("fill", fillArea, {0, 0}, {0, 0});
    fillObj->AddComponent<engine::Image>()->color = {0.3f, 0.8f, 0.3f, 1};
    fill = RectTransform::Of(fillObj);
    Object* slideArea = MakeRect("handleArea", root, {0, 0}, {0, 0});
    RectTransform::Of(slideArea)->Stretch();
    Object* handle = MakeRect("handle", slideArea, {0, 0}, {30, 50});
    handle->AddComponent<engine::Image>();
    slider = root->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = RectTransform::Of(handle);
    slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    Step();
  }
};

TEST_F(SliderDragTest, MouseDragAlongTheTrackRaisesTheValueAndTheFill) {
  Rect track = RectTransform::Of(slider->gameObject)->ScreenRect();
  float y = track.y + track.height / 2;
  Vec2 start{track.x + 2, y};
  Input::FeedPointer(start);
  Input::FeedMouseButton(0, true);
  Step();
  float pressed = slider->Value();
  EXPECT_LT(pressed, 0.05f);
  for (int i = 1; i <= 6; ++i) {
    Input::FeedPointer({track.x + track.width * 0.12f * i, y});
    Step();
  }
  Input::FeedMouseButton(0, false);
  Step();
  EXPECT_NEAR(slider->Value(), 0.72f, 0.03f);
  ASSERT_FALSE(values.empty());
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
  EXPECT_EQ(values.back(), slider->Value());
  Rect f = fill->ScreenRect();
  EXPECT_NEAR(f.width / track.width, slider->Value(), 0.02f) << "the fill shows the value";

  // Moving the pointer after the release leaves the slider alone.
  Input::FeedPointer({track.x + 5, y});
  Step(2);
  EXPECT_NEAR(slider->Value(), 0.72f, 0.03f);
}

}  // namespace
