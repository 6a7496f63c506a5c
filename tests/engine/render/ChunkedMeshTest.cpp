// Long meshes are drawn by the stretches in view: what is off screen or past a renderer's draw
// distance costs nothing, and what is in view is drawn whole, every triangle once.
#include <gtest/gtest.h>

#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "packages/track/TrackPiece.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

// A strip of quads 20 m wide lying on y = 0 from z = 0 to z = length, one quad per metre.
std::shared_ptr<Mesh> Strip(float length) {
  auto m = std::make_shared<Mesh>();
  for (int i = 0; i < static_cast<int>(length); ++i) {
    uint32_t b = static_cast<uint32_t>(m->positions.size());
    float z = static_cast<float>(i);
    for (Vec3 p : {Vec3{-10, 0, z}, Vec3{-10, 0, z + 1}, Vec3{10, 0, z + 1}, Vec3{10, 0, z}}) {
      m->positions.push_back(p);
      m->normals.push_back(Vec3::Up());
    }
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(b + k);
  }
  m->RecalculateBounds();
  return m;
}

// A strip 20 m wide along +z of `length` metres in quads `quad` metres long, all of one colour.
std::shared_ptr<Mesh> ColouredStrip(float length, float quad, Color c) {
  auto m = std::make_shared<Mesh>();
  for (int i = 0; i < static_cast<int>(length / quad); ++i) {
    uint32_t b = static_cast<uint32_t>(m->positions.size());
    float z = quad * static_cast<float>(i);
    for (Vec3 p : {Vec3{-10, 0, z}, Vec3{-10, 0, z + quad}, Vec3{10, 0, z + quad}, Vec3{10, 0, z}}) {
      m->positions.push_back(p);
      m->normals.push_back(Vec3::Up());
      m->colors.push_back(c);
    }
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(b + k);
  }
  m->RecalculateBounds();
  return m;
}

struct ChunkedMeshTest : DrawFixture {
  MeshRenderer* Put(std::shared_ptr<Mesh> mesh) {
    auto* r = eng.CreateObject("strip")->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material.color = {0.9f, 0.1f, 0.1f, 1};
    r->material.unlit = true;
    r->material.fog = false;
    r->material.doubleSided = true;
    return r;
  }
  Camera* Look(Vec3 at, Vec3 euler) {
    Camera* c = MakeCamera(at, euler)->GetComponent<Camera>();
    c->clearFlags = CameraClear::SolidColor;
    c->backgroundColor = Color::Black();
    c->farClip = 2000;
    return c;
  }
};

TEST_F(ChunkedMeshTest, OnlyTheStretchesInViewAreDrawnAndAllOfAStretchIs) {
  auto strip = Strip(1000);
  const int total = static_cast<int>(strip->TriangleCount());
  Put(strip);
  struct Case {
    const char* what;
    Vec3 at, euler;
    bool seesAll;
  };
  const Case cases[] = {
      {"from high above, the whole strip", {0, 900, 500}, {90, 0, 0}, true},
      {"across the middle, a stretch", {-30, 5, 500}, {10, 90, 0}, false},
      {"down the last part of the strip", {0, 3, 700}, {8, 0, 0}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Camera* cam = Look(k.at, k.euler);
    DrawFrame();
    int drawn = renderer->LastStats().triangles;
    if (k.seesAll) {
      EXPECT_EQ(drawn, total);
      EXPECT_EQ(renderer->LastStats().chunksCulled, 0);
    } else {
      EXPECT_GT(drawn, 0);
      EXPECT_LT(drawn, total / 2);
      EXPECT_GT(renderer->LastStats().chunksCulled, 0);
    }
    // What the camera looks at is drawn: each view has the strip in its middle.
    EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2)));
    eng.Destroy(cam->gameObject);
    eng.Step(0);
  }
}

TEST_F(ChunkedMeshTest, DrawDistanceLeavesOutWhatIsFartherAway) {
  MeshRenderer* r = Put(Strip(1000));
  Look({0, 3, 2}, {8, 0, 0});
  // About 100 m ahead: 8 degrees down to the middle of the view, 1.7 to that point.
  const int farY = kHeight / 2 + 36;
  DrawFrame();
  int all = renderer->LastStats().triangles;
  EXPECT_TRUE(IsRed(At(kWidth / 2, farY)));
  r->drawDistance = 60;
  DrawFrame();
  int near = renderer->LastStats().triangles;
  EXPECT_GT(near, 0);
  EXPECT_LT(near, all);
  // Nothing past the distance (plus one stretch, which is culled whole) is drawn.
  EXPECT_LE(near, 2 * (60 + 2 * 40 + 5));
  EXPECT_TRUE(IsRed(At(kWidth / 2, 20))) << "the near part still shows";
  EXPECT_FALSE(IsRed(At(kWidth / 2, farY))) << "the far part does not";

  // A small mesh is left out whole.
  r->mesh = MeshGen::Box({2, 2, 2});
  r->gameObject->SetPosition({0, 3, 100});
  DrawFrame();
  EXPECT_EQ(renderer->LastStats().triangles, 0);
  r->drawDistance = 0;
  DrawFrame();
  EXPECT_EQ(renderer->LastStats().triangles, 12);
}

TEST_F(ChunkedMeshTest, ADrawOnlyMeshLetsItsArraysGoAndStillDrawsAndRefills) {
  auto strip = Strip(200);
  const size_t triangles = strip->TriangleCount(), vertices = strip->VertexCount();
  strip->releaseAfterUpload = true;
  auto kept = Strip(200);
  Put(strip);
  Put(kept)->gameObject->SetPosition({0, -50, 0});
  Look({0, 3, 2}, {8, 0, 0});
  DrawFrame();
  EXPECT_TRUE(strip->Released());
  EXPECT_TRUE(strip->positions.empty() && strip->indices.empty() && strip->colors.empty());
  EXPECT_EQ(strip->TriangleCount(), triangles) << "the counts are what was uploaded";
  EXPECT_EQ(strip->VertexCount(), vertices);
  EXPECT_FALSE(kept->Released()) << "a mesh that did not ask keeps its arrays";
  EXPECT_EQ(kept->positions.size(), vertices);
  Vec3 lo = strip->boundsMin, hi = strip->boundsMax;
  strip->RecalculateBounds();
  EXPECT_EQ(strip->boundsMin, lo) << "the bounds of what was drawn stay";
  EXPECT_EQ(strip->boundsMax, hi);

  // Later frames draw it from the driver's copy.
  uint64_t uploads = renderer->Resources().Uploads();
  DrawFrame();
  EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2)));
  EXPECT_EQ(renderer->Resources().Uploads(), uploads);

  // Refilled (as a rebuilt track piece is), it is uploaded and let go again.
  Mesh fresh = *Strip(50);
  strip->positions = fresh.positions;
  strip->normals = fresh.normals;
  strip->indices = fresh.indices;
  ++strip->version;
  EXPECT_FALSE(strip->Released());
  EXPECT_EQ(strip->TriangleCount(), fresh.TriangleCount());
  strip->RecalculateBounds();
  DrawFrame();
  EXPECT_TRUE(strip->Released());
  EXPECT_EQ(strip->TriangleCount(), fresh.TriangleCount());
  EXPECT_EQ(renderer->Resources().Uploads(), uploads + 1);
  EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2)));
}

TEST_F(ChunkedMeshTest, PastItsFarDistanceAMeshIsDrawnFromItsStandInStretchByStretch) {
  // The stand-in is the strip again with half the quads (one every 2 m, 2 m long), green where
  // the full strip is red, so every pixel tells which of the two drew it.
  auto full = Strip(1000);
  full->colors.assign(full->positions.size(), Color{0.9f, 0.1f, 0.1f, 1});
  auto far = ColouredStrip(1000, 2, {0.1f, 0.9f, 0.1f, 1});
  full->farMesh = far;
  full->farDistance = 60;
  MeshRenderer* r = Put(full);
  r->material.color = Color::White();
  Look({0, 3, 2}, {4, 0, 0});
  DrawFrame();
  const RenderStats st = renderer->LastStats();
  auto isGreen = [](const uint8_t* p) { return p[1] > 120 && p[0] < 70 && p[2] < 70; };
  EXPECT_TRUE(IsRed(At(kWidth / 2, 10))) << "near the camera the full mesh";
  // Up the middle of the view from the near end to the horizon: the strip is drawn all the way,
  // red first, then green, with no gap where the two meet.
  int reds = 0, greens = 0, gaps = 0;
  bool sawGreen = false, redAfterGreen = false;
  // 4 degrees down and 3 m up: the middle row is about 43 m ahead, 18 rows above it about 170 m.
  for (int y = 10; y < kHeight / 2 + 18; ++y) {
    const uint8_t* p = At(kWidth / 2, y);
    if (IsRed(p)) {
      ++reds;
      redAfterGreen |= sawGreen;
    } else if (isGreen(p)) {
      ++greens;
      sawGreen = true;
    } else {
      ++gaps;
    }
  }
  EXPECT_GT(reds, 0);
  EXPECT_GT(greens, 0);
  EXPECT_EQ(gaps, 0);
  EXPECT_FALSE(redAfterGreen) << "one change-over, from near to far";
  // Each stretch is drawn once: fewer triangles than the full strip, more than the stand-in alone.
  EXPECT_LT(st.triangles, static_cast<int>(full->TriangleCount()));
  EXPECT_GT(st.triangles, static_cast<int>(far->TriangleCount()) / 2);

  // Without the far distance the stand-in is not used.
  full->farDistance = 0;
  DrawFrame();
  for (int y = 10; y < kHeight / 2 + 18; y += 7) EXPECT_FALSE(isGreen(At(kWidth / 2, y))) << y;
}

// A track piece made while a renderer runs hands its rails and ties (and their stand-ins) to the
// driver at once: their arrays go before the piece is ever in view, and it still draws.
TEST_F(ChunkedMeshTest, TrackPiecesLetTheirArraysGoAsTheyAreMade) {
  auto* piece = eng.CreateObject("piece")->AddComponent<track::TrackPiece>();
  piece->length = 200;
  piece->SetRailMesh(track::TrackPiece::DefaultRailMesh());
  piece->SetTieMesh(track::TrackPiece::DefaultTieMesh());
  piece->UpdateTracks();
  const Mesh& rails = *piece->generatedRails;
  const Mesh& ties = *piece->generatedTies;
  for (const Mesh* m : std::initializer_list<const Mesh*>{&rails, &ties, rails.farMesh.get(), ties.farMesh.get(), rails.farMesh->farMesh.get(),
                        ties.farMesh->farMesh.get()}) {
    EXPECT_TRUE(m->Released()) << m->name;
    EXPECT_GT(m->TriangleCount(), 0u) << m->name;
  }
  Put(piece->generatedTies)->material.color = Color::White();  // the ties' own brown
  Look({0, 3, -4}, {20, 0, 0});
  DrawFrame();
  int brown = Count(Rect{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight) / 2},
                    [](const uint8_t* p) { return p[0] > 80 && p[0] > p[1] && p[1] > p[2]; });
  EXPECT_GT(brown, kWidth * kHeight / 50) << "the ties are drawn from the driver's copy";
}

TEST_F(ChunkedMeshTest, AStandInWithAStandInOfItsOwnTakesOverFurtherOffOnTheSameGrid) {
  // Three levels of the same strip, told apart by colour: red near, green from 40 m, blue (one
  // quad every 4 m, as the far tie strip is coarser) from 90 m. The quads end on the 40 m grid
  // the strip is cut on, as a tie's strip ends where its tie's slot does.
  auto full = ColouredStrip(960, 1, {0.9f, 0.1f, 0.1f, 1});
  auto far = ColouredStrip(960, 2, {0.1f, 0.9f, 0.1f, 1});
  auto further = ColouredStrip(960, 4, {0.1f, 0.1f, 0.9f, 1});
  full->farMesh = far;
  full->farDistance = 40;
  far->farMesh = further;
  far->farDistance = 90;
  MeshRenderer* r = Put(full);
  r->material.color = Color::White();
  Look({0, 3, 2}, {4, 0, 0});
  DrawFrame();
  auto kind = [](const uint8_t* p) {
    if (p[0] > 120 && p[1] < 70 && p[2] < 70) return 0;
    if (p[1] > 120 && p[0] < 70 && p[2] < 70) return 1;
    if (p[2] > 120 && p[0] < 70 && p[1] < 70) return 2;
    return -1;
  };
  // Up the middle of the view towards the horizon the levels follow each other in order, each
  // seen, none twice, with no gap between them.
  int seen[3] = {0, 0, 0}, gaps = 0, last = 0;
  bool backwards = false;
  for (int y = 10; y < kHeight / 2 + 18; ++y) {
    int k = kind(At(kWidth / 2, y));
    if (k < 0) {
      ++gaps;
      continue;
    }
    ++seen[k];
    backwards |= k < last;
    last = std::max(last, k);
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  EXPECT_EQ(gaps, 0);
  EXPECT_FALSE(backwards) << "near, then far, then further, once each";

  // Without its own far distance the stand-in is drawn to the end instead.
  far->farDistance = 0;
  DrawFrame();
  for (int y = 10; y < kHeight / 2 + 18; ++y) EXPECT_NE(kind(At(kWidth / 2, y)), 2) << y;
}

}  // namespace
