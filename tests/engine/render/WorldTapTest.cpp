// Taps on world objects: the object under the pointer gets down, up and click through the main
// camera's ray, handlers are found up the parent chain, and widgets keep the taps they cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class TapRecorder : public Component {
  LR_COMPONENT(TapRecorder)
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void Note(const char* what) {
    if (log) log->push_back(gameObject->name + "." + what);
  }
};

struct WorldTapTest : HeadlessFixture {
  std::vector<std::string> log;
  Camera* cam = nullptr;
  WorldTapTest() { cam = MakeCamera({0, 2, -10}, {10, 0, 0})->GetComponent<Camera>(); }

  // A 1 m box collider at `position`, on a child part of an object that takes the taps.
  Object* MakeTarget(const std::string& name, Vec3 position) {
    Object* o = eng.CreateObject(name);
    o->SetPosition(position);
    o->AddComponent<TapRecorder>()->log = &log;
    Object* part = eng.CreateObject(name + "Part", o);
    part->AddComponent<BoxCollider>();
    return o;
  }
  Vec2 ScreenOf(Vec3 world) {
    Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
};

TEST_F(WorldTapTest, TheObjectUnderThePointerGetsDownUpAndClick) {
  MakeTarget("ghost", {-2, 0, 0});
  MakeTarget("coin", {2, 0, 0});
  Step();
  events->Tap(ScreenOf({2, 0, 0}));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"coin.down"}));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"coin.down", "coin.up", "coin.click"}));
  EXPECT_EQ(taps->LastPressed()->name, "coinPart");
}

TEST_F(WorldTapTest, ReleaseAwayFromThePressedObjectIsNoClick) {
  Object* ghost = MakeTarget("ghost", {0, 0, 0});
  Step();
  Vec2 on = ScreenOf({0, 0, 0});
  Input::FeedPointer(on);
  Input::FeedMouseButton(0, true);
  Step();
  Input::FeedPointer({on.x + 200, on.y});
  Input::FeedMouseButton(0, false);
  Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"ghost.down", "ghost.up"}));
  (void)ghost;
}

TEST_F(WorldTapTest, EmptySkyAndCoveringWidgetsGiveTheWorldNothing) {
  MakeTarget("ghost", {0, 0, 0});
  Step();
  events->Tap(ScreenOf({0, 6, 0}));  // above the box
  Step(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(taps->LastPressed(), nullptr);

  // A button-sized image over the box takes the tap for the interface.
  Object* canvas = MakeCanvas();
  Vec2 at = ScreenOf({0, 0, 0});
  Object* cover = MakeRect("cover", canvas, {at.x * 2 - 640, at.y * 2 - 360}, {200, 200});
  cover->AddComponent<engine::Image>();
  Step();
  events->Tap(at);
  Step(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(WorldTapTest, ObjectAtFollowsTheMainCamera) {
  MakeTarget("ghost", {0, 0, 0});
  Step();
  Vec2 centre = ScreenOf({0, 0, 0});
  ASSERT_NE(taps->ObjectAt(centre), nullptr);
  // A second camera with a higher depth looks the other way: nothing under the same point.
  Object* back = MakeCamera({0, 2, -10}, {10, 180, 0});
  back->GetComponent<Camera>()->depth = 5;
  EXPECT_EQ(taps->ObjectAt(centre), nullptr);
}

}  // namespace
