/*
 * Lays out and builds the scenery along a railway line from a plan: the ground, the track bed,
 * river and bridge, tunnel, station, houses, trees, lamps and signals. PlanLayout first picks
 * distances along the line for the large pieces, Terrain turns them into a grid of heights, and
 * Builder places objects on that ground. Small props gather in Batches and become meshes in one
 * Flush at the end, while larger pieces get renderers of their own. The order in BuildScenery
 * matters: later steps avoid houses recorded by earlier ones, and one random stream runs through
 * the builders.
 */
#include "content/scenery/Scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "content/models/MeshParts.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/TextMesh.h"

namespace content::scenery {

using engine::Color;
using engine::Mat4;
using engine::Mesh;
using engine::MeshGen;
using engine::Object;
using engine::Quat;

namespace {

// The props of a level are merged per square tile of this size, so the drawing can leave out
// the tiles that are out of view.
constexpr float kTile = 400;

// Unit vector along a heading in degrees, level with the ground. Heading 0 is +z and 90 is +x, the
// same convention Polyline::At uses when it derives a heading with atan2(x, z).
Vec3 Ahead(float headingDeg) {
  float h = headingDeg * engine::kDeg2Rad;
  return {std::sin(h), 0, std::cos(h)};
}
// Ahead turned a quarter to the right: heading 0 gives +x. The builders use positive offsets along
// it for the platform side and the signals, negative ones for the line's lamps.
Vec3 RightOf(float headingDeg) {
  float h = headingDeg * engine::kDeg2Rad;
  return {std::cos(h), 0, -std::sin(h)};
}
// 0 up to a, 1 from b on, with a smooth ramp between. The span b - a is the divisor, so a has to
// be below b.
float SmoothStep(float a, float b, float x) {
  float t = engine::Clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}
// The result is opaque whatever alpha the two colours had.
Color Mix(Color a, Color b, float t) {
  return {engine::Lerp(a.r, b.r, t), engine::Lerp(a.g, b.g, t), engine::Lerp(a.b, b.b, t), 1};
}
// Brightens or darkens and keeps alpha. Nothing is clamped, so k above 1 can push a channel past
// 1.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Value noise on a unit lattice, smooth between the lattice points; 0 to 1.
float Hash(int x, int z, uint32_t seed) {
  // The casts to unsigned make negative lattice points wrap in a defined way, so ground on both
  // sides of the origin hashes alike from run to run.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1. That lets
  // fieldColour scale it into an index.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}
float Noise(float x, float z, uint32_t seed) {
  // floor and not a plain cast: x = -0.25 gives cell -1 and fraction 0.75. A cast would give cell
  // 0 and a negative fraction, and the noise would break along the axes.
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float fx = x - static_cast<float>(ix), fz = z - static_cast<float>(iz);
  fx = fx * fx * (3 - 2 * fx);
  fz = fz * fz * (3 - 2 * fz);
  float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed), c = Hash(ix, iz + 1, seed), d = Hash(ix + 1, iz + 1, seed);
  return engine::Lerp(engine::Lerp(a, b, fx), engine::Lerp(c, d, fx), fz);
}
float Fbm(float x, float z, uint32_t seed) {
  // Three layers of rising frequency. The weights 0.57, 0.29 and 0.14 add up to 1, so the sum
  // stays in Noise's range, which the hill formula in Terrain counts on.
  return (Noise(x, z, seed) * 0.57f + Noise(x * 2.1f, z * 2.1f, seed + 7) * 0.29f +
          Noise(x * 4.3f, z * 4.3f, seed + 13) * 0.14f);
}

// ---- mesh building ----

// A triangle whose front faces `outward` (the engine's fronts are counter-clockwise, which is
// Cross(b - a, c - a) pointing at the viewer).
void AddTri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Color col, Vec3 outward) {
  // Callers may give the corners in either order: if the normal points away from `outward`, two
  // corners are swapped and the normal flips with them. `outward` needs only the right general
  // direction, not unit length.
  Vec3 n = engine::Cross(b - a, c - a);
  if (engine::Dot(n, outward) < 0) {
    std::swap(b, c);
    n = -n;
  }
  n = n.Normalized();
  // Corners are not shared between triangles. Each triangle brings three vertices with one flat
  // normal, which gives facets without a pass through MeshGen::Faceted.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (Vec3 v : {a, b, c}) {
    m.positions.push_back(v);
    m.normals.push_back(n);
    m.colors.push_back(col);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}
// The corners go round the rim in order, and the quad is split along a-c. Each half settles its
// own winding, so a slightly bent quad still shows both halves to the same side.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, Vec3 outward) {
  AddTri(m, a, b, c, col, outward);
  AddTri(m, a, c, d, col, outward);
}

// A pitched roof over a w x d box whose top is at y = 0, ridge along x.
std::shared_ptr<Mesh> RoofMesh(float w, float d, float h) {
  auto m = std::make_shared<Mesh>();
  // The roof overhangs the walls by 0.3 m at the gables and 0.35 m at the eaves: a box 8 by 6 gets
  // a roof reaching 4.3 m and 3.35 m from the middle.
  float x = w / 2 + 0.3f, z = d / 2 + 0.35f;
  Vec3 l0{-x, 0, -z}, l1{x, 0, -z}, r0{-x, 0, z}, r1{x, 0, z}, t0{-x, h, 0}, t1{x, h, 0};
  Color white = Color::White();
  AddQuad(*m, l0, l1, t1, t0, white, {0, 1, -1});
  AddQuad(*m, r0, r1, t1, t0, white, {0, 1, 1});
  AddTri(*m, l0, r0, t0, white, {-1, 0, 0});
  AddTri(*m, l1, r1, t1, white, {1, 0, 0});
  m->RecalculateBounds();
  return m;
}

// Primitives of about unit size, shared by the props of one build, so the scale given to Painted
// reads as a size in metres. The low side counts keep the merged tiles small.
struct Kit {
  std::shared_ptr<Mesh> box = MeshGen::Box();
  std::shared_ptr<Mesh> cyl5 = MeshGen::Cylinder(0.5f, 1, 5);
  std::shared_ptr<Mesh> cyl8 = MeshGen::Cylinder(0.5f, 1, 8);
  std::shared_ptr<Mesh> cone6 = MeshGen::Cone(0.5f, 1, 6);
  std::shared_ptr<Mesh> blob = MeshGen::Sphere(0.5f, 3, 6);
  std::shared_ptr<Mesh> rock = MeshGen::Sphere(0.5f, 3, 5);
  std::shared_ptr<Mesh> ball = MeshGen::Sphere(0.5f, 3, 6);
};

// Props are collected per tile and per kind of material, then merged.
class Batches {
 public:
  // The reference stays good while other tiles are added, since std::map does not move its
  // entries. Builders hold it through a whole prop, which therefore goes entirely into the tile of
  // its foot, even where it hangs over the border.
  std::vector<Part>& Solid(Vec3 at) { return solid_[Key(at)]; }
  std::vector<Part>& Glow() { return glow_; }

  // Call it once, after the last builder has added its parts. The collected lists are not emptied
  // here, so a second call would build the same meshes again, and parts added later would not
  // show.
  void Flush(Object* root, SceneryResult& out) {
    Object* props = engine::CreateObject("Props", root);
    for (auto& [key, parts] : solid_) {
      if (parts.empty()) continue;
      // Faceted: every triangle carries its own normal, the low-poly look, lit per vertex.
      auto mesh = MeshGen::Faceted(MeshGen::Merge(parts));
      mesh->name = "props";
      mesh->releaseAfterUpload = true;
      mesh->uvs.clear();  // drawn plain: texture coordinates would only take room
      // One object per tile, so a tile out of view can be dropped without touching its neighbours.
      auto* r = engine::CreateObject("tile", props)->AddComponent<engine::MeshRenderer>();
      r->mesh = mesh;
      out.triangles += static_cast<int>(mesh->TriangleCount());
      ++out.renderers;
      engine::Renderer::Preload(mesh);
    }
    if (!glow_.empty()) {
      // The glowing parts of the whole level go into one mesh, without tiles. They are kept apart
      // from the solid ones because they need a different material.
      auto mesh = MeshGen::Merge(glow_);
      mesh->name = "lights";
      mesh->releaseAfterUpload = true;
      mesh->uvs.clear();
      auto* r = engine::CreateObject("Lights", root)->AddComponent<engine::MeshRenderer>();
      r->mesh = mesh;
      // Lamps, lit windows and signal lenses read as lights whatever the sun does.
      r->material.unlit = true;
      out.triangles += static_cast<int>(mesh->TriangleCount());
      ++out.renderers;
      engine::Renderer::Preload(mesh);
    }
  }

 private:
  static std::pair<int, int> Key(Vec3 at) {
    // floor keeps tiles the same size across the origin: x = -10 falls in tile -1 and x = 10 in
    // tile 0. A cast would put both into one tile of double width.
    return {static_cast<int>(std::floor(at.x / kTile)), static_cast<int>(std::floor(at.z / kTile))};
  }
  std::map<std::pair<int, int>, std::vector<Part>> solid_;
  std::vector<Part> glow_;
};

// Unlike the helper of the same name in MeshParts.h, this one prepares the mesh for plain drawing
// and adds it to the counts in `out`. It changes the mesh in place, so give it a mesh made for
// this renderer and not a shared primitive from the kit.
engine::MeshRenderer* AddRenderer(Object* o, std::shared_ptr<Mesh> mesh, SceneryResult& out) {
  auto* r = o->AddComponent<engine::MeshRenderer>();
  mesh->RecalculateBounds();
  // Scenery is only drawn (its few solid parts have colliders of their own), and drawn plain,
  // so texture coordinates would only take room.
  mesh->releaseAfterUpload = true;
  mesh->uvs.clear();
  out.triangles += static_cast<int>(mesh->TriangleCount());
  ++out.renderers;
  engine::Renderer::Preload(mesh);
  // Moved last, because the lines above still read the mesh and the local pointer is null after
  // this.
  r->mesh = std::move(mesh);
  return r;
}

// Everything the builders share while one level's scenery is made.
struct Builder {
  // The plan, setting, layout, terrain and result are held by reference, so they have to outlive
  // the builder. BuildScenery keeps them alive on its stack or in its argument.
  const SceneryPlan& plan;
  const Setting& st;
  const Layout& layout;
  const Terrain& terrain;
  Object* root;
  SceneryResult& out;
  Kit kit;
  Batches batches;
  // Seeded from the level number alone, so a level gets the same stream of numbers on each build.
  // One draw more or less in an early builder shifts what follows it, down to the last rock.
  engine::Random rng;
  // The line and its side tracks in steps of at most 6 m, used for the many distance tests.
  // Lengths along it run over its own chords, so on curves they can differ slightly from lengths
  // along plan.line.
  Polyline coarse;
  std::vector<Polyline> coarseSpurs;

  Builder(const SceneryPlan& p, const Setting& s, const Layout& l, const Terrain& t, Object* r, SceneryResult& o)
      : plan(p), st(s), layout(l), terrain(t), root(r), out(o), rng(7919u * static_cast<uint64_t>(p.level) + 17) {
    coarse = plan.line.Resampled(6);
    for (const auto& sp : plan.spurs) coarseSpurs.push_back(sp.Resampled(6));
  }

  float Ground(Vec3 p) const { return terrain.HeightAt(p.x, p.z); }
  Vec3 OnGround(Vec3 p) const { return {p.x, Ground(p), p.z}; }

  // Distance over the ground to the nearest track, side tracks included. `along` refers to the
  // main line even when a side track is nearer.
  float LineDistance(Vec3 p, float* along = nullptr) const {
    float d = coarse.GroundDistance(p, along);
    for (const auto& sp : coarseSpurs) d = std::min(d, sp.GroundDistance(p));
    return d;
  }
  bool InTunnelRidge(Vec3 p) const {
    // A negative tunnelStart stands for a level without a tunnel; bridgeAt works the same way.
    if (layout.tunnelStart < 0) return false;
    float along = 0;
    float d = coarse.GroundDistance(p, &along);
    // The ridge's footprint, widened by 4 m at the sides and 6 m at the ends, so props don't poke
    // out of its slopes or block a mouth.
    return d < kTunnelHalfWidth + 4 && along > layout.tunnelStart - 6 && along < layout.tunnelEnd + 6;
  }
  bool NearRiver(Vec3 p, float margin) const {
    return !terrain.River().points.empty() && terrain.River().GroundDistance(p) < kRiverHalfWidth + margin;
  }
  // Sees just the houses recorded so far, which is why Villages has to run before Trees and Rocks,
  // and why each new house keeps its distance from the earlier ones.
  bool NearHouses(Vec3 p, float r) const {
    for (Vec3 h : out.houses)
      if (std::hypot(h.x - p.x, h.z - p.z) < r) return true;
    return false;
  }
  bool NearStation(Vec3 p, float r) const {
    float along = 0;
    float d = coarse.GroundDistance(p, &along);
    // Covers both sides of the line over the station's length and 20 m past each end. With r = 26,
    // as Clear asks, that takes in the building, whose back wall is 18 m from the line.
    return d < r && along > layout.stationStart - 20 && along < layout.stationEnd + 20;
  }
  // The shared test for trees and rocks: far enough from the tracks and outside the tunnel ridge,
  // the river, the houses and the station. Houses use looser or stricter limits of their own in
  // Villages.
  bool Clear(Vec3 p, float fromLine) const {
    return LineDistance(p) >= fromLine && !InTunnelRidge(p) && !NearRiver(p, 3) && !NearHouses(p, 9) &&
           !NearStation(p, 26);
  }

  void Bed(const Polyline& line, bool main);
  void Trees();
  void Tree(Vec3 at, float k, float yaw);
  void Rocks();
  void River();
  void Tunnel();
  void House(Vec3 at, float heading, float w, float d, float h);
  void Villages();
  void Station();
  void BufferStop();
  void Lamps();
  void Signals();
};

// ---- the track bed ----

// One strip along the whole line: each cross-section is set square to the line's direction
// there (the mean of the segments either side), so neighbouring sections share their edges
// exactly and the ballast neither overlaps itself nor opens at a joint, whatever the pieces.
void Builder::Bed(const Polyline& line, bool main) {
  // `main` is false for side tracks. Layout distances are measured along the main line, so the gap
  // at the bridge and the tunnel colour must not be applied to another line's distances.
  const auto& pts = line.points;
  if (pts.size() < 2) return;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "trackbed";
  std::vector<Vec3> rights(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    // The neighbours on either side give the mean direction. At the two ends the index is held
    // inside the list, so the direction comes from the single segment there.
    Vec3 a = pts[i == 0 ? 0 : i - 1], b = pts[std::min(i + 1, pts.size() - 1)];
    Vec3 d = b - a;
    d.y = 0;
    // The direction turned right on the ground: heading along +z, d = (0, 0, 1), gives (1, 0, 0),
    // the same as RightOf(0).
    rights[i] = Vec3{d.z, 0, -d.x}.Normalized();
  }
  // A stretch of bed is left out where it lies over the bridge's span (judged by its middle:
  // sections stand at both ends of the span, so no stretch reaches across an end).
  auto skip = [&](float a, float b) {
    return main && layout.bridgeAt >= 0 && std::fabs((a + b) / 2 - layout.bridgeAt) < layout.bridgeHalf;
  };
  auto section = [&](Vec3 c, Vec3 r) {
    // Four points from left to right: left foot, left shoulder, right shoulder, right foot. The
    // foot lies 1.0 m below the line and the ground beside it 0.7 m below, so the slopes end
    // inside the ground and leave no gap.
    float top = c.y - kBedTopDrop, foot = c.y - 1.0f;
    return std::array<Vec3, 4>{Vec3{c.x, foot, c.z} - r * kBedHalfFoot, Vec3{c.x, top, c.z} - r * kBedHalfTop,
                               Vec3{c.x, top, c.z} + r * kBedHalfTop, Vec3{c.x, foot, c.z} + r * kBedHalfFoot};
  };
  // Long straights get a section every 20 m so the haze and the lighting vary along them.
  std::vector<std::pair<Vec3, Vec3>> sections;
  // Distance along the line for each entry in `sections`. The two lists have to grow and be
  // inserted into together, and `at` must stay ascending for the search below.
  std::vector<float> at;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    float seg = line.distance[i + 1] - line.distance[i];
    // A 45 m segment gives ceil(2.25) = 3 pieces, with sections at 0, 15 and 30 m. The section at
    // 45 m comes from the next segment, or from the closing one after the loop.
    int n = std::max(1, static_cast<int>(std::ceil(seg / 20)));
    for (int k = 0; k < n; ++k) {
      float t = static_cast<float>(k) / static_cast<float>(n);
      Vec3 r = rights[i];
      // Inside a segment the section is square to that segment. The averaged direction belongs to
      // the shared point at k = 0 alone.
      if (k > 0) {
        Vec3 d = pts[i + 1] - pts[i];
        d.y = 0;
        r = Vec3{d.z, 0, -d.x}.Normalized();
      }
      sections.push_back({engine::Lerp(pts[i], pts[i + 1], t), r});
      at.push_back(engine::Lerp(line.distance[i], line.distance[i + 1], t));
    }
  }
  sections.push_back({pts.back(), rights.back()});
  at.push_back(line.Length());
  // On a straight the sections are 20 m apart; without one at each end of the bridge's span the
  // stretch that reaches past an end would be left out whole, and the grass would show for up
  // to 20 m before and after the bridge.
  if (main && layout.bridgeAt >= 0)
    for (float edge : {layout.bridgeAt - layout.bridgeHalf, layout.bridgeAt + layout.bridgeHalf}) {
      // Finds the first section beyond the edge. With sections at 280 and 300 m, an edge at 287
      // goes between them. An edge off the line, or within 5 cm of a section already there, adds
      // nothing, which avoids sliver quads.
      size_t i = std::upper_bound(at.begin(), at.end(), edge) - at.begin();
      if (i == 0 || i >= at.size() || at[i] - edge < 0.05f || edge - at[i - 1] < 0.05f) continue;
      float h = 0;
      Vec3 c = line.At(edge, &h);
      sections.insert(sections.begin() + static_cast<long>(i), {c, RightOf(h)});
      at.insert(at.begin() + static_cast<long>(i), edge);
    }
  // The bed runs on a little past both ends, so neither a train at the start nor the buffer
  // stop stands on its raw edge.
  {
    // Both directions are flattened, so the extensions run level at the height of the line's ends.
    // They come after the bridge edges are in, and the distances -8 and length + 4 keep `at`
    // ascending.
    Vec3 back = pts[0] - pts[1], on = pts.back() - pts[pts.size() - 2];
    back.y = on.y = 0;
    sections.insert(sections.begin(), {pts[0] + back.Normalized() * 8.0f, rights[0]});
    at.insert(at.begin(), -8.0f);
    sections.push_back({pts.back() + on.Normalized() * 4.0f, rights.back()});
    at.push_back(line.Length() + 4);
  }
  for (size_t i = 0; i + 1 < sections.size(); ++i) {
    // A skipped stretch leaves an open gap in the ballast, which the deck built in River fills.
    if (skip(at[i], at[i + 1])) continue;
    auto sa = section(sections[i].first, sections[i].second);
    auto sb = section(sections[i + 1].first, sections[i + 1].second);
    // Under the ridge the bed is the same dusty grey whatever lies outside.
    bool inTunnel = main && layout.tunnelStart >= 0 && at[i] >= layout.tunnelStart && at[i] < layout.tunnelEnd;
    // The three faces between the four points of a section: 0 is the left slope, 1 the top and 2
    // the right slope.
    for (int q = 0; q < 3; ++q) {
      Color c = q == 1 ? st.ballast : (inTunnel ? Color{0.30f, 0.29f, 0.28f, 1} : st.bedSlope);
      // Just a hint for the winding: straight up for the top, and sideways plus up for the slopes.
      Vec3 out = q == 1 ? Vec3::Up() : (q == 0 ? -sections[i].second : sections[i].second) + Vec3::Up();
      AddQuad(*mesh, sa[q], sa[q + 1], sb[q + 1], sb[q], c, out);
    }
  }
  // Both ends are closed, so the bed shows no hollow behind the buffer stop or the start.
  auto se = section(sections.back().first, sections.back().second);
  // The vector from the last section but one to the last points out of the end, so the cap faces
  // away from the bed. The front cap below does the same the other way round.
  AddQuad(*mesh, se[0], se[1], se[2], se[3], st.bedSlope, sections.back().first - sections[sections.size() - 2].first);
  auto ss = section(sections.front().first, sections.front().second);
  AddQuad(*mesh, ss[0], ss[1], ss[2], ss[3], st.bedSlope, sections.front().first - sections[1].first);
  if (mesh->positions.empty()) return;
  auto* r = AddRenderer(engine::CreateObject(main ? "TrackBed" : "SpurBed", root), mesh, out);
  (void)r;
}

// ---- trees and rocks ----

void Builder::Tree(Vec3 at, float k, float yaw) {
  // The setting must list at least one kind, as the list size is the divisor. A kind listed twice
  // comes up twice as often.
  TreeKind kind = st.trees[rng.Next() % st.trees.size()];
  Color leaf = Mix(st.leafA, st.leafB, rng.Value());
  // Trees go into the tile batches like other props, so a forest costs a few meshes per tile and
  // not one per tree.
  auto& parts = batches.Solid(at);
  Vec3 e{0, yaw, 0};
  switch (kind) {
    case TreeKind::Conifer:
    case TreeKind::SnowyConifer: {
      parts.push_back(Painted(kit.cyl5, st.trunk, at + Vec3{0, 0.8f * k, 0}, e, {0.4f * k, 1.8f * k, 0.4f * k}));
      parts.push_back(Painted(kit.cone6, leaf, at + Vec3{0, 2.9f * k, 0}, e, {3.4f * k, 3.4f * k, 3.4f * k}));
      Color top = kind == TreeKind::SnowyConifer ? Color{0.95f, 0.96f, 1.0f, 1} : Shade(leaf, 1.12f);
      parts.push_back(Painted(kit.cone6, top, at + Vec3{0, 4.6f * k, 0}, e, {2.3f * k, 2.6f * k, 2.3f * k}));
      break;
    }
    case TreeKind::Broadleaf: {
      parts.push_back(Painted(kit.cyl5, st.trunk, at + Vec3{0, 1.2f * k, 0}, e, {0.45f * k, 2.6f * k, 0.45f * k}));
      parts.push_back(Painted(kit.blob, leaf, at + Vec3{0, 3.6f * k, 0}, e, {4.2f * k, 3.6f * k, 4.0f * k}));
      parts.push_back(Painted(kit.blob, Shade(leaf, 1.1f), at + Vec3{0.8f * k, 4.6f * k, 0.3f * k}, e,
                              {2.6f * k, 2.4f * k, 2.6f * k}));
      break;
    }
    case TreeKind::Cactus: {
      Color green = leaf;
      parts.push_back(Painted(kit.cyl8, green, at + Vec3{0, 1.6f * k, 0}, e, {0.7f * k, 3.2f * k, 0.7f * k}));
      // The arms follow the cactus's own turn, so they stay attached at any yaw. Each is a short
      // stub at 0.65 m and an upright at 1.3 times that, about 0.85 m from the trunk for k = 1.
      Vec3 side = RightOf(yaw) * (0.65f * k);
      parts.push_back(Painted(kit.cyl8, green, at + side + Vec3{0, 1.6f * k, 0}, e, {0.45f * k, 0.4f * k, 0.45f * k}));
      parts.push_back(Painted(kit.cyl8, green, at + side * 1.3f + Vec3{0, 2.2f * k, 0}, e, {0.45f * k, 1.3f * k, 0.45f * k}));
      parts.push_back(Painted(kit.cyl8, green, at - side + Vec3{0, 2.1f * k, 0}, e, {0.4f * k, 0.4f * k, 0.4f * k}));
      parts.push_back(Painted(kit.cyl8, green, at - side * 1.3f + Vec3{0, 2.6f * k, 0}, e, {0.4f * k, 1.0f * k, 0.4f * k}));
      break;
    }
    case TreeKind::Bare: {
      parts.push_back(Painted(kit.cyl5, st.trunk, at + Vec3{0, 1.5f * k, 0}, e, {0.35f * k, 3.0f * k, 0.35f * k}));
      parts.push_back(Painted(kit.cyl5, st.trunk, at + Vec3{0.5f * k, 3.2f * k, 0}, {0, yaw, -35},
                              {0.2f * k, 1.8f * k, 0.2f * k}));
      parts.push_back(Painted(kit.cyl5, st.trunk, at + Vec3{-0.4f * k, 3.5f * k, 0.2f * k}, {20, yaw, 30},
                              {0.18f * k, 1.6f * k, 0.18f * k}));
      break;
    }
  }
  // Recorded as passed in, which for Trees is 0.15 m below the ground.
  out.trees.push_back(at);
}

void Builder::Trees() {
  float length = plan.line.Length();
  // 420 trees per kilometre at density 1, so a 1500 m line aims at 630. It is a target: on crowded
  // ground the limit on tries ends the loop earlier.
  int count = static_cast<int>(st.treeDensity * 420 * length / 1000);
  // Most trees stand in clumps: pick a clump centre beside the line, then a few trees round it.
  int placed = 0, tries = 0;
  while (placed < count && tries < count * 12) {
    // One try is one clump, not one tree, and it counts even when no tree of the clump finds room.
    // Without this the loop could run on for good where nothing fits.
    ++tries;
    float s = rng.Range(0.0f, length);
    float heading = 0;
    Vec3 c = plan.line.At(s, &heading);
    float side = rng.Value() < 0.5f ? -1.0f : 1.0f;
    // The power pulls clumps towards the line, where they are seen: a draw of 0.5 becomes about
    // 0.33, so half of the clump centres lie within about 82 m, though they can reach 229 m.
    float off = 9 + 220 * std::pow(rng.Value(), 1.6f);
    Vec3 centre = c + RightOf(heading) * (side * off);
    int clump = 1 + static_cast<int>(rng.Next() % 6);
    for (int i = 0; i < clump && placed < count; ++i) {
      Vec3 p = centre + Vec3{rng.Range(-9.0f, 9.0f), 0, rng.Range(-9.0f, 9.0f)};
      // Tested per tree and not for the clump's centre, so a clump beside the track or a house is
      // thinned out and not lost as a whole.
      if (!Clear(p, 8)) continue;
      if (terrain.River().points.size() && NearRiver(p, 4)) continue;
      Vec3 g = OnGround(p);
      // Near the river, ground close to or under the water level is passed over too, so no tree
      // stands in the shallows.
      if (g.y < terrain.WaterLevel() + 0.3f && !terrain.River().points.empty() && NearRiver(p, 12)) continue;
      // Sunk by 15 cm so that the trunk's foot does not hang free on the downhill side of a slope.
      Tree(g - Vec3{0, 0.15f, 0}, rng.Range(0.75f, 1.45f), rng.Range(0.0f, 360.0f));
      ++placed;
    }
  }
}

void Builder::Rocks() {
  float length = plan.line.Length();
  // The setting's number is meant for 1200 m of line and grows with length. Lines of 600 m and
  // under still get half of it.
  int count = static_cast<int>(static_cast<float>(st.rocks) * std::max(0.5f, length / 1200));
  // `i` counts rocks placed and moves on at the end of the body, while `tries` counts every pass
  // and limits the loop to eight per rock wanted.
  for (int i = 0, tries = 0; i < count && tries < count * 8; ++tries) {
    float heading = 0;
    Vec3 c = plan.line.At(rng.Range(0.0f, length), &heading);
    float side = rng.Value() < 0.5f ? -1.0f : 1.0f;
    Vec3 p = c + RightOf(heading) * (side * (6 + 160 * std::pow(rng.Value(), 1.4f)));
    if (!Clear(p, 5.5f)) continue;
    float k = rng.Value() < 0.15f ? rng.Range(2.5f, 5.0f) : rng.Range(0.5f, 1.6f);
    // The first test could not know the rock's size, so the distance is checked again with it: a
    // boulder of k = 5 has to lie 13 m out, and even stretched to 8 m wide it stays 9 m clear.
    if (LineDistance(p) < 8 + k) continue;
    Vec3 g = OnGround(p);
    Color c2 = Shade(st.rock, rng.Range(0.85f, 1.1f));
    batches.Solid(g).push_back(Painted(kit.rock, c2, g + Vec3{0, 0.15f * k, 0}, {rng.Range(0.0f, 30.0f), rng.Range(0.0f, 360.0f), 0},
                                       {k * rng.Range(1.0f, 1.6f), k * rng.Range(0.6f, 1.0f), k}));
    // The point on the ground is recorded, not the middle of the mesh, which sits a little higher.
    out.rocks.push_back(g);
    ++i;
  }
}

// ---- the river and its bridge ----

void Builder::River() {
  const Polyline& river = terrain.River();
  // Terrain makes a river just when the layout has a bridge, so this one test guards the bridge
  // below as well.
  if (river.points.size() < 2) return;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "river";
  float y = terrain.WaterLevel();
  float w = kRiverHalfWidth + 3;  // under the banks, which cover its edges
  for (size_t i = 0; i + 1 < river.points.size(); ++i) {
    Vec3 a = river.points[i], b = river.points[i + 1];
    Vec3 d = b - a;
    d.y = 0;
    Vec3 r = Vec3{d.z, 0, -d.x}.Normalized() * w;
    // The water is level along its whole length, whatever heights the points carry.
    a.y = b.y = y;
    AddQuad(*mesh, a - r, a + r, b + r, b - r, st.water, Vec3::Up());
  }
  AddRenderer(engine::CreateObject("River", root), mesh, out);

  // The bridge: a deck under the rails, girders either side, piers down into the water and
  // stone abutments at both banks.
  float heading = 0;
  Vec3 mid = plan.line.At(layout.bridgeAt, &heading);
  Vec3 a = plan.line.At(layout.bridgeAt - layout.bridgeHalf), b = plan.line.At(layout.bridgeAt + layout.bridgeHalf);
  float len = Distance(a, b);
  Vec3 centre = (a + b) * 0.5f;
  // The bridge is straight: its direction and length come from the chord between the two ends of
  // the span, not from the line's heading in the middle.
  float yaw = std::atan2(b.x - a.x, b.z - a.z) * engine::kRad2Deg;
  std::vector<Part> parts;
  Color steel{0.30f, 0.32f, 0.36f, 1}, stone = Mix(st.rock, {0.62f, 0.60f, 0.56f, 1}, 0.5f);
  // Turns bridge coordinates into world ones: x to the right, y up from the line's height, z along
  // the span from its middle. Parts placed with it need the matching rotation `e`.
  auto local = [&](Vec3 l) { return centre + RightOf(yaw) * l.x + Vec3::Up() * l.y + Ahead(yaw) * l.z; };
  Vec3 e{0, yaw, 0};
  parts.push_back(Painted(kit.box, st.ballast, local({0, -kBedTopDrop - 0.3f, 0}), e, {4.0f, 0.6f, len}));
  parts.push_back(Painted(kit.box, steel, local({0, -1.1f, 0}), e, {4.6f, 1.0f, len}));
  for (float side : {-1.0f, 1.0f}) {
    parts.push_back(Painted(kit.box, steel, local({side * 2.5f, 0.9f, 0}), e, {0.25f, 0.25f, len}));
    parts.push_back(Painted(kit.box, steel, local({side * 2.5f, -0.5f, 0}), e, {0.35f, 0.5f, len}));
    // Railing posts 4 m apart. The extra 0.01 keeps the post at the far end from being lost to
    // rounding when the length is a multiple of 4.
    for (float z = -len / 2; z <= len / 2 + 0.01f; z += 4)
      parts.push_back(Painted(kit.box, steel, local({side * 2.5f, 0.2f, z}), e, {0.18f, 1.4f, 0.18f}));
  }
  float deckY = mid.y - 1.6f;
  for (float z : {-len / 6, len / 6}) {
    // From the underside of the steel to 1.8 m below the water. Terrain sets the water 3.4 m under
    // the line and the river bed 1.6 m lower, so a pier is 3.6 m tall and ends 0.2 m inside the
    // bed.
    float h = deckY - (y - 1.8f);
    parts.push_back(Painted(kit.box, stone, local({0, -1.6f - h / 2, z}), e, {3.2f, h, 2.4f}));
  }
  for (float z : {-len / 2 - 2.5f, len / 2 + 2.5f}) {
    // The abutments stand just outside the span, 6 m long each, and overlap its ends by half a
    // metre. They hide the cut where the ballast stops and the deck begins.
    float h = mid.y - (y - 1.5f);
    parts.push_back(Painted(kit.box, stone, local({0, -kBedTopDrop - h / 2, z}), e, {6.4f, h, 6.0f}));
  }
  AddRenderer(engine::CreateObject("Bridge", root), MeshGen::Faceted(MeshGen::Merge(parts)), out);
}

// ---- the tunnel ----

// A ridge over the line with a bore through it: one cross-section (the ridge's outline over
// the bore's arch) swept along the line, closed at both ends by the ring between the two, with
// a stone portal framing each mouth.
void Builder::Tunnel() {
  if (layout.tunnelStart < 0) return;
  // Points per outline. It is odd so that one point falls on the crown. Outer and inner need the
  // same count, because the end faces join them point by point.
  constexpr int kN = 13;
  const float boreHalf = 2.9f, boreWall = 3.8f, topH = 13;
  std::array<Vec3, kN> outer, inner;  // x across, y up, left to right
  for (int i = 0; i < kN; ++i) {
    float t = static_cast<float>(i) / (kN - 1);
    float x = (t * 2 - 1) * kTunnelHalfWidth;
    float u = std::fabs(x) / kTunnelHalfWidth;
    // u is 0 at the middle and 1 at the sides. The crown is 13 m up, and the sides end 2.2 m below
    // the line, under the flattened ground, so the ridge shows no lower edge.
    outer[i] = {x, topH * (1 - u * u) * (0.85f + 0.15f * std::cos(u * 6)) - 2.2f * u * u, 0};
    // The angle runs from pi down to 0 while t goes from 0 to 1, so the bore's points go from left
    // to right like the ridge's.
    float ang = engine::kPi * (1 - t);
    // The first and last points are the feet, 1 m below the line. The rest form the arch, whose
    // crown is at 3.8 + 2.9 * 0.75, about 5.98 m; the long step from the foot to the next point
    // makes the side wall.
    inner[i] = {boreHalf * std::cos(ang), t == 0 || t == 1 ? -1.0f : boreWall + boreHalf * 0.75f * std::sin(ang), 0};
    if (i == 1 || i == kN - 2) inner[i].y = std::max(inner[i].y, boreWall * 0.5f);
  }
  struct Section {
    Vec3 c, r;
  };
  std::vector<Section> secs;
  // A section every 5 m, with min() holding the last one on tunnelEnd against rounding. The
  // tunnel's length has to be a multiple of 5, or the ridge would end short of the portal.
  for (float s = layout.tunnelStart; s <= layout.tunnelEnd + 0.01f; s += 5) {
    float h = 0;
    Vec3 c = plan.line.At(std::min(s, layout.tunnelEnd), &h);
    secs.push_back({c, RightOf(h)});
  }
  // Puts a point of the flat outline into the world at a section: x along the section's right, y
  // straight up.
  auto place = [](const Section& s, Vec3 p) { return s.c + s.r * p.x + Vec3::Up() * p.y; };
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "tunnel";
  Color bore{0.20f, 0.19f, 0.18f, 1};
  for (size_t k = 0; k + 1 < secs.size(); ++k) {
    for (int i = 0; i + 1 < kN; ++i) {
      Vec3 a = place(secs[k], outer[i]), b = place(secs[k], outer[i + 1]);
      Vec3 c = place(secs[k + 1], outer[i + 1]), d = place(secs[k + 1], outer[i]);
      Vec3 up = engine::Cross(b - a, d - a);
      float mid = (outer[i].x + outer[i + 1].x) / 2;
      // Leans from straight up at the crown towards the side the face is on, which is enough to
      // choose the winding on both flanks.
      Vec3 outward = Vec3::Up() + secs[k].r * (mid / kTunnelHalfWidth);
      float hgt = (outer[i].y + outer[i + 1].y) / 2 / topH;
      // The hash depends on the section and the face alone, so the patchwork of ground colours
      // repeats from build to build. It blends into the hilltop colour with height.
      Color col = Mix(Mix(st.groundA, st.groundB, Hash(static_cast<int>(k), i, 3)), st.hillTop, engine::Clamp01(hgt));
      (void)up;
      AddQuad(*mesh, a, b, c, d, col, outward);
      Vec3 ia = place(secs[k], inner[i]), ib = place(secs[k], inner[i + 1]);
      Vec3 ic = place(secs[k + 1], inner[i + 1]), id = place(secs[k + 1], inner[i]);
      Vec3 centre = secs[k].c + Vec3{0, boreWall * 0.7f, 0};
      // The bore is seen from inside, so its faces turn towards a point about 2.7 m above the
      // rails.
      Vec3 inward = centre - (ia + ib) * 0.5f;
      AddQuad(*mesh, ia, ib, ic, id, Shade(bore, 0.9f + 0.2f * Hash(static_cast<int>(k), i, 5)), inward);
    }
  }
  Color face = Mix(st.rock, st.groundA, 0.25f);
  for (int end = 0; end < 2; ++end) {
    // The end faces use the swept sections themselves, so they meet the ridge and the bore without
    // a gap.
    const Section& s = end == 0 ? secs.front() : secs.back();
    Vec3 ahead = engine::Cross(s.r, Vec3::Up());  // along the line
    Vec3 outward = end == 0 ? -ahead : ahead;
    for (int i = 0; i + 1 < kN; ++i)
      AddQuad(*mesh, place(s, outer[i]), place(s, outer[i + 1]), place(s, inner[i + 1]), place(s, inner[i]), face,
              outward);
  }
  AddRenderer(engine::CreateObject("Tunnel", root), mesh, out);

  // Portals: dressed stone round each mouth.
  std::vector<Part> parts;
  Color stone = Mix(st.rock, {0.70f, 0.66f, 0.60f, 1}, 0.55f);
  for (int end = 0; end < 2; ++end) {
    float h = 0;
    float s = end == 0 ? layout.tunnelStart : layout.tunnelEnd;
    Vec3 c = plan.line.At(s, &h);
    Vec3 e{0, h, 0};
    // Stands the portal 0.4 m out from the mouth, towards the open side, so its stone covers the
    // edge of the end face and does not lie flush with it.
    Vec3 push = Ahead(h) * (end == 0 ? -0.4f : 0.4f);
    // Each pillar is 1.4 m wide and centred 3.6 m from the line, so its inner face is at 2.9 m,
    // level with the bore's wall.
    for (float side : {-1.0f, 1.0f})
      parts.push_back(Painted(kit.box, stone, c + push + RightOf(h) * (side * (boreHalf + 0.7f)) + Vec3{0, 2.4f, 0}, e,
                              {1.4f, 6.4f, 1.0f}));
    // The lintel's underside lies at the bore's crown, and its width of 8.6 m matches the outer
    // faces of the pillars. The darker coping below rests on its top.
    parts.push_back(Painted(kit.box, stone, c + push + Vec3{0, boreWall + boreHalf * 0.75f + 0.7f, 0}, e,
                            {2 * boreHalf + 2.8f, 1.4f, 1.0f}));
    parts.push_back(Painted(kit.box, Shade(stone, 0.85f), c + push + Vec3{0, boreWall + boreHalf * 0.75f + 1.6f, 0}, e,
                            {2 * boreHalf + 3.6f, 0.4f, 1.3f}));
  }
  AddRenderer(engine::CreateObject("Portals", root), MeshGen::Faceted(MeshGen::Merge(parts)), out);
}

// ---- buildings ----

void Builder::House(Vec3 at, float heading, float w, float d, float h) {
  // Walls and roofs are drawn independently, so the setting needs at least one colour in each
  // list.
  Color wall = st.walls[rng.Next() % st.walls.size()];
  Color roof = st.roofs[rng.Next() % st.roofs.size()];
  Vec3 e{0, heading, 0};
  auto& parts = batches.Solid(at);
  // The walls go a metre into the ground so a house on a slope shows no gap under it.
  parts.push_back(Painted(kit.box, wall, at + Vec3{0, h / 2 - 0.5f, 0}, e, {w, h + 1, d}));
  parts.push_back(Painted(RoofMesh(w, d, h * 0.55f), roof, at + Vec3{0, h, 0}, e));
  parts.push_back(Painted(kit.box, Shade(roof, 0.7f), at + RightOf(heading) * (w * 0.28f) + Vec3{0, h * 1.45f, 0}, e,
                          {0.6f, 1.4f, 0.6f}));
  // The front is the side opposite to the heading. Villages adds 180 degrees to its yaw for this
  // reason.
  Vec3 front = Ahead(heading) * (-(d / 2 + 0.03f));
  parts.push_back(Painted(kit.box, {0.30f, 0.20f, 0.14f, 1}, at + front + Vec3{0, 1.0f, 0}, e, {1.0f, 2.0f, 0.08f}));
  Color dark{0.14f, 0.16f, 0.20f, 1};
  for (float x : {-w * 0.3f, w * 0.3f}) {
    Vec3 p = at + front + RightOf(heading) * x + Vec3{0, h * 0.6f, 0};
    // Lit windows have to go into the glow batch to get its unlit material. Dark ones stay in the
    // house's tile.
    if (st.litWindows)
      batches.Glow().push_back(Painted(kit.box, {1.0f, 0.80f, 0.46f, 1}, p, e, {1.0f, 0.9f, 0.1f}));
    else
      parts.push_back(Painted(kit.box, dark, p, e, {1.0f, 0.9f, 0.1f}));
  }
  // NearHouses reads this list, so the house must be recorded before the next prop is placed.
  out.houses.push_back(at);
}

void Builder::Villages() {
  for (Vec3 centre : layout.villages) {
    // Five to nine houses wanted. The 60 tries are shared by the village, so a cramped one ends up
    // with fewer.
    int n = 5 + static_cast<int>(rng.Next() % 5);
    for (int i = 0, tries = 0; i < n && tries < 60; ++tries) {
      // Candidates are spread over an 84 m square round the centre. The test below keeps houses 16
      // m from the tracks and 12 m from one another, measured between their middles.
      Vec3 p = centre + Vec3{rng.Range(-42.0f, 42.0f), 0, rng.Range(-42.0f, 42.0f)};
      float along = 0;
      if (LineDistance(p) < 16 || InTunnelRidge(p) || NearRiver(p, 8) || NearHouses(p, 12) || NearStation(p, 20))
        continue;
      float heading = 0;
      coarse.GroundDistance(p, &along);
      Vec3 onLine = plan.line.At(along, &heading);
      // Houses face the line, as houses along a railway do.
      Vec3 toLine = onLine - p;
      // A house with the line on its +z side gets atan2 = 0 and so yaw 180. House then puts the
      // door on the side opposite to its heading, which is +z, towards the track.
      float yaw = std::atan2(toLine.x, toLine.z) * engine::kRad2Deg + 180;
      House(OnGround(p), yaw, rng.Range(6.0f, 9.0f), rng.Range(5.0f, 7.0f), rng.Range(3.0f, 4.5f));
      ++i;
    }
  }
}

// The station: a platform beside the line over the stopping place, a building behind it with
// the station's name, a canopy, benches and lamps.
void Builder::Station() {
  float s0 = layout.stationStart, s1 = layout.stationEnd;
  // A stretch under a metre gets no station, and the platform, building position and station lamps
  // stay out of the result.
  if (s1 - s0 < 1) return;
  std::vector<Part> parts;
  Color slab{0.70f, 0.68f, 0.64f, 1}, edge{0.92f, 0.82f, 0.30f, 1}, brick = st.walls.front();
  // The platform reaches from 2.0 to 7.5 m right of the line, and its top is 0.85 m above it. The
  // distances of the canopy, benches, board and building below are chosen to fit these.
  const float inner = 2.0f, outer = 7.5f, top = 0.85f;
  // Built in straight pieces of up to 5 m so the platform follows a curve.
  for (float s = s0; s < s1 - 0.01f; s += 5) {
    float e = std::min(s + 5, s1);
    float h = 0;
    Vec3 a = plan.line.At(s, &h), b = plan.line.At(e);
    // The 5 cm more than the chord lets neighbouring pieces overlap, so joints don't open.
    float len = Distance(a, b) + 0.05f;
    Vec3 mid = (a + b) * 0.5f;
    float yaw = std::atan2(b.x - a.x, b.z - a.z) * engine::kRad2Deg;
    Vec3 r = RightOf(yaw);
    // The slab goes 1 m into the ground at its outer edge. With the line at 10 and the ground at
    // 9.3 it is 10.85 - 8.3 = 2.55 m deep, and it hangs from its top, so the walking height is the
    // same on uneven ground.
    float depth = mid.y + top - (Ground(mid + r * outer) - 1.0f);
    parts.push_back(Painted(kit.box, slab, mid + r * ((inner + outer) / 2) + Vec3{0, top - depth / 2, 0}, {0, yaw, 0},
                            {outer - inner, depth, len}));
    parts.push_back(Painted(kit.box, edge, mid + r * (inner + 0.25f) + Vec3{0, top + 0.01f, 0}, {0, yaw, 0},
                            {0.4f, 0.02f, len}));
    for (float x : {inner, outer})
      for (float z : {-len / 2, len / 2}) {
        Vec3 c = mid + r * x + Ahead(yaw) * z;
        // Four corners of the top per piece: the two on the track side first, then the two at the
        // back.
        out.platform.push_back({c.x, mid.y + top, c.z});
      }
  }
  float h = 0;
  float sm = (s0 + s1) / 2;
  Vec3 c = plan.line.At(sm, &h);
  Vec3 r = RightOf(h), e{0, h, 0};
  // Canopy over the middle of the platform.
  float canopyLen = std::min(36.0f, s1 - s0);
  for (float z = -canopyLen / 2; z <= canopyLen / 2 + 0.01f; z += 6)
    parts.push_back(Painted(kit.box, {0.26f, 0.30f, 0.28f, 1}, c + r * 5.2f + Ahead(h) * z + Vec3{0, top + 1.6f, 0}, e,
                            {0.2f, 3.2f, 0.2f}));
  parts.push_back(Painted(kit.box, {0.36f, 0.22f, 0.18f, 1}, c + r * 4.6f + Vec3{0, top + 3.3f, 0}, {0, h, -6},
                          {4.6f, 0.2f, canopyLen + 1}));
  for (float z : {-10.0f, 10.0f}) {  // benches
    parts.push_back(Painted(kit.box, {0.45f, 0.30f, 0.18f, 1}, c + r * 6.4f + Ahead(h) * z + Vec3{0, top + 0.45f, 0}, e,
                            {0.5f, 0.1f, 2.0f}));
    parts.push_back(Painted(kit.box, Color{0.2f, 0.2f, 0.22f, 1}, c + r * 6.4f + Ahead(h) * z + Vec3{0, top + 0.22f, 0}, e,
                            {0.4f, 0.44f, 1.6f}));
  }
  // The building stands behind the platform, its long side to the line.
  Vec3 bpos = c + r * 13.5f;
  bpos.y = c.y + top;
  const float bw = 9, bl = 18, bh = 5;
  // The floor is at platform height, and the walls go on down to 1.5 m under the ground. The box
  // therefore runs from -below to bh about the floor, which gives its middle of (bh - below) / 2.
  float below = bpos.y - (Ground(bpos) - 1.5f);
  parts.push_back(Painted(kit.box, brick, bpos + Vec3{0, (bh - below) / 2, 0}, e, {bw, bh + below, bl}));
  // RoofMesh runs its ridge along x while the building's long side lies along z. Hence the length
  // goes in as the width, and the roof turns by a further 90 degrees.
  parts.push_back(Painted(RoofMesh(bl, bw, 2.6f), st.roofs.front(), bpos + Vec3{0, bh, 0}, {0, h + 90, 0}));
  parts.push_back(Painted(kit.box, {0.28f, 0.18f, 0.12f, 1}, bpos - r * (bw / 2 + 0.03f) + Vec3{0, 1.2f, 0}, e,
                          {0.1f, 2.4f, 1.6f}));
  for (float z : {-5.5f, -2.8f, 2.8f, 5.5f}) {
    Vec3 p = bpos - r * (bw / 2 + 0.04f) + Ahead(h) * z + Vec3{0, 2.4f, 0};
    if (st.litWindows)
      batches.Glow().push_back(Painted(kit.box, {1.0f, 0.82f, 0.5f, 1}, p, e, {0.1f, 1.4f, 1.1f}));
    else
      parts.push_back(Painted(kit.box, {0.14f, 0.16f, 0.20f, 1}, p, e, {0.1f, 1.4f, 1.1f}));
  }
  // Name board on the platform.
  Vec3 board = c + r * 4.2f + Ahead(h) * -14.0f + Vec3{0, top, 0};
  for (float z : {-1.6f, 1.6f})
    parts.push_back(Painted(kit.box, {0.2f, 0.2f, 0.22f, 1}, board + Ahead(h) * z + Vec3{0, 1.2f, 0}, e, {0.12f, 2.4f, 0.12f}));
  parts.push_back(Painted(kit.box, {0.10f, 0.22f, 0.46f, 1}, board + Vec3{0, 2.5f, 0}, e, {0.12f, 0.9f, 4.2f}));
  for (float z : {-15.0f, 0.0f, 15.0f}) {  // lamps
    // Lamps past the ends of a short platform are left out: at 20 m long just the middle one
    // stays.
    if (std::fabs(z) > (s1 - s0) / 2) continue;
    Vec3 p = c + r * 3.2f + Ahead(h) * z + Vec3{0, top, 0};
    parts.push_back(Painted(kit.box, {0.16f, 0.16f, 0.18f, 1}, p + Vec3{0, 1.8f, 0}, e, {0.14f, 3.6f, 0.14f}));
    batches.Glow().push_back(Painted(kit.ball, st.lampGlow, p + Vec3{0, 3.7f, 0}, {}, {0.45f, 0.45f, 0.45f}));
    out.lamps.push_back(p);
  }
  Object* station = engine::CreateObject("Station", root);
  AddRenderer(station, MeshGen::Faceted(MeshGen::Merge(parts)), out);
  out.stationBuilding = bpos;
  if (!plan.stationName.empty()) {
    // Both faces of the board carry the name, so it reads from the train either way.
    for (float side : {-1.0f, 1.0f}) {
      Object* label = engine::CreateObject("name", station);
      // The board is 0.12 m thick, so 8 cm from its middle puts the letters 2 cm in front of its
      // face.
      label->SetPosition(board + Vec3{0, 2.5f, 0} + r * (0.08f * side));
      // A name faces away from the board's middle: the one on the line side reads from the train.
      label->SetRotation(Quat::Euler(0, h - 90 * side, 0));
      auto* t = label->AddComponent<engine::TextMesh>();
      t->text = plan.stationName;
      t->color = {0.96f, 0.96f, 0.94f, 1};
      t->characterSize = 0.2f;
      t->fontSize = 16;
      t->bold = true;
      t->anchor = engine::TextAnchor::MiddleCenter;
      t->alignment = engine::TextAlignment::Center;
    }
  }
}

void Builder::BufferStop() {
  float heading = 0;
  Vec3 last = plan.line.At(plan.line.Length(), &heading);
  // The stop stands 1.5 m past the end of the line, on the 4 m of ballast that Bed adds there.
  Vec3 end = last + Ahead(heading) * 1.5f;
  Color iron{0.16f, 0.16f, 0.18f, 1};
  // These parts are laid out round the origin, and the object carries position and heading. The
  // red lamp goes into the shared glow batch, which has no such object, so it is given in world
  // coordinates.
  std::vector<Part> parts = {
      Painted(kit.box, {0.75f, 0.14f, 0.12f, 1}, {0, 1.0f, 0}, {}, {2.6f, 0.5f, 0.4f}),
      Painted(kit.box, {0.95f, 0.93f, 0.86f, 1}, {0, 1.0f, -0.01f}, {}, {0.9f, 0.52f, 0.4f}),
      Painted(kit.box, iron, {0.9f, 0.5f, 0.5f}, {-30, 0, 0}, {0.18f, 1.4f, 0.18f}),
      Painted(kit.box, iron, {-0.9f, 0.5f, 0.5f}, {-30, 0, 0}, {0.18f, 1.4f, 0.18f}),
  };
  Object* stop = engine::CreateObject("BufferStop", root);
  stop->SetPosition(end);
  stop->SetRotation(Quat::Euler(0, heading, 0));
  AddRenderer(stop, MeshGen::Faceted(MeshGen::Merge(parts)), out);
  batches.Glow().push_back(Painted(kit.ball, {1, 0.15f, 0.1f, 1}, end + Vec3{0, 1.5f, 0}, {}, {0.3f, 0.3f, 0.3f}));
}

void Builder::Lamps() {
  Color iron{0.16f, 0.16f, 0.18f, 1};
  // A lamp every 85 m from 20 m on. Lamps that would fall in the tunnel, on the bridge or at the
  // station are dropped, not moved, so the spacing of the others stays as it is.
  for (float s = 20; s < plan.line.Length(); s += 85) {
    if (layout.tunnelStart >= 0 && s > layout.tunnelStart - 10 && s < layout.tunnelEnd + 10) continue;
    if (layout.bridgeAt >= 0 && std::fabs(s - layout.bridgeAt) < layout.bridgeHalf + 8) continue;
    if (s > layout.stationStart - 10 && s < layout.stationEnd + 10) continue;
    float heading = 0;
    Vec3 at = plan.line.At(s, &heading);
    // Lamps stand on the left and signals on the right, so the two don't collide.
    Vec3 foot = OnGround(at - RightOf(heading) * 3.8f);
    if (LineDistance(foot) < 3) continue;  // a spur runs there
    // Post heights are measured from the line and not from the ground, so the lamps keep level
    // with the rails: line at 10 and ground at 9.3 give a post of 4.1 m, with its top 3.4 m above
    // the line.
    float h = at.y - foot.y + 3.4f;
    Vec3 e{0, heading, 0};
    auto& parts = batches.Solid(foot);
    parts.push_back(Painted(kit.box, iron, foot + Vec3{0, h / 2, 0}, e, {0.14f, h, 0.14f}));
    parts.push_back(Painted(kit.box, iron, foot + Vec3{0, h, 0} + RightOf(heading) * 0.35f, e, {0.7f, 0.08f, 0.08f}));
    batches.Glow().push_back(
        Painted(kit.box, st.lampGlow, foot + Vec3{0, h - 0.3f, 0} + RightOf(heading) * 0.65f, e, {0.3f, 0.42f, 0.3f}));
    out.lamps.push_back(foot);
  }
}

void Builder::Signals() {
  Color black{0.10f, 0.10f, 0.11f, 1}, grey{0.40f, 0.40f, 0.42f, 1};
  for (size_t i = 0; i < layout.signals.size(); ++i) {
    float s = layout.signals[i];
    float heading = 0;
    Vec3 at = plan.line.At(s, &heading);
    Vec3 foot = OnGround(at + RightOf(heading) * 3.4f);
    // A signal too close to a side track is left out of the result as well, so positions in
    // out.signals need not match the indices of layout.signals.
    if (LineDistance(foot) < 3) continue;
    Vec3 e{0, heading, 0};
    float top = at.y - foot.y + 4.2f;
    auto& parts = batches.Solid(foot);
    parts.push_back(Painted(kit.box, grey, foot + Vec3{0, top / 2, 0}, e, {0.18f, top, 0.18f}));
    parts.push_back(Painted(kit.box, black, foot + Vec3{0, top + 0.5f, 0}, e, {0.55f, 1.3f, 0.35f}));
    parts.push_back(Painted(kit.box, black, foot + Vec3{0, top + 1.22f, 0} - Ahead(heading) * 0.1f, e, {0.65f, 0.08f, 0.5f}));
    // The last signal before the station shows caution; the others clear.
    bool caution = i + 1 == layout.signals.size();
    Color lit = caution ? Color{1.0f, 0.72f, 0.12f, 1} : Color{0.25f, 1.0f, 0.45f, 1};
    // The lenses are on the side facing back along the line, where an approaching train sees them.
    Vec3 lens = foot - Ahead(heading) * 0.19f;
    batches.Glow().push_back(Painted(kit.box, lit, lens + Vec3{0, top + (caution ? 0.5f : 0.85f), 0}, e, {0.26f, 0.26f, 0.05f}));
    // The red lens is part of the solid mesh, so it stays dark whichever of the two lights glows.
    parts.push_back(Painted(kit.box, {0.25f, 0.06f, 0.05f, 1}, lens + Vec3{0, top + 0.15f, 0}, e, {0.26f, 0.26f, 0.05f}));
    out.signals.push_back(foot);
  }
}

// ---- the ground mesh ----

}  // namespace

// A flat frame at height 0 round the box [inner.x, outer.x] x [inner.z, outer.z] (y ignored),
// reaching `reach` metres past it on every side: eight quads, facing up.
std::shared_ptr<Mesh> FarFrame(Vec3 innerMin, Vec3 innerMax, float reach, Color color) {
  // Coordinates are relative to the object it hangs on; BuildTerrainMesh subtracts the frame's
  // centre first.
  auto m = std::make_shared<Mesh>();
  m->name = "far ground";
  // The inner and outer edges give four values per axis and so a 4 x 4 set of corners, row by row
  // along z.
  const float xs[4] = {innerMin.x - reach, innerMin.x, innerMax.x, innerMax.x + reach};
  const float zs[4] = {innerMin.z - reach, innerMin.z, innerMax.z, innerMax.z + reach};
  for (float z : zs)
    for (float x : xs) {
      m->positions.push_back({x, 0, z});
      m->normals.push_back({0, 1, 0});
      m->colors.push_back(color);
    }
  for (uint32_t j = 0; j < 3; ++j)
    for (uint32_t i = 0; i < 3; ++i) {
      if (i == 1 && j == 1) continue;  // the hole the grid fills
      // a to d is the step along z and a to b the step along x. The order a, d, c and a, c, b is
      // counter-clockwise from above, so the frame faces up.
      uint32_t a = j * 4 + i, b = a + 1, d = a + 4, c = d + 1;
      m->indices.insert(m->indices.end(), {a, d, c, a, c, b});
    }
  return m;
}

namespace {

void BuildTerrainMesh(Object* root, const Terrain& t, const SceneryPlan& plan, const Layout& layout,
                      const Setting& st, SceneryResult& out) {
  Object* ground = engine::CreateObject("Ground", root);
  // Far beyond the grid: one plain under the haze, lower than anything the grid carves.
  // It is a frame round the grid, not a whole plain under it: the grid hides all of the plain
  // inside its edge, and on a software rasteriser every hidden pixel of a surface under the
  // whole view still costs a depth test. The grid's rim comes down to the plain's height; the
  // frame reaches one cell in under it, where a river's bed cut into the rim dips lower.
  Vec3 lo{t.x0, 0, t.z0}, hi{t.x0 + t.cell * t.nx, 0, t.z0 + t.cell * t.nz};
  Object* far = engine::CreateObject("FarGround", ground);
  Vec3 centre{(lo.x + hi.x) / 2, t.FarHeight(), (lo.z + hi.z) / 2};
  far->SetPosition(centre);
  Vec3 under{t.cell, 0, t.cell};
  // The hole shrinks by one cell on each side so the frame reaches under the rim. The same cell is
  // added to the reach, which leaves the outer edge 3000 m past the grid.
  AddRenderer(far, FarFrame(lo - centre + under, hi - centre - under, 3000 + t.cell, Shade(st.groundA, 0.9f)), out);

  const Polyline& river = t.River();
  // Shifts the noise for the ground colours by level, so levels don't share one pattern.
  float seedF = static_cast<float>(plan.level) * 31.7f;
  auto colourAt = [&](int i, int j) {
    float x = t.x0 + t.cell * static_cast<float>(i), z = t.z0 + t.cell * static_cast<float>(j);
    // Corners are stored row by row with nx + 1 to a row. The grid has one more corner than cells
    // each way, and the same formula is used wherever heights or line distances are read.
    size_t k = static_cast<size_t>(j) * (t.nx + 1) + i;
    float h = t.heights[k];
    float d = t.lineDistance[k];
    Color c = Mix(st.groundA, st.groundB, Noise(x / 45 + seedF, z / 45, 11));
    // FarHeight is 3 m under the line's lowest point, so the rise counts from that point. Lower
    // ground stays in the plain colours.
    float rise = std::max(0.0f, h - (t.FarHeight() + 3));
    c = Mix(c, st.hillTop, SmoothStep(st.hillHeight * 0.35f, st.hillHeight * 0.8f, rise));
    // Steep cells show rock.
    auto H = [&](int a, int b) {
      a = std::clamp(a, 0, t.nx);
      b = std::clamp(b, 0, t.nz);
      return t.heights[static_cast<size_t>(b) * (t.nx + 1) + a];
    };
    // Height difference over two cells as metres per metre: with 15 m cells, 15 m up along one
    // axis gives 0.5, where rock just starts to show.
    float slope = std::hypot(H(i + 1, j) - H(i - 1, j), H(i, j + 1) - H(i, j - 1)) / (2 * t.cell);
    c = Mix(c, st.rock, SmoothStep(0.45f, 0.9f, slope));
    // The verge covers the ground fully up to 4 m from a track and has faded out at 9 m.
    if (d < 9) c = Mix(c, st.verge, 1 - SmoothStep(4, 9, d));
    if (!river.points.empty()) {
      float rd = river.GroundDistance({x, 0, z});
      if (rd < kRiverHalfWidth + 6) c = Mix(c, Mix(st.rock, st.verge, 0.5f), 1 - SmoothStep(kRiverHalfWidth, kRiverHalfWidth + 6, rd));
    }
    // A small change per corner, from 0.95 to 1.05, keeps flat ground from looking uniform.
    return Shade(c, 0.95f + 0.1f * Hash(i, j, 3));
  };
  (void)layout;
  // Fields: blocks of whole cells in the open country, each one crop in strips, with a strip
  // of grass round it. A field cell has corners of its own, so its edges stay sharp.
  const int fw = 5, fd = 4;
  auto fieldColour = [&](int i, int j, Color* out) {
    if (st.fields.empty()) return false;
    // Blocks are 5 by 4 cells. Cell i = 12, j = 6 lies in block 2, 1 at place 2, 2. The first
    // column and row of a block stay grass.
    int bi = static_cast<int>(std::floor(static_cast<float>(i) / fw)), bj = static_cast<int>(std::floor(static_cast<float>(j) / fd));
    int li = i - bi * fw, lj = j - bj * fd;
    if (li == 0 || lj == 0) return false;  // the grass between fields
    float x = t.x0 + t.cell * (static_cast<float>(i) + 0.5f), z = t.z0 + t.cell * (static_cast<float>(j) + 0.5f);
    for (int a = 0; a < 2; ++a)
      for (int b2 = 0; b2 < 2; ++b2) {
        float d = t.lineDistance[static_cast<size_t>(j + b2) * (t.nx + 1) + (i + a)];
        // The four corners of the cell have to pass, so a field ends before the verge and does not
        // reach into the far hills.
        if (d < 14 || d > 340) return false;
      }
    if (!river.points.empty() && river.GroundDistance({x, 0, z}) < kRiverHalfWidth + 14) return false;
    // The hash is taken per block and clears about half of them. The noise varies over some 300 m
    // and opens larger stretches without fields.
    if (Hash(bi, bj, 99 + static_cast<uint32_t>(plan.level)) > 0.5f || Noise(x / 300, z / 300, 5) < 0.3f) return false;
    Color f = st.fields[static_cast<size_t>(Hash(bi, bj, 7) * static_cast<float>(st.fields.size())) % st.fields.size()];
    bool rowsAlongX = Hash(bi, bj, 8) < 0.5f;
    *out = Shade(f, ((rowsAlongX ? lj : li) % 2) ? 0.92f : 1.0f);
    return true;
  };
  // The grid is cut into square tiles, each its own mesh.
  const int tileCells = std::max(4, static_cast<int>(kTile / t.cell));
  for (int tj = 0; tj < t.nz; tj += tileCells) {
    for (int ti = 0; ti < t.nx; ti += tileCells) {
      int i1 = std::min(t.nx, ti + tileCells), j1 = std::min(t.nz, tj + tileCells);
      auto mesh = std::make_shared<Mesh>();
      mesh->name = "terrain";
      int cols = i1 - ti + 1;
      // The bounds include the far corners, so tiles next to each other both hold the shared edge
      // at the same heights and no crack opens.
      for (int j = tj; j <= j1; ++j)
        for (int i = ti; i <= i1; ++i) {
          size_t k = static_cast<size_t>(j) * (t.nx + 1) + i;
          mesh->positions.push_back({t.x0 + t.cell * static_cast<float>(i), t.heights[k], t.z0 + t.cell * static_cast<float>(j)});
          mesh->colors.push_back(colourAt(i, j));
        }
      for (int j = 0; j < j1 - tj; ++j)
        for (int i = 0; i < i1 - ti; ++i) {
          uint32_t a = static_cast<uint32_t>(j * cols + i), b = a + 1, d = a + static_cast<uint32_t>(cols), c = d + 1;
          Color f;
          if (fieldColour(ti + i, tj + j, &f)) {
            uint32_t base = static_cast<uint32_t>(mesh->positions.size());
            for (uint32_t v : {a, b, c, d}) {
              // push_back may take an element of the same vector, even when it has to grow. The
              // order a, b, c, d has to match the new indices below.
              mesh->positions.push_back(mesh->positions[v]);
              mesh->colors.push_back(f);
            }
            a = base, b = base + 1, c = base + 2, d = base + 3;
          }
          // Both triangles share the diagonal a-c, from the cell's low corner to its high one.
          // HeightAt uses the same split, and changing just one of them would make props float or
          // sink.
          mesh->indices.insert(mesh->indices.end(), {a, d, c, a, c, b});
        }
      mesh->RecalculateNormals();
      // Each triangle lit by its own normal: the hills read as low-poly facets.
      AddRenderer(engine::CreateObject("tile", ground), MeshGen::Faceted(mesh), out);
    }
  }
}

}  // namespace

// ---- the line ----

Polyline Polyline::Through(std::vector<Vec3> pts) {
  Polyline l;
  for (Vec3 v : pts) {
    // Points closer than 0.1 mm to the last kept one are dropped. So `distance` rises strictly,
    // and At and GroundDistance have no zero-length segments to divide by.
    if (!l.points.empty() && Distance(l.points.back(), v) < 1e-4f) continue;
    l.distance.push_back(l.points.empty() ? 0 : l.distance.back() + Distance(l.points.back(), v));
    l.points.push_back(v);
  }
  // Segment i joins point i - 1 to point i, so the first segment is 1. Each group holds
  // kGroupSegments of them, the last perhaps fewer, and its bounds start from the point before its
  // first segment.
  for (size_t first = 1; first < l.points.size(); first += kGroupSegments) {
    size_t last = std::min(first + kGroupSegments, l.points.size());  // segments first..last-1
    GroupBounds g{l.points[first - 1].x, l.points[first - 1].z, l.points[first - 1].x, l.points[first - 1].z};
    for (size_t i = first; i < last; ++i) {
      g.minX = std::min(g.minX, l.points[i].x);
      g.maxX = std::max(g.maxX, l.points[i].x);
      g.minZ = std::min(g.minZ, l.points[i].z);
      g.maxZ = std::max(g.maxZ, l.points[i].z);
    }
    l.groups.push_back(g);
  }
  return l;
}

Vec3 Polyline::At(float s, float* heading) const {
  if (heading) *heading = 0;
  // With fewer than two points there is no direction: the heading stays 0 and the position is the
  // one point, or the origin.
  if (points.size() < 2) return points.empty() ? Vec3{} : points[0];
  // For distances 0, 10, 30 and s = 15 this finds index 2, and the result lies a quarter of the
  // way from point 1 to point 2. Past 30 the index is held at 2 and the fraction at 1, so the end
  // point comes back.
  size_t i = std::upper_bound(distance.begin(), distance.end(), s) - distance.begin();
  i = std::clamp<size_t>(i, 1, points.size() - 1);
  Vec3 a = points[i - 1], b = points[i];
  // The heading is that of the segment, so it jumps at a corner and does not blend. On a corner
  // itself the segment after it counts.
  if (heading) *heading = std::atan2(b.x - a.x, b.z - a.z) * engine::kRad2Deg;
  float seg = distance[i] - distance[i - 1];
  return engine::Lerp(a, b, seg > 0 ? engine::Clamp01((s - distance[i - 1]) / seg) : 0);
}

// Heights are ignored in the distance, but `height` gives the line's own height at the nearest
// point. For a polyline without points the result is 1e9, and `along` and `height` are not
// written.
float Polyline::GroundDistance(Vec3 p, float* along, float* height) const {
  float best = 1e9f;
  if (points.size() == 1) {
    if (along) *along = 0;
    if (height) *height = points[0].y;
    return std::hypot(p.x - points[0].x, p.z - points[0].z);
  }
  // Walks a range of segments and returns its nearest distance. With `answer` false it just
  // measures; with true it also updates `best` and the outputs. The strict comparison keeps the
  // first of equal distances.
  auto segments = [&](size_t first, size_t last, bool answer) {
    float nearest = 1e9f;
    for (size_t i = first; i < last; ++i) {
      Vec3 ab = points[i] - points[i - 1], ap = p - points[i - 1];
      ab.y = ap.y = 0;
      float len2 = ab.SqrLength();
      float t = len2 > 0 ? engine::Clamp01(engine::Dot(ap, ab) / len2) : 0;
      float d = (ap - ab * t).Length();
      nearest = std::min(nearest, d);
      if (answer && d < best) {
        best = d;
        if (along) *along = engine::Lerp(distance[i - 1], distance[i], t);
        if (height) *height = engine::Lerp(points[i - 1].y, points[i].y, t);
      }
    }
    return nearest;
  };
  size_t segmentCount = points.empty() ? 0 : points.size() - 1;
  // The plain walk is used for short lines and also when the groups don't fit the points, as when
  // points were filled in without Through. Stale bounds would otherwise hide segments.
  if (groups.size() != (segmentCount + kGroupSegments - 1) / kGroupSegments || groups.size() < 2) {
    segments(1, points.size(), true);
    return best;
  }
  // The scenery asks this tens of thousands of times while it is laid out. The run whose bounds
  // come nearest gives a distance no answer can exceed; the runs are then walked in order as a
  // plain walk would, passing over those whose bounds are clearly farther (the margin covers
  // rounding), so the answer, ties included, is the one a walk over every segment gives.
  auto boundsDistance = [&](const GroupBounds& g) {
    // Squared distance from p to the rectangle: 0 inside it, otherwise made up of the overshoot on
    // each axis. No segment of the group can be nearer than this.
    float dx = std::max({g.minX - p.x, 0.0f, p.x - g.maxX});
    float dz = std::max({g.minZ - p.z, 0.0f, p.z - g.maxZ});
    return dx * dx + dz * dz;
  };
  size_t nearestGroup = 0;
  float nearestBounds = INFINITY;
  for (size_t k = 0; k < groups.size(); ++k)
    if (float b = boundsDistance(groups[k]); b < nearestBounds) {
      nearestBounds = b;
      nearestGroup = k;
    }
  auto run = [&](size_t k) {
    size_t first = 1 + k * kGroupSegments;
    return std::pair{first, std::min(first + kGroupSegments, points.size())};
  };
  auto [seedFirst, seedLast] = run(nearestGroup);
  // Measured with `answer` false, so this first look leaves `best` alone. If it wrote the outputs,
  // a tie with an earlier group would be settled the wrong way.
  float bound = segments(seedFirst, seedLast, false);
  bound += 1e-3f + bound * 1e-5f;
  for (size_t k = 0; k < groups.size(); ++k) {
    // Squares are compared to save the root: with a bound of 20, a group whose rectangle is more
    // than 400 away in squares is passed over. The nearest group passes the test, so an answer is
    // found.
    if (boundsDistance(groups[k]) > bound * bound) continue;
    auto [first, last] = run(k);
    segments(first, last, true);
  }
  return best;
}

Polyline Polyline::Resampled(float step) const {
  std::vector<Vec3> pts;
  float len = Length();
  // The step is shortened to fit a whole number of times: 100 m at step 6 gives 17 pieces of about
  // 5.9 m. Both ends are kept, while corners between samples are cut.
  int n = std::max(1, static_cast<int>(std::ceil(len / step)));
  for (int i = 0; i <= n; ++i) pts.push_back(At(len * static_cast<float>(i) / static_cast<float>(n)));
  return Through(std::move(pts));
}

// ---- where things go ----

Layout PlanLayout(const SceneryPlan& plan) {
  Layout l;
  const Polyline& line = plan.line;
  float L = line.Length();
  // A station given by the plan counts when its start is not negative and its end lies behind it.
  // Otherwise the platform is put at the end of the line, 8 m before its last point.
  if (plan.stationStart >= 0 && plan.stationEnd > plan.stationStart) {
    l.stationStart = std::clamp(plan.stationStart, 0.0f, L);
    l.stationEnd = std::clamp(plan.stationEnd, 0.0f, L);
  } else {
    l.stationEnd = std::max(0.0f, L - 8);
    l.stationStart = std::max(0.0f, l.stationEnd - kPlatformLength);
  }
  // Where each side track (a dead end, a computer train's track) runs beside the line: a river
  // or a ridge there would cross it with no bridge or tunnel of its own.
  std::vector<std::pair<float, float>> spurSpans;
  for (const auto& sp : plan.spurs)
    if (!sp.points.empty()) {
      float from = 0, to = 0;
      line.GroundDistance(sp.points.front(), &from);
      line.GroundDistance(sp.points.back(), &to);
      // A side track may run either way along the line, so its two ends are put in order.
      spurSpans.push_back({std::min(from, to), std::max(from, to)});
    }
  // A stretch is free when it keeps clear of the start, the station and the side tracks.
  auto free = [&](float a, float b) {
    // Keeps 120 m free at the start and 60 m before the station. The river, the tunnel and the
    // outlying village pass their stretch with margins of their own added.
    if (a < 120 || b > l.stationStart - 60) return false;
    for (auto [s0, s1] : spurSpans)
      if (s1 > a - 60 && s0 < b + 60) return false;
    return true;
  };
  auto turn = [&](float a, float b) {
    float h0 = 0, h1 = 0;
    line.At(a, &h0);
    line.At(b, &h1);
    // The headings 350 and 10 differ by 340, which the next line turns into 20.
    float d = std::fmod(std::fabs(h1 - h0), 360.0f);
    return std::min(d, 360 - d);
  };
  int n = plan.level;
  // Levels 1, 4 and 7 have no river, and levels 2, 5 and 8 no tunnel. Level 3 can have both if the
  // line is long enough and has room.
  if (L >= 600 && n % 3 != 1) {
    float half = kRiverHalfWidth + kRiverBank, best = 1e9f;
    for (float s = 0.3f * L; s <= 0.7f * L; s += 10) {
      if (!free(s - half - 20, s + half + 20)) continue;
      // Straight track wins, since the bridge is straight: a degree of turn weighs as much as 100
      // m away from the middle of the line.
      float score = turn(s - half - 20, s + half + 20) + std::fabs(s - 0.5f * L) * 0.01f;
      if (score < best) {
        best = score;
        l.bridgeAt = s;
      }
    }
    // Set just when a site was found. Otherwise bridgeAt stays negative, which the rest of the
    // code reads as no river.
    if (l.bridgeAt >= 0) l.bridgeHalf = half;
  }
  if (L >= 900 && n % 3 != 2) {
    // Takes the first place that fits and keeps 90 m from the bridge, so the river has to be
    // chosen before the tunnel.
    for (float s = 0.15f * L; s + kTunnelLength < 0.75f * L; s += 10) {
      if (!free(s - 30, s + kTunnelLength + 30)) continue;
      if (l.bridgeAt >= 0 && s < l.bridgeAt + l.bridgeHalf + 90 && s + kTunnelLength > l.bridgeAt - l.bridgeHalf - 90)
        continue;
      l.tunnelStart = s;
      l.tunnelEnd = s + kTunnelLength;
      break;
    }
  }
  // A village round the station, on the building's side, and one out along the line.
  float h = 0;
  Vec3 c = line.At((l.stationStart + l.stationEnd) / 2, &h);
  // The building stands 13.5 m to the right of the line, so the village centre goes 58 m out on
  // the same side.
  l.villages.push_back(c + RightOf(h) * 58.0f + Ahead(h) * 10.0f);
  // Three places are tried in this order, and the first that fits is taken. If none does, the
  // station's village stays the only one.
  for (float f : {0.62f, 0.45f, 0.78f}) {
    float s = f * L;
    if (L < 500 || !free(s - 70, s + 70)) continue;
    if (l.bridgeAt >= 0 && std::fabs(s - l.bridgeAt) < 150) continue;
    if (l.tunnelStart >= 0 && s > l.tunnelStart - 120 && s < l.tunnelEnd + 120) continue;
    Vec3 v = line.At(s, &h);
    float side = n % 2 == 0 ? -1.0f : 1.0f;
    l.villages.push_back(v + RightOf(h) * (side * 60.0f));
    break;
  }
  // The last of these is more than 260 m before the station, so it stands at least 110 m ahead of
  // the caution signal added below.
  for (float s = 260; s < l.stationStart - 260; s += 420) {
    if (l.tunnelStart >= 0 && s > l.tunnelStart - 20 && s < l.tunnelEnd + 20) continue;
    if (l.bridgeAt >= 0 && std::fabs(s - l.bridgeAt) < l.bridgeHalf + 10) continue;
    l.signals.push_back(s);
  }
  // Has to be added last: Signals shows caution on the last entry.
  if (l.stationStart > 200) l.signals.push_back(l.stationStart - 150);
  return l;
}

// ---- the ground ----

Terrain::Terrain(const SceneryPlan& plan, const Layout& layout) {
  const Setting& st = plan.setting ? *plan.setting : SettingNamed("");
  Polyline coarse = plan.line.Resampled(8);
  std::vector<Polyline> spurs;
  for (const auto& sp : plan.spurs)
    if (sp.points.size() >= 2) spurs.push_back(sp.Resampled(8));
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  auto grow = [&](const Polyline& l) {
    for (Vec3 v : l.points) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
  };
  grow(coarse);
  for (const auto& sp : spurs) grow(sp);
  if (coarse.points.empty()) lo = hi = {};
  const float margin = 460;
  float w = hi.x - lo.x + 2 * margin, d = hi.z - lo.z + 2 * margin;
  // Cells grow with the line so that the longer side has about 150 of them: 3000 m gives 20 m
  // cells, while 2250 m and less stays at 15 m. This bounds the work, as each corner measures its
  // distance to the tracks.
  cell = std::max(15.0f, std::max(w, d) / 150);
  nx = std::max(1, static_cast<int>(std::ceil(w / cell)));
  nz = std::max(1, static_cast<int>(std::ceil(d / cell)));
  x0 = lo.x - margin;
  z0 = lo.z - margin;
  // BuildTerrainMesh puts the far plain at this height, and the rim of the grid comes down to it.
  farY_ = lo.y - 3.0f;

  if (layout.bridgeAt >= 0) {
    float h = 0;
    Vec3 c = plan.line.At(layout.bridgeAt, &h);
    // Low enough for the deck, girders and piers. The pier and abutment heights in Builder::River
    // follow from it.
    waterY_ = c.y - 3.4f;
    std::vector<Vec3> pts;
    for (float t = -900; t <= 900; t += 15) {
      // Straight across under the bridge, winding away from it.
      float wind = 40 * std::sin(t / 110) * SmoothStep(40, 200, std::fabs(t));
      Vec3 p = c + RightOf(h) * t + Ahead(h) * wind;
      p.y = waterY_;
      pts.push_back(p);
    }
    river_ = Polyline::Through(std::move(pts));
  }

  // Half-width of the flat strip along a track. A cell the track crosses can have a corner 1.41
  // cells away, so 1.7 cells keeps hill heights out of those corners and the ground from rising
  // through the rails.
  const float flatR = std::max(20.0f, 1.7f * cell);
  uint32_t seed = 101u + static_cast<uint32_t>(plan.level);
  heights.assign(static_cast<size_t>(nx + 1) * (nz + 1), 0);
  lineDistance.assign(heights.size(), 0);
  for (int j = 0; j <= nz; ++j) {
    for (int i = 0; i <= nx; ++i) {
      float x = x0 + cell * static_cast<float>(i), z = z0 + cell * static_cast<float>(j);
      Vec3 p{x, 0, z};
      float y0 = 0;
      float dl = coarse.GroundDistance(p, nullptr, &y0);
      for (const auto& sp : spurs) {
        float ys = 0;
        float ds = sp.GroundDistance(p, nullptr, &ys);
        // The nearest track sets the base height, so a side track at another level gets ground
        // that fits it.
        if (ds < dl) {
          dl = ds;
          y0 = ys;
        }
      }
      // 0 on the flat strip and 1 from 90 m beyond it. Hills and bumps are both scaled by it, and
      // the villages below multiply it down to 0 within 60 m of their centre.
      float m = SmoothStep(flatR, flatR + 90, dl);
      for (Vec3 v : layout.villages) m *= SmoothStep(60, 115, std::hypot(x - v.x, z - v.z));
      float n = Fbm(x / 260, z / 260, seed);
      // Noise under 0.22 gives level ground. A value of 0.61 becomes 0.5, then 0.35 by the power,
      // and the hill stands 0.57 times hillHeight high.
      float hills = st.hillHeight * std::pow(std::max(0.0f, n - 0.22f) / 0.78f, 1.5f) * 1.6f;
      if (st.terrace > 0) {
        // Cuts hills into steps with a steep rise in the top 30 %: with 10 m terraces a height of
        // 28 is step 2.8, and the 0.8 becomes 0.26, so the ground lies at 22.6.
        float steps = hills / st.terrace, whole = std::floor(steps);
        hills = st.terrace * (whole + SmoothStep(0.7f, 1.0f, steps - whole));
      }
      float bumps = 1.4f * Noise(x / 30, z / 30, seed + 3);
      float base = y0 - 0.7f;
      float hgt = base + (hills + bumps) * m;
      // Metres to the nearest side of the grid. Over the outer 160 m the height settles to the far
      // plain, so the grid and the frame round it meet.
      float edge = std::min(std::min(static_cast<float>(i), static_cast<float>(nx - i)),
                            std::min(static_cast<float>(j), static_cast<float>(nz - j))) * cell;
      hgt = engine::Lerp(farY_, hgt, SmoothStep(0, 160, edge));
      if (!river_.points.empty()) {
        float rd = river_.GroundDistance(p);
        // Carved after the rim is lowered, so the river keeps its bed out to the edge of the grid.
        // min() means the banks can cut into the ground but not raise it.
        if (rd < kRiverHalfWidth + kRiverBank)
          hgt = std::min(hgt, engine::Lerp(waterY_ - 1.6f, hgt, SmoothStep(kRiverHalfWidth * 0.6f, kRiverHalfWidth + kRiverBank, rd)));
      }
      size_t k = static_cast<size_t>(j) * (nx + 1) + i;
      heights[k] = hgt;
      // Kept for colouring: BuildTerrainMesh reads the verge and the limits of the fields from it
      // without measuring again.
      lineDistance[k] = dl;
    }
  }
}

float Terrain::HeightAt(float x, float z) const {
  float u = (x - x0) / cell, v = (z - z0) / cell;
  // Held just under nx, so the cell index stays at nx - 1 or less and the reads one corner further
  // remain inside the array. A point off the grid gets the height of its nearest edge.
  u = std::clamp(u, 0.0f, static_cast<float>(nx) - 1e-4f);
  v = std::clamp(v, 0.0f, static_cast<float>(nz) - 1e-4f);
  int i = static_cast<int>(u), j = static_cast<int>(v);
  float fx = u - static_cast<float>(i), fz = v - static_cast<float>(j);
  auto H = [&](int a, int b) { return heights[static_cast<size_t>(j + b) * (nx + 1) + (i + a)]; };
  // The cell's two triangles share its diagonal from (0, 0) to (1, 1), as meshed.
  float h00 = H(0, 0), h11 = H(1, 1);
  // Above the diagonal the triangle is (0,0), (0,1), (1,1). With heights 0, 2 and 4 there, fx =
  // 0.25 and fz = 0.75 give 0.5 + 1.5 = 2.
  if (fz > fx) return h00 + (H(1, 1) - H(0, 1)) * fx + (H(0, 1) - h00) * fz;
  return h00 + (H(1, 0) - h00) * fx + (h11 - H(1, 0)) * fz;
}

// ---- putting it together ----

void ApplySetting(const Setting& s) {
  engine::RenderSettingsData& rs = engine::RenderSettings::Get();
  rs.skyTop = s.skyTop;
  rs.skyHorizon = s.skyHorizon;
  // The lower sky takes the haze's colour, so ground that fades out ends in the same tone.
  rs.skyGround = s.fogColor;
  rs.fogColor = s.fogColor;
  rs.fogDensity = s.fogDensity;
  rs.ambientSky = s.ambientSky;
  rs.ambientGround = s.ambientGround;
  // Each light found is treated as the sun and gets its colour, strength and angle, so call this
  // before adding lights of another kind.
  for (engine::Light* sun : engine::FindObjectsOfType<engine::Light>()) {
    sun->color = s.sunColor;
    sun->intensity = s.sunIntensity;
    sun->gameObject->SetEulerAngles(s.sunEuler);
  }
}

SceneryResult BuildScenery(Object* root, const SceneryPlan& plan) {
  SceneryResult out;
  // Without a segment there is no direction to build along, so the result stays empty and nothing
  // is added to the root.
  if (plan.line.points.size() < 2) return out;
  const Setting& st = plan.setting ? *plan.setting : SettingNamed("");
  Layout layout = PlanLayout(plan);
  Terrain terrain(plan, layout);
  BuildTerrainMesh(root, terrain, plan, layout, st, out);
  // Made after the terrain, since props take their heights from it. The calls below share its
  // random stream, and Villages must come before Trees and Rocks, which keep clear of the recorded
  // houses.
  Builder b(plan, st, layout, terrain, root, out);
  b.Bed(plan.line, true);
  for (const auto& sp : plan.spurs) b.Bed(sp, false);
  b.River();
  b.Tunnel();
  b.Station();
  b.Villages();
  b.BufferStop();
  b.Lamps();
  b.Signals();
  b.Trees();
  b.Rocks();
  // Before this the houses, trees, rocks, lamps and signals are just lists of parts. It has to
  // come before the draw distances are set, which reach just the renderers that exist by then.
  b.batches.Flush(root, out);
  // Past where the haze leaves under 2 % of a surface showing, nothing of the scenery is drawn;
  // the plain far below the grid stays, so the horizon never opens.
  float reach = 2.0f / std::max(st.fogDensity, 1e-4f);
  // The far plain is recognised by its object name, so the name given in BuildTerrainMesh and this
  // one have to stay the same.
  for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
    if (r->gameObject->name != "FarGround") r->drawDistance = reach;
  // A negative distance for the river or the tunnel in this message means the level has none.
  engine::Log(fmt::format("SCENERY: [level {}] {}: river at {:.0f} m, tunnel at {:.0f} m, station {:.0f}-{:.0f} m; "
                          "{} triangles in {} meshes, {} trees",
                          plan.level, st.name, layout.bridgeAt, layout.tunnelStart, layout.stationStart,
                          layout.stationEnd, out.triangles, out.renderers, out.trees.size()));
  return out;
}

// A cheap stand for the line without hills or props: one flat plane in the setting's ground
// colour, 0.7 m below the lowest point, sized to the line's extent plus 900 m each way. It uses
// neither PlanLayout nor Terrain and counts nothing.
void BuildGroundOnly(Object* root, const SceneryPlan& plan) {
  Object* ground = engine::CreateObject("Ground", root);
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (Vec3 v : plan.line.points) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // Without points the limits would still hold their huge starting values, so they are reset and
  // the plane lies round the origin.
  if (plan.line.points.empty()) lo = hi = {};
  ground->SetPosition({(lo.x + hi.x) / 2, lo.y - 0.7f, (lo.z + hi.z) / 2});
  auto* r = ground->AddComponent<engine::MeshRenderer>();
  const Setting& st = plan.setting ? *plan.setting : SettingNamed("");
  r->mesh = MeshGen::WithColor(MeshGen::Plane(hi.x - lo.x + 900, hi.z - lo.z + 900, 1), st.groundA);
}

}  // namespace content::scenery
