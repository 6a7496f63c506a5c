// Filled images: the shape of every fill method, and how much of its image a fill covers on
// screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/UiGeometry.h"
#include "engine/ui/Image.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

using Method = engine::Image::FillMethod;

// A point is inside a triangle when it is not strictly left of one edge and strictly right of
// another. This works for either winding, and a point exactly on an edge counts as inside. An
// empty list contains nothing.
bool Inside(const std::vector<UnitTriangle>& tris, Vec2 p) {
  for (const auto& t : tris) {
    // Twice the signed area of a, b, q: positive when q is left of the line from a to b. For a
    // (0,0), b (1,0) and q (0,1) it is 1.
    auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    float d1 = side(t.a, t.b, p), d2 = side(t.b, t.c, p), d3 = side(t.c, t.a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

// Points are in the unit square with y upwards. What origin means depends on the method: 1 is the
// right for Horizontal but the top for Vertical.
struct FillCase {
  const char* name;
  Method method;
  int origin;
  bool clockwise;
  float amount;
  float area;      // of the unit square
  Vec2 filled;     // a point the fill covers
  Vec2 empty;      // a point it leaves out (ignored when area is 1)
};

// A clockwise quarter from the bottom sweeps from six to nine o'clock, so it holds (0.25, 0.25)
// and not (0.75, 0.25). Radial90 turns about the corner, and its clockwise half starts at the left
// edge and ends on the diagonal: (0.2, 0.6) is above it, (0.6, 0.2) below.
const FillCase kCases[] = {
    {"horizontal from left", Method::Horizontal, 0, true, 0.3f, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
    {"horizontal from right", Method::Horizontal, 1, true, 0.3f, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
    {"vertical from top", Method::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.9f}, {0.5f, 0.1f}},
    {"radial 360 quarter from bottom, clockwise", Method::Radial360, 0, true, 0.25f, 0.25f,
     {0.25f, 0.25f}, {0.75f, 0.25f}},
    {"radial 360 quarter from bottom, anticlockwise", Method::Radial360, 0, false, 0.25f, 0.25f,
     {0.75f, 0.25f}, {0.25f, 0.25f}},
    {"radial 360 from top, clockwise", Method::Radial360, 2, true, 0.125f, 0.125f, {0.6f, 0.9f},
     {0.4f, 0.9f}},
    {"radial 360 three quarters", Method::Radial360, 0, true, 0.75f, 0.75f, {0.75f, 0.75f},
     {0.75f, 0.25f}},
    {"radial 180 half from bottom", Method::Radial180, 0, true, 0.5f, 0.5f, {0.25f, 0.5f},
     {0.75f, 0.5f}},
    {"radial 90 half from bottom-left", Method::Radial90, 0, true, 0.5f, 0.5f, {0.2f, 0.6f},
     {0.6f, 0.2f}},
    {"full radial", Method::Radial360, 3, false, 1.0f, 1.0f, {0.05f, 0.95f}, {}},
    {"nothing", Method::Radial360, 0, true, 0.0f, 0.0f, {}, {0.5f, 0.5f}},
};

TEST(FillGeometryTest, EachMethodCoversTheRightPartOfItsImage) {
  for (const FillCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto tris = FillTriangles(c.method, c.origin, c.clockwise, c.amount);
    // The area alone would accept a fill on the wrong side, and the two points alone a wrong
    // amount, so both are checked.
    EXPECT_NEAR(TrianglesArea(tris), c.area, 1e-3f);
    if (c.area > 0) {
      EXPECT_TRUE(Inside(tris, c.filled));
    }
    if (c.area < 1) {
      EXPECT_FALSE(Inside(tris, c.empty));
    }
  }
}

TEST(FillGeometryTest, SlicedBordersKeepTheirSizeAndShrinkWhenTheyDoNotFit) {
  // A 32x32 picture with 8-pixel borders on a 100x50 image: corners stay 8 units.
  auto pieces = SlicePieces({8, 8, 8, 8}, {32, 32}, {100, 50});
  ASSERT_EQ(pieces.size(), 9u);
  // Positions are fractions of the image and uvs fractions of the picture: 8/100 = 0.08 across,
  // 8/50 = 0.16 up, and 8/32 = 0.25 in the texture.
  EXPECT_NEAR(pieces[0].pos1.x, 0.08f, 1e-5f);
  EXPECT_NEAR(pieces[0].pos1.y, 8.0f / 50, 1e-5f);
  EXPECT_NEAR(pieces[0].uv1.x, 0.25f, 1e-5f);
  // On a 10-unit-wide image the 16 units of border squeeze to fit, leaving no middle column.
  auto squeezed = SlicePieces({8, 8, 8, 8}, {32, 32}, {10, 50});
  for (const auto& p : squeezed) EXPECT_LE(p.pos1.x, 1.0f + 1e-5f);
  // Two columns remain, while the height of 50 still holds all three rows: 2 x 3 = 6.
  EXPECT_EQ(squeezed.size(), 6u);
}

struct FillDrawTest : DrawFixture {};

TEST_F(FillDrawTest, RadialQuarterFillCoversAQuarterOfItsImage) {
  Camera* cam = MakeCamera({0, 0, -5})->GetComponent<Camera>();
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = Color::Black();
  Object* canvas = MakeCanvas();
  Object* o = MakeRect("dial", canvas, {0, 0}, {400, 400});
  auto* img = o->AddComponent<engine::Image>();
  img->type = engine::Image::Type::Filled;
  img->fillMethod = Method::Radial360;
  img->fillOrigin = 0;
  img->SetFillAmount(0.25f);
  DrawFrame();
  Rect r = RectTransform::Of(o)->ScreenRect();
  float total = r.width * r.height;
  // Guards the ratios below: on a rect of very few pixels the edges alone could exceed the
  // tolerance.
  ASSERT_GT(total, 1000);
  int white = Count(r, IsBright);
  EXPECT_NEAR(white / total, 0.25f, 0.02f);
  // Clockwise from the bottom: the bottom-left quarter.
  Rect bottomLeft{r.x, r.y, r.width / 2, r.height / 2};
  // Any quarter would pass the check on the whole rect; this one pins down which quarter is
  // filled.
  EXPECT_NEAR(Count(bottomLeft, IsBright) / (total / 4), 1.0f, 0.03f);

  img->SetFillAmount(0.6f);
  DrawFrame();
  // A sweep of 0.6 of a turn is 216 degrees, which covers about 0.591 of a square rather than 0.6;
  // the tolerance leaves room for that.
  EXPECT_NEAR(Count(r, IsBright) / total, 0.6f, 0.02f);
}

}  // namespace
