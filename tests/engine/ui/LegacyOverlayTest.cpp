// The legacy screen overlay (pictures and texts placed in viewport units) and image fill.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

struct LegacyOverlayTest : UiFixture {};

TEST_F(LegacyOverlayTest, TextureRectComesFromViewportPlaceScaleAndInset) {
  struct Case {
    Vec3 position, scale;
    Rect inset;
    Rect expected;
  };
  const Case cases[] = {
      // Full screen through the scale.
      {{0.5f, 0.5f, 0}, {1, 1, 1}, {0, 0, 0, 0}, {0, 0, 1280, 720}},
      // Full screen through the inset alone.
      {{0, 0, 0}, {0, 0, 1}, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
      // A 100-pixel picture centred at the top-right quarter point.
      {{0.75f, 0.75f, 0}, {0, 0, 1}, {-50, -50, 100, 100}, {910, 490, 100, 100}},
  };
  for (const Case& c : cases) {
    Object* o = eng.CreateObject("pic");
    o->SetLocalPosition(c.position);
    o->SetLocalScale(c.scale);
    GUITexture* t = o->AddComponent<GUITexture>();
    t->pixelInset = c.inset;
    EXPECT_EQ(t->ScreenRect(), c.expected);
  }
}

TEST_F(LegacyOverlayTest, HitTestNeedsALiveElementUnderThePoint) {
  Object* o = eng.CreateObject("ad");
  o->SetLocalPosition({0.5f, 0.5f, 0});
  o->SetLocalScale({0, 0, 1});
  GUITexture* t = o->AddComponent<GUITexture>();
  t->pixelInset = {-100, -50, 200, 100};
  EXPECT_TRUE(t->HitTest({640, 360}));
  EXPECT_FALSE(t->HitTest({640, 420}));
  t->SetEnabled(false);
  EXPECT_FALSE(t->HitTest({640, 360}));
  t->SetEnabled(true);
  o->SetActive(false);
  EXPECT_FALSE(t->HitTest({640, 360}));
  o->SetActive(true);
  // The headless tap aims at its centre like at any widget.
  Vec2 c;
  ASSERT_TRUE(EventSystem::ObjectCenter(o, c));
  EXPECT_EQ(c, (Vec2{640, 360}));
}

TEST_F(LegacyOverlayTest, OverlayDrawsInDepthOrderAndTextHasNoHitArea) {
  Object* front = eng.CreateObject("front");
  front->SetLocalPosition({0.5f, 0.5f, 2});
  GUITexture* f = front->AddComponent<GUITexture>();
  Object* back = eng.CreateObject("back");
  back->SetLocalPosition({0.5f, 0.5f, 1});
  GUITexture* b = back->AddComponent<GUITexture>();
  Object* label = eng.CreateObject("label");
  label->SetLocalPosition({0.25f, 0.5f, 3});
  GUIText* l = label->AddComponent<GUIText>();
  l->pixelOffset = {4, -2};
  EXPECT_EQ(GUIElement::CollectDrawList(), (std::vector<GUIElement*>{b, f, l}));
  // The list is kept between frames: every change to what is live, and every change of depth,
  // shows in the next one.
  front->SetLocalPosition({0.5f, 0.5f, 0});
  EXPECT_EQ(GUIElement::CollectDrawList(), (std::vector<GUIElement*>{f, b, l}));
  b->SetEnabled(false);
  EXPECT_EQ(GUIElement::CollectDrawList(), (std::vector<GUIElement*>{f, l}));
  b->SetEnabled(true);
  back->SetActive(false);
  EXPECT_EQ(GUIElement::CollectDrawList(), (std::vector<GUIElement*>{f, l}));
  back->SetActive(true);
  Object* late = eng.CreateObject("late");
  late->SetLocalPosition({0.5f, 0.5f, 5});
  GUITexture* t = late->AddComponent<GUITexture>();
  EXPECT_EQ(GUIElement::CollectDrawList(), (std::vector<GUIElement*>{f, b, l, t}));
  eng.Destroy(front);
  eng.Step(1.0 / 60);
  EXPECT_EQ(GUIElement::CollectDrawList(), (std::vector<GUIElement*>{b, l, t}));
  EXPECT_EQ(l->ScreenPosition(), (Vec2{324, 358}));
  EXPECT_FALSE(l->HitTest(l->ScreenPosition()));
}

TEST_F(LegacyOverlayTest, FillAmountIsClamped) {
  Object* canvas = MakeCanvas();
  Image* bar = MakeWidget<Image>("health", canvas, {0, 0}, {100, 10});
  const std::pair<float, float> cases[] = {{-0.5f, 0}, {0.4f, 0.4f}, {1.7f, 1}, {NAN, 0}};
  for (auto [in, out] : cases) {
    bar->SetFillAmount(in);
    EXPECT_EQ(bar->FillAmount(), out) << in;
  }
}

}  // namespace
