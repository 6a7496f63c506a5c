// Generated meshes: valid indices, unit normals pointing out of the shape, counter-clockwise
// front faces, closed surfaces, right bounds; and models merged from transformed parts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/MeshGen.h"

namespace {

using engine::Mat4;
using engine::Mesh;
using engine::MeshGen;
using engine::Quat;
using engine::Vec3;

// Checks generated meshes through helpers for structure, outward orientation and closure, and
// compares their bounds and normals with values worked out by hand. The primitive shapes come
// first, then the fallbacks for bad sizes, and then meshes derived from others by merging,
// colouring or faceting. ExpectWellFormed comes before the other helpers because they use the
// indices to look up positions and normals without checking them.
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Structure every mesh must have, whatever its shape.
void ExpectWellFormed(const Mesh& m) {
  // A failed ASSERT returns from this helper alone, which therefore has to return void. The order
  // matters too: sizes are compared before single elements are looked at.
  ASSERT_FALSE(m.positions.empty());
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
  for (const Vec3& n : m.normals) EXPECT_NEAR(n.Length(), 1.0f, 1e-4f);
  for (const auto& uv : m.uvs) {
    EXPECT_GE(uv.x, -1e-5f);
    EXPECT_LE(uv.x, 1 + 1e-5f);
    EXPECT_GE(uv.y, -1e-5f);
    EXPECT_LE(uv.y, 1 + 1e-5f);
  }
}

// For a convex shape around the origin: every normal points away from the centre, and every
// triangle is non-degenerate, wound counter-clockwise seen from outside, and agrees with the
// normals of its corners.
void ExpectOutwardAndCounterClockwise(const Mesh& m) {
  for (size_t i = 0; i < m.positions.size(); ++i) {
    EXPECT_GT(Dot(m.normals[i], m.positions[i]), 0.0f) << "vertex " << i;
  }
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    // The cross product points to the side from which a, b, c run counter-clockwise. Its length is
    // twice the triangle's area, so a value near zero means the corners coincide or lie on one
    // line.
    Vec3 face = Cross(b - a, c - a);
    ASSERT_GT(face.Length(), 1e-7f) << "degenerate triangle " << t / 3;
    Vec3 centroid = (a + b + c) / 3.0f;
    EXPECT_GT(Dot(face, centroid), 0.0f) << "triangle " << t / 3 << " faces inwards";
    // The stored normals are tested apart from the winding, because either could be flipped while
    // the other is right.
    Vec3 corners =
        m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    EXPECT_GT(Dot(face, corners), 0.0f) << "triangle " << t / 3 << " disagrees with its normals";
  }
}

// Closed and consistently wound: with duplicated seam vertices welded by position, every edge is
// used exactly once in each direction.
void ExpectClosed(const Mesh& m) {
  // Rounding to steps of 1e-4 gives seam copies the same key despite small float differences; a
  // coordinate of 0.5 becomes 5000.
  auto key = [](Vec3 p) {
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                           std::lround(p.z * 1e4f));
  };
  using Key = decltype(key(Vec3{}));
  // Counts directed edges. A box has 12 triangles and so 36 entries, its 18 edges once each way.
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      Key from = key(m.positions[m.indices[t + e]]);
      Key to = key(m.positions[m.indices[t + (e + 1) % 3]]);
      ++edges[{from, to}];
    }
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "edge used twice in one direction";
    // The neighbouring triangle must walk the shared edge backwards. A missing reverse means a
    // hole, or a neighbour wound the wrong way.
    auto back = edges.find({edge.second, edge.first});
    EXPECT_TRUE(back != edges.end() && back->second == 1) << "open or flipped edge";
  }
}

// A mesh together with the bounds expected from its size arguments.
struct Shape {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  Vec3 boundsMin, boundsMax;
};

// The shapes are centred on the origin, so the bounds are half the sizes; the capsule's length of
// 3 includes its round ends. Round shapes with 8, 12 or 16 segments have corners on both
// horizontal axes and reach the full radius. The prism's corners at 0, 120 and 240 degrees reach
// only -0.5 in x and about 0.866 in z.
std::vector<Shape> ConvexShapes() {
  const float h = std::sqrt(3.0f) / 2;  // a triangle's corners on the unit circle
  return {
      {"box", MeshGen::Box({2, 4, 6}), {-1, -2, -3}, {1, 2, 3}},
      {"cylinder", MeshGen::Cylinder(0.5f, 3, 12), {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
      {"sphere", MeshGen::Sphere(2, 8, 12), {-2, -2, -2}, {2, 2, 2}},
      {"capsule", MeshGen::Capsule(0.5f, 3, 16), {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
      {"cone", MeshGen::Cone(1, 2, 8), {-1, -1, -1}, {1, 1, 1}},
      {"triangular prism", MeshGen::Cylinder(1, 1, 3), {-0.5f, -0.5f, -h}, {1, 0.5f, h}},
  };
}

TEST(MeshGen, ConvexShapesAreClosedWithOutwardNormalsAndRightBounds) {
  for (const Shape& shape : ConvexShapes()) {
    SCOPED_TRACE(shape.name);
    auto m = shape.mesh;
    ASSERT_NE(m, nullptr);
    ExpectWellFormed(*m);
    ExpectOutwardAndCounterClockwise(*m);
    ExpectClosed(*m);
    ExpectNear(m->boundsMin, shape.boundsMin, 1e-4f, "bounds min");
    ExpectNear(m->boundsMax, shape.boundsMax, 1e-4f, "bounds max");
  }
}

TEST(MeshGen, BoxHasFourVerticesAndTwoTrianglesPerFace) {
  auto box = MeshGen::Box();
  // Each of the six faces has its own four corners, since a corner shared between faces could hold
  // only one normal. Two triangles per face make 36 indices.
  EXPECT_EQ(box->VertexCount(), 24u);
  EXPECT_EQ(box->indices.size(), 36u);
  // Flat faces: recomputing normals from the triangles gives the same answer.
  Mesh copy = *box;
  // If faces shared vertices, recalculating would blend their normals and the comparison would
  // fail.
  copy.RecalculateNormals();
  for (size_t i = 0; i < copy.normals.size(); ++i)
    ExpectNear(copy.normals[i], box->normals[i], 1e-5f, "normal");
}

TEST(MeshGen, BadSizesFallBackToUsableShapes) {
  // Negative, zero and NaN sizes and too few segments must still give a mesh with triangles, not
  // null or an empty one.
  for (auto m :
       {MeshGen::Cylinder(-1, 0, 1), MeshGen::Sphere(NAN, 0, 0), MeshGen::Capsule(1, 0.5f, 2),
        MeshGen::Cone(0, -2, -5), MeshGen::Plane(0, -1, 0)}) {
    SCOPED_TRACE(m->name);
    ExpectWellFormed(*m);
    EXPECT_GT(m->TriangleCount(), 0u);
  }
  // A capsule shorter than its two round ends becomes a sphere of that radius.
  auto capsule = MeshGen::Capsule(1, 0.5f, 8);
  // Half the requested length is 0.25, yet the top must reach 1, the radius.
  ExpectNear(capsule->boundsMax, {1, 1, 1}, 1e-4f, "capsule bounds");
}

TEST(MeshGen, PlaneIsASubdividedGridFacingUp) {
  auto plane = MeshGen::Plane(4, 2, 3);
  ExpectWellFormed(*plane);
  // Three subdivisions give 4 by 4 vertices and 3 by 3 cells of two triangles each.
  EXPECT_EQ(plane->VertexCount(), 16u);
  EXPECT_EQ(plane->TriangleCount(), 18u);
  for (const Vec3& n : plane->normals) ExpectNear(n, {0, 1, 0}, 0, "normal");
  for (size_t t = 0; t < plane->indices.size(); t += 3) {
    Vec3 a = plane->positions[plane->indices[t]], b = plane->positions[plane->indices[t + 1]],
         c = plane->positions[plane->indices[t + 2]];
    // Correct normals do not prove correct winding, so the triangles themselves must also face up.
    EXPECT_GT(Cross(b - a, c - a).y, 0.0f);
  }
  ExpectNear(plane->boundsMin, {-2, 0, -1}, 1e-6f, "min");
  ExpectNear(plane->boundsMax, {2, 0, 1}, 1e-6f, "max");
}

TEST(MeshGen, MergePlacesPartsAndKeepsThemFacingOut) {
  auto box = MeshGen::Box();
  auto model = MeshGen::Merge({{box, Mat4::TRS({-2, 0, 0}, Quat::Identity(), Vec3::One())},
                               {box, Mat4::TRS({2, 0, 0}, Quat::Euler(0, 45, 0), Vec3::One())}});
  ExpectWellFormed(*model);
  EXPECT_EQ(model->VertexCount(), 48u);
  EXPECT_EQ(model->indices.size(), 72u);
  // The left box ends at -2 - 0.5. The right one turns 45 degrees about its own centre before it
  // is moved, so its corner reaches half a diagonal, about 0.707, beyond 2.
  EXPECT_NEAR(model->boundsMin.x, -2.5f, 1e-5f);
  EXPECT_NEAR(model->boundsMax.x, 2 + std::sqrt(0.5f), 1e-5f);
  // Colours are left out when no part has them.
  EXPECT_TRUE(model->colors.empty());
}

TEST(MeshGen, MergeHandlesMirroringAndNonUniformScale) {
  struct Case {
    const char* name;
    Vec3 scale;
  };
  // One negative factor turns the triangles inside out, so Merge has to reverse their winding; two
  // cancel and the winding must stay. The uneven scale shows whether normals get the inverse scale
  // instead of the scale itself.
  const Case cases[] = {
      {"mirrored", {-1, 1, 1}}, {"squashed", {3, 0.5f, 1}}, {"mirrored twice", {-1, -2, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ellipsoid =
        MeshGen::Merge({{MeshGen::Sphere(1, 10, 16), Mat4::TRS({}, Quat::Identity(), c.scale)}});
    ExpectWellFormed(*ellipsoid);
    ExpectOutwardAndCounterClockwise(*ellipsoid);
    // On an ellipsoid the normal is the gradient (x/a², y/b², z/c²).
    for (size_t i = 0; i < ellipsoid->positions.size(); ++i) {
      Vec3 p = ellipsoid->positions[i];
      // For the squashed case, the sphere point (0.6, 0.8, 0) moves to (1.8, 0.4, 0). Its gradient
      // is (0.2, 1.6, 0), so the normal leans towards y, the flattened axis.
      Vec3 gradient = Vec3{p.x / (c.scale.x * c.scale.x), p.y / (c.scale.y * c.scale.y),
                           p.z / (c.scale.z * c.scale.z)}
                          .Normalized();
      ExpectNear(ellipsoid->normals[i], gradient, 1e-3f, "normal");
    }
  }
}

TEST(MeshGen, MergeFillsColoursForUncolouredParts) {
  engine::Color red{1, 0, 0, 1};
  auto model = MeshGen::Merge({{MeshGen::WithColor(MeshGen::Box(), red), Mat4::Identity()},
                               {MeshGen::Cone(), Mat4::Identity()}});
  // Once one part has colours, every vertex needs one, so the uncoloured cone is filled with
  // white. Parts keep their order, which puts red at the front and white at the back.
  ASSERT_EQ(model->colors.size(), model->positions.size());
  EXPECT_EQ(model->colors.front(), red);
  EXPECT_EQ(model->colors.back(), engine::Color::White());
  EXPECT_EQ(MeshGen::Merge({})->VertexCount(), 0u);
}

TEST(MeshGen, FacetedGivesEveryTriangleItsOwnNormal) {
  auto smooth = MeshGen::Sphere(1, 6, 8);
  auto faceted = MeshGen::Faceted(smooth);
  ExpectWellFormed(*faceted);
  // No vertex is shared any more, so there is one for each index of the smooth mesh.
  EXPECT_EQ(faceted->VertexCount(), smooth->indices.size());
  for (size_t t = 0; t < faceted->indices.size(); t += 3) {
    const auto& p = faceted->positions;
    // Positions are read by t directly, which relies on the vertices being stored in triangle
    // order.
    Vec3 face = Cross(p[t + 1] - p[t], p[t + 2] - p[t]).Normalized();
    for (int k = 0; k < 3; ++k) ExpectNear(faceted->normals[t + k], face, 1e-5f, "facet normal");
  }
  ExpectOutwardAndCounterClockwise(*faceted);
}

}  // namespace
