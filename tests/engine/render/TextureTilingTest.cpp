// A material's texture scale and offset pick the part of a picture a mesh shows: a quarter of
// a four-colour picture fills the whole face, the offset's y is measured from the picture's
// bottom edge, and the defaults show the whole picture.
#include <gtest/gtest.h>

#include <array>

#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

// Top-left red, top-right green, bottom-left blue, bottom-right white.
std::shared_ptr<Texture2D> Quadrants() {
  auto t = Texture2D::Make(2, 2);
  t->smooth = false;
  const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  for (int i = 0; i < 4; ++i) std::copy(colours[i], colours[i] + 4, t->Pixel(i % 2, i / 2));
  return t;
}

enum class Tint { Red, Green, Blue, White, Other };

Tint Of(const uint8_t* p) {
  bool r = p[0] > 200, g = p[1] > 200, b = p[2] > 200;
  bool r0 = p[0] < 60, g0 = p[1] < 60, b0 = p[2] < 60;
  if (r && g0 && b0) return Tint::Red;
  if (r0 && g && b0) return Tint::Green;
  if (r0 && g0 && b) return Tint::Blue;
  if (r && g && b) return Tint::White;
  return Tint::Other;
}

struct TextureTilingTest : DrawFixture {
  MeshRenderer* face = nullptr;
  void Build() {
    Camera* c = MakeCamera({0, 0, -5})->GetComponent<Camera>();
    c->clearFlags = CameraClear::SolidColor;
    c->backgroundColor = Color::Black();
    Object* o = eng.CreateObject("board");
    face = o->AddComponent<MeshRenderer>();
    face->mesh = MeshGen::Box({3, 3, 0.1f});
    face->material.texture = Quadrants();
    face->material.unlit = true;
    face->material.fog = false;
  }
  // The tints at the four inner corners of the board's middle (+-40 px around the centre).
  std::array<Tint, 4> Corners() const {
    int cx = kWidth / 2, cy = kHeight / 2;
    return {Of(At(cx - 40, cy + 40)), Of(At(cx + 40, cy + 40)), Of(At(cx - 40, cy - 40)),
            Of(At(cx + 40, cy - 40))};
  }
};

TEST_F(TextureTilingTest, DefaultShowsTheWholePictureUpright) {
  Build();
  DrawFrame();
  auto c = Corners();
  // Which way the box face runs across is the mesh's business; up is up.
  auto top = [](Tint t) { return t == Tint::Red || t == Tint::Green; };
  auto bottom = [](Tint t) { return t == Tint::Blue || t == Tint::White; };
  EXPECT_TRUE(top(c[0]) && top(c[1]));
  EXPECT_NE(c[0], c[1]);
  EXPECT_TRUE(bottom(c[2]) && bottom(c[3]));
  EXPECT_NE(c[2], c[3]);
}

TEST_F(TextureTilingTest, HalfScaleAndAnOffsetFillTheFaceWithOneQuarter) {
  Build();
  struct Case {
    Vec2 offset;
    Tint tint;
  } cases[] = {
      {{0, 0.5f}, Tint::Red},      // the top row sits at 1 - tile height
      {{0.5f, 0.5f}, Tint::Green},
      {{0, 0}, Tint::Blue},
      {{0.5f, 0}, Tint::White},
  };
  face->material.textureScale = {0.5f, 0.5f};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.offset.x << ", " << k.offset.y);
    face->material.textureOffset = k.offset;
    DrawFrame();
    for (Tint t : Corners()) EXPECT_EQ(t, k.tint);
  }
}

}  // namespace
