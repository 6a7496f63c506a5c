// Canvas scaling and layout rectangles: anchors, pivots, screen changes, and the local transform
// kept in step with the layout.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

void ExpectRectNear(const Rect& r, const Rect& expected) {
  EXPECT_NEAR(r.x, expected.x, 1e-3);
  EXPECT_NEAR(r.y, expected.y, 1e-3);
  EXPECT_NEAR(r.width, expected.width, 1e-3);
  EXPECT_NEAR(r.height, expected.height, 1e-3);
}

struct LayoutTest : UiFixture {
  Object* canvas = nullptr;
  LayoutTest() { canvas = MakeCanvas(); }
  RectTransform* Rt(Object* o) { return o->GetComponent<RectTransform>(); }
};

TEST_F(LayoutTest, CanvasScaleFollowsTheScreenAgainstTheReference) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  const Case cases[] = {
      {1280, 720, 0.5f, 1},        {2560, 1440, 0.5f, 2},      {1920, 1080, 0.5f, 1.5f},
      {1280, 1440, 0.5f, 1.41421f}, {2560, 720, 0.0f, 2},       {2560, 720, 1.0f, 1},
      {640, 720, 0.5f, 0.70711f},
  };
  Canvas* c = canvas->GetComponent<Canvas>();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
    eng.SetScreenSize(k.w, k.h);
    c->matchWidthOrHeight = k.match;
    EXPECT_NEAR(c->ScaleFactor(), k.scale, 1e-4);
    // The canvas covers the screen whatever the scale.
    ExpectRectNear(Rt(canvas)->ScreenRect(), {0, 0, static_cast<float>(k.w), static_cast<float>(k.h)});
    EXPECT_NEAR(Rt(canvas)->Size().x * k.scale, k.w, 1e-2);
  }
  c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  c->scaleFactor = 3;
  EXPECT_EQ(c->ScaleFactor(), 3);
  // The canvas's rectangle follows each setting on the same screen (640x720 from above).
  EXPECT_NEAR(Rt(canvas)->Size().x, 640.0f / 3, 1e-3);
  c->scaleFactor = 2;
  EXPECT_NEAR(Rt(canvas)->Size().x, 320, 1e-3);

  // Fitting the reference: the smaller ratio, so the reference box is always wholly on screen.
  c->scaleMode = Canvas::ScaleMode::FitReference;
  const Case fits[] = {{1280, 720, 0, 1}, {720, 1280, 0, 0.5625f}, {1280, 400, 0, 0.55556f},
                       {800, 450, 0, 0.625f}, {2560, 1440, 0, 2}};
  for (const Case& k : fits) {
    SCOPED_TRACE(testing::Message() << "fit " << k.w << "x" << k.h);
    eng.SetScreenSize(k.w, k.h);
    EXPECT_NEAR(c->ScaleFactor(), k.scale, 1e-4);
    EXPECT_GE(Rt(canvas)->Size().x + 1e-2, 1280);
    EXPECT_GE(Rt(canvas)->Size().y + 1e-2, 720);
  }
}

TEST_F(LayoutTest, StretchedRectsFollowTheScreenSize) {
  Object* panel = MakeRect("panel", canvas, {0, 0}, {0, 0});
  Rt(panel)->Stretch(10);
  ExpectRectNear(Rt(panel)->ScreenRect(), {10, 10, 1260, 700});
  eng.SetScreenSize(1920, 1080);  // scale 1.5: the 10-unit inset becomes 15 pixels
  ExpectRectNear(Rt(panel)->ScreenRect(), {15, 15, 1890, 1050});
  eng.SetScreenSize(1280, 960);  // taller screen: scale 2^(log2(1.333)/2)
  float s = canvas->GetComponent<Canvas>()->ScaleFactor();
  ExpectRectNear(Rt(panel)->ScreenRect(), {10 * s, 10 * s, 1280 - 20 * s, 960 - 20 * s});
}

TEST_F(LayoutTest, CornerAnchorsKeepTheirDistanceFromTheCorner) {
  Object* coins = MakeRect("coins", canvas, {-20, -20}, {100, 50});
  Rt(coins)->anchorMin = Rt(coins)->anchorMax = {1, 1};
  Rt(coins)->pivot = {1, 1};
  ExpectRectNear(Rt(coins)->ScreenRect(), {1280 - 20 - 100, 720 - 20 - 50, 100, 50});
  eng.SetScreenSize(2560, 1440);
  ExpectRectNear(Rt(coins)->ScreenRect(), {2560 - 40 - 200, 1440 - 40 - 100, 200, 100});
}

TEST_F(LayoutTest, ChildrenAreLaidOutInTheirParentsRectangle) {
  Object* parent = MakeRect("parent", canvas, {0, 0}, {400, 200});  // 440..840 x 260..460
  Rt(parent)->pivot = {0, 1};  // moves the parent: its top-left now sits at the centre
  Object* child = MakeRect("child", parent, {10, 10}, {50, 50});
  Rt(child)->anchorMin = Rt(child)->anchorMax = {0, 0};
  Rt(child)->pivot = {0, 0};
  ExpectRectNear(Rt(parent)->ScreenRect(), {640, 160, 400, 200});
  ExpectRectNear(Rt(child)->ScreenRect(), {650, 170, 50, 50});
  // A half-size parent scales its children on screen too.
  parent->SetLocalScale({0.5f, 0.5f, 1});
  ExpectRectNear(Rt(child)->ScreenRect(), {645, 265, 25, 25});
}

TEST_F(LayoutTest, WorldPositionOfAUiObjectIsItsScreenPosition) {
  Object* badge = MakeRect("badge", canvas, {100, -50}, {20, 20});
  Canvas::RefreshAll();
  Vec3 p = badge->Position();
  EXPECT_NEAR(p.x, 740, 1e-3);
  EXPECT_NEAR(p.y, 310, 1e-3);
  eng.SetScreenSize(2560, 1440);
  Canvas::RefreshAll();
  p = badge->Position();
  EXPECT_NEAR(p.x, 1280 + 200, 1e-3);
  EXPECT_NEAR(p.y, 720 - 100, 1e-3);
}

TEST_F(LayoutTest, LocalMovesFoldIntoTheAnchoredPosition) {
  Object* panel = MakeRect("panel", canvas, {0, 0}, {100, 100});
  Rt(panel)->anchorMin = Rt(panel)->anchorMax = {1, 0};  // bottom-right corner
  Canvas::RefreshAll();
  // A tween or a drag writes the local position directly.
  { Vec3 p = panel->LocalPosition(); p.x -= 300; panel->SetLocalPosition(p); }
  { Vec3 p = panel->LocalPosition(); p.y += 40; panel->SetLocalPosition(p); }
  EXPECT_NEAR(Rt(panel)->ScreenCenter().x, 1280 - 300, 1e-3);
  EXPECT_EQ(Rt(panel)->anchoredPosition, (Vec2{-300, 40}));
  // ...and the element then stays put relative to its anchor when the screen changes.
  eng.SetScreenSize(2560, 1440);
  EXPECT_NEAR(Rt(panel)->ScreenCenter().x, 2560 - 600, 1e-3);
  // Writing the anchored position wins over a local move in the same frame.
  { Vec3 p = panel->LocalPosition(); p.x += 1000; panel->SetLocalPosition(p); }
  Rt(panel)->anchoredPosition = {-10, 10};
  Canvas::RefreshAll();
  EXPECT_EQ(Rt(panel)->anchoredPosition, (Vec2{-10, 10}));
  EXPECT_NEAR(Rt(panel)->ScreenCenter().x, 2560 - 20, 1e-3);
}

// The frame's layout pass leaves hidden pages as they were, and lays one out the first pass it
// is shown: moved while hidden, it appears where it now belongs.
TEST_F(LayoutTest, HiddenPagesAreLaidOutWhenShown) {
  Object* page = MakeRect("page", canvas, {0, 0}, {400, 200});
  Object* badge = MakeRect("badge", page, {100, 0}, {20, 20});
  Object* never = MakeRect("never", canvas, {-200, 0}, {20, 20});
  never->SetActive(false);
  Canvas::RefreshAll();
  EXPECT_NEAR(never->Position().x, 440, 1e-3) << "a page hidden from the start is laid out once";
  page->SetActive(false);
  Rt(page)->anchoredPosition = {-300, 0};
  Canvas::RefreshAll();
  EXPECT_NEAR(page->LocalPosition().x, 0, 1e-3) << "hidden: not laid out by the frame's pass";
  EXPECT_NEAR(Rt(badge)->ScreenCenter().x, 440, 1e-3) << "a query lays out the chain it asks about";
  page->SetActive(true);
  Canvas::RefreshAll();
  EXPECT_NEAR(page->Position().x, 340, 1e-3);
  EXPECT_NEAR(badge->Position().x, 440, 1e-3);
  // A new screen size lays out hidden pages as well.
  page->SetActive(false);
  eng.SetScreenSize(2560, 1440);
  Canvas::RefreshAll();
  EXPECT_NEAR(page->Position().x, 1280 - 600, 1e-3);
}

// The frame's pass visits shown rectangles only, but which ones are shown changes under it.
TEST_F(LayoutTest, TheFramePassFollowsWhatIsShown) {
  Object* page = MakeRect("page", canvas, {0, 0}, {400, 200});
  Object* item = MakeRect("item", page, {100, 0}, {20, 20});
  Step();
  struct Case {
    const char* what;
    std::function<void()> before;  // done to the item's rectangle before it is moved
    float expectedX;               // the item's screen x after one frame
  };
  const Case cases[] = {
      {"shown", [] {}, 640 + 150},
      {"its rectangle disabled", [&] { Rt(item)->SetEnabled(false); }, 640 + 160},
      {"enabled again", [&] { Rt(item)->SetEnabled(true); }, 640 + 170},
      {"its page hidden and shown again", [&] { page->SetActive(false); Step(); page->SetActive(true); }, 640 + 180},
      {"moved to another shown parent", [&] { item->SetParent(canvas, false); }, 640 + 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    Rt(item)->anchoredPosition = Vec2{c.expectedX - 640, Rt(item)->anchoredPosition.Get().y};
    Step();
    EXPECT_NEAR(item->Position().x, c.expectedX, 1e-3);
  }
}

// The frame's pass lays a rectangle out again only when something it depends on changed; each
// such change, written straight into the fields, still shows after one frame. The corner marker
// sits at its parent's top-right corner, so it shows the parent's size as well as its place
// (read from the transform, which asks the layout nothing).
TEST_F(LayoutTest, TheFramePassSeesEveryChangeAndWritesNothingElse) {
  Object* panel = MakeRect("panel", canvas, {0, 0}, {400, 200});
  Object* item = MakeRect("item", panel, {0, 0}, {0, 0});
  Rt(item)->Stretch(10);
  Object* corner = MakeRect("corner", item, {0, 0}, {10, 10});
  Rt(corner)->anchorMin = Rt(corner)->anchorMax = {1, 1};
  Step();
  struct Case {
    const char* what;
    std::function<void()> change;
    Vec2 expected;  // the corner's screen point after one frame
  };
  const Case cases[] = {
      {"nothing", [] {}, {830, 450}},
      {"the panel widened", [&] { Rt(panel)->sizeDelta = {500, 200}; }, {880, 450}},
      {"the item's inset grown", [&] { Rt(item)->sizeDelta = {-40, -20}; }, {870, 450}},
      {"the item's right anchor halfway", [&] { Rt(item)->anchorMax = {0.5f, 1}; }, {620, 450}},
      {"the item's pivot to its left edge", [&] { Rt(item)->pivot = {0, 0.5f}; }, {600, 450}},
      {"the item moved", [&] { Rt(item)->anchoredPosition = Vec2{15, Rt(item)->anchoredPosition.Get().y}; }, {615, 450}},
      {"the panel moved by its transform", [&] { panel->SetLocalPosition(panel->LocalPosition() + Vec3{0, 50, 0}); }, {615, 500}},
      {"the canvas's reference doubled", [&] { canvas->GetComponent<Canvas>()->referenceResolution = Vec2{2560, 1440}; }, {627.5f, 430}},
      {"a bigger screen", [&] { eng.SetScreenSize(2560, 1440); }, {1255, 860}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Step();
    Vec3 p = corner->Position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3);
    // A second frame with no change lays nothing out again, and does not even look: the pass
    // is skipped, and what it reached last time still counts as laid out.
    uint64_t version = RectTransform::LayoutVersion();
    uint64_t stamp = corner->TransformStamp();
    uint64_t skipped = RectTransform::SkippedPasses();
    Step();
    EXPECT_EQ(RectTransform::LayoutVersion(), version);
    EXPECT_EQ(corner->TransformStamp(), stamp);
    EXPECT_EQ(RectTransform::SkippedPasses(), skipped + 1);
    EXPECT_TRUE(Rt(corner)->LaidOutInLastPass());
  }
}

TEST_F(LayoutTest, CopiesUnderAnotherParentKeepTheirPlaceWhenMovedInWorldSpace) {
  Object* left = MakeRect("left", canvas, {-300, 0}, {200, 200});
  Object* right = MakeRect("right", canvas, {300, 0}, {200, 200});
  Object* coin = MakeRect("coin", left, {0, 0}, {10, 10});
  Canvas::RefreshAll();
  Object* copy = eng.Instantiate(coin, Vec3{900, 500, 0}, Quat::Identity(), right);
  EXPECT_NEAR(Rt(copy)->ScreenCenter().x, 900, 1e-3);
  EXPECT_NEAR(Rt(copy)->ScreenCenter().y, 500, 1e-3);
  EXPECT_NEAR(Rt(copy)->anchoredPosition.Get().x, 900 - 940, 1e-3);
}

TEST_F(LayoutTest, ScreenPointsMapIntoTurnedAndSquashedRects) {
  Object* dial = MakeRect("dial", canvas, {0, 0}, {200, 100});
  dial->SetLocalEulerAngles({0, 0, 90});
  Vec2 local;
  ASSERT_TRUE(Rt(dial)->ScreenPointToLocalPoint({640, 360 + 80}, local));
  EXPECT_NEAR(local.x, 80, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
  EXPECT_TRUE(Rt(dial)->ContainsScreenPoint({640, 360 + 90}));   // along the turned long side
  EXPECT_FALSE(Rt(dial)->ContainsScreenPoint({640 + 90, 360}));  // beyond the short side
  ExpectRectNear(Rt(dial)->ScreenRect(), {590, 260, 100, 200});

  dial->SetLocalScale({0, 0, 0});  // scaled out by a page tween
  EXPECT_FALSE(Rt(dial)->ScreenPointToLocalPoint({640, 360}, local));
  EXPECT_FALSE(Rt(dial)->ContainsScreenPoint({640, 360}));
  dial->AddComponent<Text>();
  EXPECT_EQ(es->Raycast({640, 360}), nullptr);
}

TEST_F(LayoutTest, OffsetAndEdgeHelpers) {
  Object* bar = MakeRect("bar", canvas, {0, 0}, {0, 0});
  RectTransform* rt = Rt(bar);
  rt->SetAnchorsAndOffsets({0, 1}, {1, 1}, {20, -60}, {-20, -10});  // a top strip
  ExpectRectNear(rt->ScreenRect(), {20, 660, 1240, 50});
  EXPECT_EQ(rt->OffsetMin(), (Vec2{20, -60}));
  EXPECT_EQ(rt->OffsetMax(), (Vec2{-20, -10}));
  rt->SetOffsetMin({40, -100});
  ExpectRectNear(rt->ScreenRect(), {40, 620, 1220, 90});
  rt->SetOffsetMax({0, 0});
  ExpectRectNear(rt->ScreenRect(), {40, 620, 1240, 100});

  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 30, 200);
  ExpectRectNear(rt->ScreenRect(), {1280 - 30 - 200, 620, 200, 100});
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
  EXPECT_NEAR(rt->ScreenRect().height, 40, 1e-3);
}

TEST_F(LayoutTest, DrawListIsCanvasOrderThenHierarchyOrder) {
  Object* back = MakeCanvas("Back", -1);
  Image* a = MakeWidget<Image>("a", canvas, {0, 0}, {10, 10});
  Image* b = MakeWidget<Image>("b", a->gameObject, {0, 0}, {10, 10});
  Image* c = MakeWidget<Image>("c", canvas, {0, 0}, {10, 10});
  Image* d = MakeWidget<Image>("d", back, {0, 0}, {10, 10});
  Image* hidden = MakeWidget<Image>("hidden", canvas, {0, 0}, {10, 10});
  hidden->SetEnabled(false);
  std::vector<Graphic*> expected{d, a, b, c};
  EXPECT_EQ(Canvas::CollectDrawList(), expected);

  // A nested canvas draws inside its parent canvas, and nothing of it when disabled.
  Image* popup = MakeWidget<Image>("popup", canvas, {0, 0}, {10, 10});
  Canvas* nested = popup->gameObject->AddComponent<Canvas>();
  Image* inner = MakeWidget<Image>("inner", popup->gameObject, {0, 0}, {10, 10});
  expected = {d, a, b, c, popup, inner};
  EXPECT_EQ(Canvas::CollectDrawList(), expected);
  nested->SetEnabled(false);
  expected = {d, a, b, c};
  EXPECT_EQ(Canvas::CollectDrawList(), expected);

  // Destroyed widgets leave the list once they are gone, and copies join it.
  eng.Destroy(a->gameObject);
  Object* copy = eng.Instantiate(c->gameObject, canvas);
  Step();
  std::vector<Graphic*> now = Canvas::CollectDrawList();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0], d);
  EXPECT_EQ(now[1], c);
  EXPECT_EQ(now[2], copy->GetComponent<Image>());
  EXPECT_EQ(es->Raycast({640, 360}), copy);
}

}  // namespace
