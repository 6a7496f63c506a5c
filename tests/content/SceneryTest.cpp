// The scenery kit on real level lines: the track bed is one unbroken strip with no flaps
// sticking out, the ground stays under the ballast and over the bed's foot, the large pieces
// keep out of each other's way, and what stands about stands on the ground and off the line.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/levels/LevelLoader.h"
#include "content/scenery/Scenery.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace content::scenery;
using engine::Vec3;

Polyline LineOf(const content::LevelLine& line) {
  std::vector<Vec3> pts;
  for (const auto& p : line.pieces) pts.insert(pts.end(), p.path.begin(), p.path.end());
  return Polyline::Through(pts);
}

content::LevelLine LoadLevel(int n) {
  content::LevelLoadResult r = content::LoadLevelFile(content::LevelFilePath(n));
  EXPECT_TRUE(r.ok) << r.error;
  return r.line;
}

SceneryPlan PlanFor(int n, const content::LevelLine& line) {
  SceneryPlan plan;
  plan.level = n;
  plan.setting = &SettingNamed(line.setting);
  plan.line = LineOf(line);
  plan.stationName = line.name;
  return plan;
}

Vec3 RightOf(float headingDeg) {
  float h = headingDeg * engine::kDeg2Rad;
  return {std::cos(h), 0, -std::sin(h)};
}

// The height of the mesh's top surface straight above or below (x, z); NAN when no triangle
// covers the point.
float TopAt(const engine::Mesh& m, float x, float z) {
  float best = NAN;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::fabs(d) < 1e-9f) continue;
    float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    float w = 1 - u - v;
    if (u < -1e-4f || v < -1e-4f || w < -1e-4f) continue;
    float y = u * a.y + v * b.y + w * c.y;
    if (std::isnan(best) || y > best) best = y;
  }
  return best;
}

const engine::Mesh* MeshOf(engine::Object* root, const std::string& name) {
  engine::Object* o = root->Find(name);
  auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
  return r ? r->mesh.get() : nullptr;
}

TEST(SettingsTest, AtLeastFourLookDifferentAndLevelsUseThem) {
  const auto& all = Settings();
  ASSERT_GE(all.size(), 4u);
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      SCOPED_TRACE(all[i].name + " / " + all[j].name);
      EXPECT_NE(all[i].name, all[j].name);
      // Differ in the ground or the sky, which is most of the picture.
      EXPECT_TRUE(all[i].groundA != all[j].groundA || all[i].skyHorizon != all[j].skyHorizon);
    }
  bool known = true;
  EXPECT_EQ(SettingNamed("no such place", &known).name, "meadow");
  EXPECT_FALSE(known);
  EXPECT_EQ(SettingNamed("snow", &known).name, "snow");
  EXPECT_TRUE(known);

  std::set<std::string> used;
  for (int n = 0; n <= 20; ++n) {
    content::LevelLine line = LoadLevel(n);
    SCOPED_TRACE(n);
    SettingNamed(line.setting, &known);
    EXPECT_TRUE(known) << "level " << n << " names \"" << line.setting << "\"";
    used.insert(line.setting);
  }
  EXPECT_GE(used.size(), 4u);
}

TEST(SettingsTest, LoaderReadsTheSettingAndRejectsAWrongOne) {
  const std::string head = R"({"format": 1, "level": 4, )";
  const std::string tail = R"("start": {"position": [0, 0, 0], "heading": 0},
                              "pieces": [{"id": "a", "type": "straight", "length": 100}]})";
  auto r = content::ParseLevel(head + R"("setting": "desert", )" + tail, "t.json");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.line.setting, "desert");
  r = content::ParseLevel(head + tail, "t.json");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.line.setting, "");
  r = content::ParseLevel(head + R"("setting": 3, )" + tail, "t.json");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "t.json: /setting: must be a string");
}

// The nearest-point search passes over runs of the line that cannot be nearer; it must answer
// exactly as a walk over every segment does (the same distance, place along and height, ties
// going to the first segment), or the scenery of every level would move.
TEST(PolylineTest, GroundDistanceAnswersAsAWalkOverEverySegment) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
  };
  std::vector<Vec3> longWave, loop, hairpin;
  for (int i = 0; i <= 400; ++i)
    longWave.push_back({40 * std::sin(i * 0.05f), 0.1f * static_cast<float>(i % 7), 6.0f * static_cast<float>(i)});
  for (int i = 0; i <= 80; ++i)  // twice round the same circle: every point has two equal nearest
    loop.push_back({60 * std::cos(i * 0.157f), 2, 60 * std::sin(i * 0.157f)});
  for (int i = 0; i <= 33; ++i) hairpin.push_back({0, 0, 10.0f * static_cast<float>(i)});
  for (int i = 33; i >= 0; --i) hairpin.push_back({8, 1, 10.0f * static_cast<float>(i)});
  std::vector<Case> cases = {
      {"one point", {{3, 1, 4}}},
      {"under a run", {{0, 0, 0}, {5, 0, 5}, {9, 0, 2}}},
      {"whole runs and one segment", std::vector<Vec3>(2 * Polyline::kGroupSegments + 2, Vec3{})},
      {"long wave", longWave},
      {"loop", loop},
      {"hairpin", hairpin},
  };
  for (size_t i = 0; i < cases[2].points.size(); ++i) cases[2].points[i] = {static_cast<float>(i), 0, static_cast<float>(i % 2)};
  engine::Random rng(11);
  for (const Case& c : cases) {
    Polyline line = Polyline::Through(c.points);
    Polyline walked = line;
    walked.groups.clear();  // searched segment by segment
    ASSERT_EQ(line.groups.size(), (line.points.size() - 1 + Polyline::kGroupSegments - 1) / Polyline::kGroupSegments) << c.name;
    for (int k = 0; k < 400; ++k) {
      Vec3 p = k < 40 ? line.points[static_cast<size_t>(k) % line.points.size()]  // on the line itself
                      : Vec3{rng.Range(-300.0f, 300.0f), 0, rng.Range(-300.0f, 2700.0f)};
      float a1 = -1, h1 = -1, a2 = -2, h2 = -2;
      float d1 = line.GroundDistance(p, &a1, &h1);
      float d2 = walked.GroundDistance(p, &a2, &h2);
      ASSERT_EQ(d1, d2) << c.name << " at " << p.x << "," << p.z;
      ASSERT_EQ(a1, a2) << c.name << " at " << p.x << "," << p.z;
      ASSERT_EQ(h1, h2) << c.name << " at " << p.x << "," << p.z;
    }
  }
}

TEST(LayoutTest, StationRiverAndTunnelKeepApart) {
  struct Case {
    int level;
    float length;
    float stationStart, stationEnd;  // asked for; -1: none
    bool river, tunnel;
  };
  const Case cases[] = {
      {3, 1500, -1, -1, true, true},     // long enough for both
      {2, 1500, -1, -1, true, false},    // no tunnel on this level
      {1, 1500, 600, 700, false, true},  // the station mid-line, where the level says
      {3, 400, -1, -1, false, false},    // too short for either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SCOPED_TRACE(c.length);
    SceneryPlan plan;
    plan.level = c.level;
    plan.line = Polyline::Through({{0, 0, 0}, {0, 0, c.length * 0.5f}, {c.length * 0.1f, 0, c.length * 0.99f}});
    plan.stationStart = c.stationStart;
    plan.stationEnd = c.stationEnd;
    Layout l = PlanLayout(plan);
    float L = plan.line.Length();
    if (c.stationStart >= 0) {
      EXPECT_FLOAT_EQ(l.stationStart, c.stationStart);
      EXPECT_FLOAT_EQ(l.stationEnd, c.stationEnd);
    } else {
      EXPECT_NEAR(l.stationEnd, L, 10);
      EXPECT_NEAR(l.stationEnd - l.stationStart, kPlatformLength, 0.01);
    }
    EXPECT_EQ(l.bridgeAt >= 0, c.river);
    EXPECT_EQ(l.tunnelStart >= 0, c.tunnel);
    if (l.bridgeAt >= 0) {
      EXPECT_LT(l.bridgeAt + l.bridgeHalf, l.stationStart);
      EXPECT_GT(l.bridgeAt - l.bridgeHalf, 100);
    }
    if (l.tunnelStart >= 0) {
      EXPECT_NEAR(l.tunnelEnd - l.tunnelStart, kTunnelLength, 0.01);
      EXPECT_LT(l.tunnelEnd, l.stationStart);
      EXPECT_GT(l.tunnelStart, 100);
      if (l.bridgeAt >= 0) {
        EXPECT_TRUE(l.tunnelEnd < l.bridgeAt - l.bridgeHalf || l.tunnelStart > l.bridgeAt + l.bridgeHalf);
      }
    }
    for (float s : l.signals) EXPECT_LT(s, l.stationStart);
  }
}

// A computer train's track runs beside the line for hundreds of metres: the river and the
// ridge keep clear of all of it, not only of where it begins.
TEST(LayoutTest, RiverAndTunnelKeepClearOfASideTrack) {
  SceneryPlan plan;
  plan.level = 3;
  plan.line = Polyline::Through({{0, 0, 0}, {0, 0, 1500}});
  Layout alone = PlanLayout(plan);
  plan.spurs.push_back(Polyline::Through({{-14, 0, 550}, {-14, 0, 900}}));
  Layout l = PlanLayout(plan);
  auto clear = [](float a, float b) { return b < 550 || a > 900; };
  // Without the side track both would have stood beside it.
  ASSERT_GE(alone.bridgeAt, 0);
  EXPECT_FALSE(clear(alone.bridgeAt - alone.bridgeHalf, alone.bridgeAt + alone.bridgeHalf));
  ASSERT_GE(l.bridgeAt, 0);
  EXPECT_TRUE(clear(l.bridgeAt - l.bridgeHalf, l.bridgeAt + l.bridgeHalf)) << l.bridgeAt;
  if (l.tunnelStart >= 0) EXPECT_TRUE(clear(l.tunnelStart, l.tunnelEnd)) << l.tunnelStart;
}

struct LevelSceneryTest : ::testing::TestWithParam<int> {};

// Level 3 bends both ways and has a spline; level 0 has long gentle arcs; level 5 is desert.
TEST_P(LevelSceneryTest, BedIsOneStripAndTheGroundMeetsIt) {
  int n = GetParam();
  content::LevelLine line = LoadLevel(n);
  SceneryPlan plan = PlanFor(n, line);
  Layout layout = PlanLayout(plan);
  Terrain terrain(plan, layout);
  engine::Engine eng;
  engine::Object* root = eng.CreateObject("Scenery");
  SceneryResult built = BuildScenery(root, plan);
  const engine::Mesh* bed = MeshOf(root, "TrackBed");
  ASSERT_NE(bed, nullptr);

  // No corner of the bed lies further out than its foot: joints grow no fans. (Past the ends,
  // where the bed runs on a few metres, the line is taken as going on straight.)
  float widest = 0;
  for (Vec3 v : bed->positions) {
    float along = 0, h = 0;
    plan.line.GroundDistance(v, &along);
    Vec3 c = plan.line.At(along, &h);
    Vec3 off = v - c;
    off.y = 0;
    widest = std::max(widest, std::fabs(engine::Dot(off, RightOf(h))));
  }
  EXPECT_LT(widest, kBedHalfFoot + 0.05f);

  auto nearBridge = [&](float s) {
    return layout.bridgeAt >= 0 && std::fabs(s - layout.bridgeAt) < layout.bridgeHalf + 14;
  };
  int gaps = 0, grassThrough = 0, hanging = 0;
  for (float s = 0; s <= plan.line.Length(); s += 1.0f) {
    float h = 0;
    Vec3 c = plan.line.At(s, &h);
    Vec3 r = RightOf(h);
    // The ballast's top is there, at its height, under both rails and between them, right up
    // to the bridge's deck.
    bool onDeck = layout.bridgeAt >= 0 && std::fabs(s - layout.bridgeAt) < layout.bridgeHalf + 0.5f;
    if (!onDeck)
      for (float x : {-1.5f, 0.0f, 1.5f}) {
        Vec3 p = c + r * x;
        float top = TopAt(*bed, p.x, p.z);
        if (std::isnan(top) || std::fabs(top - (c.y - kBedTopDrop)) > 0.03f) ++gaps;
      }
    // The banks are carved down to the river, so the ground is judged away from them.
    if (nearBridge(s)) continue;
    // The ground is below the ballast across its top, and above the foot of its slopes.
    for (float x : {-kBedHalfTop, 0.0f, kBedHalfTop})
      if (terrain.HeightAt((c + r * x).x, (c + r * x).z) > c.y - kBedTopDrop - 0.1f) ++grassThrough;
    for (float x : {-kBedHalfFoot, kBedHalfFoot})
      if (terrain.HeightAt((c + r * x).x, (c + r * x).z) < c.y - 1.0f) ++hanging;
  }
  EXPECT_EQ(gaps, 0);
  EXPECT_EQ(grassThrough, 0);
  EXPECT_EQ(hanging, 0);
  // Over the river the water is well below the line, and the bridge carries it.
  if (layout.bridgeAt >= 0) {
    Vec3 mid = plan.line.At(layout.bridgeAt);
    EXPECT_LT(terrain.HeightAt(mid.x, mid.z), terrain.WaterLevel());
    EXPECT_LT(terrain.WaterLevel(), mid.y - 3);
    EXPECT_NE(root->Find("Bridge"), nullptr);
    EXPECT_NE(root->Find("River"), nullptr);
  }
  EXPECT_EQ(root->Find("Tunnel") != nullptr, layout.tunnelStart >= 0);
  EXPECT_NE(root->Find("Station"), nullptr);
  EXPECT_NE(root->Find("BufferStop"), nullptr);
  EXPECT_FALSE(built.trees.empty());
  EXPECT_FALSE(built.houses.empty());
  EXPECT_FALSE(built.signals.empty());
}

// The ground is one surface out to the haze: every spot is under the grid or the far plain
// round it (no hole), both only in a band one cell wide inside the grid's rim (a hidden layer
// elsewhere would be drawn for nothing), and the rim never stands above the plain.
TEST_P(LevelSceneryTest, TheFarPlainFramesTheGridWithoutGapOrOverlap) {
  int n = GetParam();
  content::LevelLine line = LoadLevel(n);
  SceneryPlan plan = PlanFor(n, line);
  Terrain terrain(plan, PlanLayout(plan));
  engine::Engine eng;
  engine::Object* root = eng.CreateObject("Scenery");
  BuildScenery(root, plan);
  engine::Object* farObj = root->Find("Ground/FarGround");
  ASSERT_NE(farObj, nullptr);
  const engine::Mesh* far = farObj->GetComponent<engine::MeshRenderer>()->mesh.get();
  ASSERT_NE(far, nullptr);
  Vec3 at = farObj->Position();
  EXPECT_NEAR(at.y, terrain.FarHeight(), 1e-3);
  float c = terrain.cell;
  float gx0 = terrain.x0, gz0 = terrain.z0;
  float gx1 = gx0 + c * static_cast<float>(terrain.nx), gz1 = gz0 + c * static_cast<float>(terrain.nz);
  int inner = 0, neither = 0, samples = 0, band = 0;
  for (int j = 0; j <= 60; ++j)
    for (int i = 0; i <= 60; ++i) {
      // Off the lattice of the edges, so no sample sits exactly on a seam.
      float x = gx0 - 2500 + (gx1 - gx0 + 5000) * (static_cast<float>(i) + 0.37f) / 61;
      float z = gz0 - 2500 + (gz1 - gz0 + 5000) * (static_cast<float>(j) + 0.61f) / 61;
      bool grid = x > gx0 && x < gx1 && z > gz0 && z < gz1;
      bool deep = x > gx0 + c && x < gx1 - c && z > gz0 + c && z < gz1 - c;
      bool plain = !std::isnan(TopAt(*far, x - at.x, z - at.z));
      if (grid && plain) ++band;
      inner += deep && plain;
      neither += !grid && !plain;
      ++samples;
    }
  EXPECT_EQ(inner, 0) << "of " << samples;
  EXPECT_EQ(neither, 0) << "of " << samples;
  EXPECT_GT(band, 0);  // the samples do reach the band
  int raised = 0;
  for (float f = 0.01f; f < 1; f += 0.049f)
    for (Vec3 p : {Vec3{gx0 + 0.01f, 0, gz0 + (gz1 - gz0) * f}, Vec3{gx1 - 0.01f, 0, gz0 + (gz1 - gz0) * f},
                   Vec3{gx0 + (gx1 - gx0) * f, 0, gz0 + 0.01f}, Vec3{gx0 + (gx1 - gx0) * f, 0, gz1 - 0.01f}})
      raised += terrain.HeightAt(p.x, p.z) > terrain.FarHeight() + 0.05f;
  EXPECT_EQ(raised, 0);
}

TEST_P(LevelSceneryTest, PropsStandOnTheGroundAndClearOfTheLine) {
  int n = GetParam();
  content::LevelLine line = LoadLevel(n);
  SceneryPlan plan = PlanFor(n, line);
  Layout layout = PlanLayout(plan);
  Terrain terrain(plan, layout);
  engine::Engine eng;
  SceneryResult built = BuildScenery(eng.CreateObject("Scenery"), plan);
  struct Group {
    const char* what;
    const std::vector<Vec3>& at;
    float clear;   // at least this far from the line
    float sunk;    // how far below the ground its foot may be
  };
  const Group groups[] = {{"tree", built.trees, 8, 0.2f}, {"rock", built.rocks, 5.5f, 0.05f},
                          {"house", built.houses, 16, 0.05f}};
  for (const Group& g : groups) {
    SCOPED_TRACE(g.what);
    for (Vec3 p : g.at) {
      float along = 0;
      float d = plan.line.GroundDistance(p, &along);
      ASSERT_GE(d, g.clear) << p.x << " " << p.z;
      float ground = terrain.HeightAt(p.x, p.z);
      ASSERT_LE(p.y, ground + 0.01f);
      ASSERT_GE(p.y, ground - g.sunk);
      bool inRidge = layout.tunnelStart >= 0 && along > layout.tunnelStart && along < layout.tunnelEnd &&
                     d < kTunnelHalfWidth;
      ASSERT_FALSE(inRidge) << "under the tunnel's ridge at " << along;
      if (!terrain.River().points.empty()) {
        ASSERT_GT(terrain.River().GroundDistance(p), kRiverHalfWidth);
      }
    }
  }
  // The platform lies on the right of the line over the station's stretch, at one height.
  ASSERT_FALSE(built.platform.empty());
  for (Vec3 p : built.platform) {
    float along = 0, y = 0;
    float d = plan.line.GroundDistance(p, &along, &y);
    EXPECT_GE(d, 1.9f);
    EXPECT_LE(d, 7.6f);
    EXPECT_GE(along, layout.stationStart - 0.5f);
    EXPECT_LE(along, layout.stationEnd + 0.5f);
    EXPECT_NEAR(p.y, y + 0.85f, 0.05f);
    float h = 0;
    Vec3 c = plan.line.At(along, &h);
    EXPECT_GT(engine::Dot(p - c, RightOf(h)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSceneryTest, ::testing::Values(0, 3, 5));

}  // namespace
