// Track piece geometry: lengths and end frames of each shape, arc-length parameterisation,
// world placement, joining pieces, and the rails and ties UpdateTracks() builds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "packages/track/TrackPiece.h"
#include "packages/track/TrackSystem.h"

namespace {

using namespace engine;
using track::SplineKind;
using track::TrackPiece;
using track::TrackShape;

struct TrackPieceTest : ::testing::Test {
  Engine eng;
  track::TrackSystem* system = eng.AddSystem(std::make_unique<track::TrackSystem>());
  TrackPiece* Piece(const std::string& name, const std::function<void(TrackPiece&)>& setup) {
    auto* p = eng.CreateObject(name)->AddComponent<TrackPiece>();
    setup(*p);
    return p;
  }
};

void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct ShapeCase {
  const char* name;
  std::function<void(TrackPiece&)> setup;
  float length;
  Vec3 end;
  Vec3 endTangent;
  float tolerance;
};

std::vector<ShapeCase> Shapes() {
  const float r45 = std::sqrt(0.5f);
  const float k = 0.5522847f * 10;  // Bezier handle length for a quarter circle of radius 10
  return {
      {"straight", [](TrackPiece& p) { p.length = 10; }, 10, {0, 0, 10}, {0, 0, 1}, 1e-4f},
      {"right arc",
       [](TrackPiece& p) {
         p.shape = TrackShape::Arc;
         p.radius = 20;
         p.arcAngle = 90;
       },
       20 * kPi / 2, {20, 0, 20}, {1, 0, 0}, 1e-3f},
      {"left arc",
       [](TrackPiece& p) {
         p.shape = TrackShape::Arc;
         p.radius = 15;
         p.arcAngle = -45;
       },
       15 * kPi / 4, {-15 * (1 - r45), 0, 15 * r45}, {-r45, 0, r45}, 1e-3f},
      {"straight spline",
       [](TrackPiece& p) {
         p.shape = TrackShape::Spline;
         p.controlPoints = {{0, 0, 0}, {0, 0, 3}, {0, 0, 10}};
       },
       10, {0, 0, 10}, {0, 0, 1}, 1e-3f},
      {"climbing spline",
       [](TrackPiece& p) {
         p.shape = TrackShape::Spline;
         p.controlPoints = {{0, 0, 0}, {0, 0, 10}, {0, 3, 20}, {0, 3, 30}};
       },
       -1, {0, 3, 30}, {0, 0, 1}, 2e-2f},
      {"bezier quarter circle",
       [k](TrackPiece& p) {
         p.shape = TrackShape::Spline;
         p.splineKind = SplineKind::Bezier;
         p.controlPoints = {{0, 0, 0}, {0, 0, k}, {10 - k, 0, 10}, {10, 0, 10}};
       },
       10 * kPi / 2, {10, 0, 10}, {1, 0, 0}, 2e-2f},
  };
}

TEST_F(TrackPieceTest, ShapesHaveTheirLengthEndFrameAndArcLengthParameter) {
  for (const ShapeCase& c : Shapes()) {
    TrackPiece* p = Piece(c.name, c.setup);
    float len = p->Length();
    if (c.length > 0) {
      EXPECT_NEAR(len, c.length, c.length * 2e-3f) << c.name;
    }
    ExpectNear(p->PositionAt(0), {0, 0, 0}, 1e-4f, c.name);
    ExpectNear(p->PositionAt(len), c.end, c.tolerance * 10, c.name);
    ExpectNear(p->TangentAt(len), c.endTangent, c.tolerance, c.name);
    // Equal steps of s are equal steps along the curve, and the frame looks along it.
    const int n = 40;
    for (int i = 0; i < n; ++i) {
      float s = len * static_cast<float>(i) / n, ds = len / n;
      float chord = Distance(p->PositionAt(s), p->PositionAt(s + ds));
      EXPECT_NEAR(chord, ds, ds * 0.01f) << c.name << " at " << s;
      Vec3 dir = (p->PositionAt(s + ds * 0.01f) - p->PositionAt(s)).Normalized();
      EXPECT_GT(Dot(dir, p->TangentAt(s)), 0.999f) << c.name << " at " << s;
      EXPECT_GT(Dot(p->RotationAt(s) * Vec3::Forward(), p->TangentAt(s)), 0.9999f) << c.name;
    }
  }
}

TEST_F(TrackPieceTest, CatmullRomPassesThroughEveryControlPoint) {
  std::vector<Vec3> pts;
  for (int i = 0; i <= 6; ++i) {
    float a = static_cast<float>(i) / 6 * kPi / 2;
    pts.push_back({20 * (1 - std::cos(a)), 0, 20 * std::sin(a)});
  }
  TrackPiece* p = Piece("curve", [&](TrackPiece& t) {
    t.shape = TrackShape::Spline;
    t.controlPoints = pts;
  });
  EXPECT_NEAR(p->Length(), 20 * kPi / 2, 0.1f);
  for (const Vec3& cp : pts) {
    float best = 1e9f;
    for (float s = 0; s <= p->Length(); s += 0.01f) best = std::min(best, Distance(p->PositionAt(s), cp));
    EXPECT_LT(best, 0.01f);
  }
}

TEST_F(TrackPieceTest, WorldPlacementAbsoluteStartAndTheLineBeyondTheEnds) {
  TrackPiece* p = Piece("p", [](TrackPiece& t) { t.length = 10; });
  p->gameObject->SetPosition({5, 1, 0});
  p->gameObject->SetEulerAngles({0, 90, 0});  // heading +x
  ExpectNear(p->PositionAt(4), {9, 1, 0}, 1e-4f, "rotated");
  ExpectNear(p->TangentAt(4), {1, 0, 0}, 1e-4f, "rotated");
  ExpectNear(p->PositionAt(12), {17, 1, 0}, 1e-4f, "past the end");
  ExpectNear(p->PositionAt(-3), {2, 1, 0}, 1e-4f, "before the start");
  Object* o = eng.CreateObject("o");
  p->ApplyAbsoluteStart(o);
  ExpectNear(o->Position(), {5, 1, 0}, 1e-4f, "start");
  ExpectNear(o->Forward(), {1, 0, 0}, 1e-4f, "start heading");
}

TEST_F(TrackPieceTest, AttachedPiecesMeetWithoutAKink) {
  TrackPiece* a = Piece("a", [](TrackPiece& t) { t.length = 10; });
  a->gameObject->SetEulerAngles({0, 30, 0});
  TrackPiece* b = Piece("b", [](TrackPiece& t) {
    t.shape = TrackShape::Arc;
    t.radius = 12;
    t.arcAngle = -60;
  });
  TrackPiece* c = Piece("c", [](TrackPiece& t) {
    t.shape = TrackShape::Spline;
    t.controlPoints = {{3, 0, 2}, {3, 0, 8}, {6, 1, 14}};
  });
  b->AttachAfter(a);
  c->AttachAfter(b);
  EXPECT_EQ(a->nextTrack.Get(), b);
  EXPECT_EQ(b->nextTrack.Get(), c);
  for (auto [x, y] : {std::pair{a, b}, std::pair{b, c}}) {
    ExpectNear(x->PositionAt(x->Length()), y->AbsoluteStartPosition(), 1e-3f, y->gameObject->name);
    EXPECT_GT(Dot(x->TangentAt(x->Length()), y->TangentAt(0)), 0.9999f) << y->gameObject->name;
  }
}

TEST_F(TrackPieceTest, EditingTheShapeUpdatesTheLineAndAsksForARebuild) {
  TrackPiece* p = Piece("p", [](TrackPiece& t) { t.length = 10; });
  p->UpdateTracks();
  EXPECT_FALSE(p->needsRebuild);
  EXPECT_FLOAT_EQ(p->Length(), 10);
  p->length = 25;
  EXPECT_FLOAT_EQ(p->Length(), 25);
  EXPECT_TRUE(p->needsRebuild);
}

TEST_F(TrackPieceTest, UpdateTracksBendsTwoRailsAndSpacesTies) {
  TrackPiece* p = Piece("arc", [](TrackPiece& t) {
    t.shape = TrackShape::Arc;
    t.radius = 30;
    t.arcAngle = 60;
  });
  p->SetRailMesh(TrackPiece::DefaultRailMesh());
  p->SetTieMesh(TrackPiece::DefaultTieMesh());
  EXPECT_TRUE(p->needsRebuild);
  uint64_t v = p->generatedRails->version;
  p->UpdateTracks();
  EXPECT_FALSE(p->needsRebuild);
  EXPECT_GT(p->generatedRails->version, v);

  float len = p->Length();
  const Mesh& rails = *p->generatedRails;
  const Mesh& ties = *p->generatedTies;
  size_t railRepeats = static_cast<size_t>(std::lround(len / 1.0f));
  EXPECT_EQ(rails.VertexCount(), 2 * railRepeats * p->railMesh->VertexCount());
  size_t tieCount = static_cast<size_t>(std::lround(len / p->tieSpacing));
  EXPECT_EQ(ties.VertexCount(), tieCount * p->tieMesh->VertexCount());
  for (const Mesh* m : {&rails, &ties}) {
    EXPECT_EQ(m->normals.size(), m->positions.size());
    for (uint32_t i : m->indices) ASSERT_LT(i, m->VertexCount());
  }
  // Every rail vertex sits on one of the two rails: its distance from the arc's centre is the
  // radius plus or minus half the gauge, give or take the rail's own width.
  Vec3 centre{30, 0, 0};
  int inner = 0, outer = 0;
  for (const Vec3& q : rails.positions) {
    float d = Distance(Vec3{q.x, 0, q.z}, centre);
    float off = std::fabs(d - 30);
    EXPECT_NEAR(off, p->gauge / 2, 0.08f);
    (d < 30 ? inner : outer)++;
  }
  EXPECT_EQ(inner, outer);
  // Ties lie across the line, under the rails.
  for (const Vec3& q : ties.positions) {
    EXPECT_LT(std::fabs(Distance(Vec3{q.x, 0, q.z}, centre) - 30), 1.4f);
    EXPECT_LT(q.y, -0.14f);
  }

  // The far stand-ins: the same repeats with only the faces that look up or along the line.
  ASSERT_TRUE(rails.farMesh && ties.farMesh);
  EXPECT_GT(rails.farDistance, 0);
  EXPECT_GT(ties.farDistance, 0);
  const Mesh& farRails = *rails.farMesh;
  const Mesh& farTies = *ties.farMesh;
  // Rails: the tops of head, web and foot, one face of the three each box has (top and sides).
  EXPECT_EQ(farRails.TriangleCount() * 3, rails.TriangleCount());
  // Ties: top and the two faces along the line, three of the five (no underside, two ends).
  EXPECT_EQ(farTies.TriangleCount() * 5, ties.TriangleCount() * 3);
  EXPECT_EQ(farRails.version, rails.version);
  for (const Mesh* m : {&farRails, &farTies}) {
    for (uint32_t i : m->indices) ASSERT_LT(i, m->VertexCount());
    for (const Vec3& n : m->normals) EXPECT_GT(n.y, -0.7f) << "no undersides";
  }
  // They cover what the full meshes cover.
  EXPECT_NEAR(Distance(farTies.boundsMin, ties.boundsMin), 0, 1e-3f);
  EXPECT_NEAR(Distance(farRails.boundsMax, rails.boundsMax), 0, 1e-3f);

  // Further off still, the far ties give way to one strip of tie tops: one face a tie, each
  // stretched over its tie's whole slot, so the strip runs the piece without a gap.
  ASSERT_TRUE(farTies.farMesh);
  EXPECT_GT(farTies.farDistance, ties.farDistance);
  const Mesh& band = *farTies.farMesh;
  EXPECT_EQ(band.TriangleCount() * 5, ties.TriangleCount());
  EXPECT_EQ(band.version, ties.version);
  for (const Vec3& n : band.normals) EXPECT_NEAR(n.y, 1, 1e-4f);
  float topOfTies = ties.boundsMax.y;
  for (const Vec3& q : band.positions) EXPECT_NEAR(q.y, topOfTies, 1e-3f) << "at the tops of the ties";
  float slots = 0;
  for (size_t t = 0; t + 2 < band.indices.size(); t += 3) {
    Vec3 a = band.positions[band.indices[t]], b = band.positions[band.indices[t + 1]],
         c = band.positions[band.indices[t + 2]];
    slots += Cross(b - a, c - a).Length() * 0.5f;
  }
  // Its area is the ties' width along the piece's whole length (the arc bends it a little).
  float width = TrackPiece::DefaultTieMesh()->boundsMax.x - TrackPiece::DefaultTieMesh()->boundsMin.x;
  EXPECT_NEAR(slots, width * p->Length(), width * p->Length() * 0.02f);
  // And the far rails to one flat strip a rail, a foot wide, at the tops of the rails.
  ASSERT_TRUE(farRails.farMesh);
  EXPECT_GT(farRails.farDistance, rails.farDistance);
  const Mesh& railBand = *farRails.farMesh;
  EXPECT_EQ(railBand.TriangleCount() * 3, farRails.TriangleCount());
  for (const Vec3& q : railBand.positions) EXPECT_NEAR(q.y, 0, 1e-3f) << "at the tops of the rails";
  for (const Vec3& n : railBand.normals) EXPECT_NEAR(n.y, 1, 1e-4f);
}

// A straight takes long rail repeats (it has no bend to follow); they must still run the whole
// piece without a gap and stay on the two rails, whatever the length.
TEST_F(TrackPieceTest, StraightRailsRunTheWholePieceInLongRepeats) {
  for (float len : {0.7f, 5.0f, 37.3f, 400.0f}) {
    SCOPED_TRACE(len);
    TrackPiece* p = Piece("straight", [&](TrackPiece& t) { t.length = len; });
    p->SetRailMesh(TrackPiece::DefaultRailMesh());
    p->UpdateTracks();
    const Mesh& rails = *p->generatedRails;
    ASSERT_GT(rails.VertexCount(), 0u);
    EXPECT_NEAR(rails.boundsMin.z, 0, 1e-3f);
    EXPECT_NEAR(rails.boundsMax.z, len, 1e-3f);
    for (const Vec3& q : rails.positions) ASSERT_NEAR(std::fabs(q.x), p->gauge / 2, 0.08f);
    // Every stretch of a metre has rail on both sides: no repeat leaves a gap.
    for (float z = 0.25f; z < len; z += 1.0f) {
      bool left = false, right = false;
      for (size_t t = 0; t + 2 < rails.indices.size(); t += 3) {
        float lo = 1e9f, hi = -1e9f, x = 0;
        for (int k = 0; k < 3; ++k) {
          const Vec3& v = rails.positions[rails.indices[t + k]];
          lo = std::min(lo, v.z);
          hi = std::max(hi, v.z);
          x = v.x;
        }
        if (lo <= z && z <= hi) (x < 0 ? left : right) = true;
      }
      ASSERT_TRUE(left && right) << "at " << z;
    }
    // Far fewer triangles than one repeat per metre would take.
    size_t perMetre = 2 * static_cast<size_t>(std::max(1L, std::lround(len))) * p->railMesh->TriangleCount();
    if (len > 16) {
      EXPECT_LT(rails.TriangleCount(), perMetre / 4);
    }
    eng.Destroy(p->gameObject);
  }
}

TEST_F(TrackPieceTest, WithoutTemplatesTheGeneratedGeometryIsEmptied) {
  TrackPiece* p = Piece("p", [](TrackPiece& t) { t.length = 10; });
  p->SetRailMesh(TrackPiece::DefaultRailMesh());
  p->SetTieMesh(TrackPiece::DefaultTieMesh());
  p->UpdateTracks();
  ASSERT_GT(p->generatedRails->VertexCount(), 0u);
  p->SetRailMesh(nullptr);
  p->SetTieMesh(nullptr);
  p->UpdateTracks();
  EXPECT_EQ(p->generatedRails->VertexCount(), 0u);
  EXPECT_EQ(p->generatedTies->VertexCount(), 0u);
}

TEST_F(TrackPieceTest, FirstFrameBuildsGeometryOfAPieceThatNeedsIt) {
  TrackPiece* p = Piece("p", [](TrackPiece& t) {
    t.length = 6;
    t.railMesh = TrackPiece::DefaultRailMesh();
  });
  eng.Step(0.02);
  EXPECT_FALSE(p->needsRebuild);
  EXPECT_GT(p->generatedRails->VertexCount(), 0u);
}

}  // namespace
