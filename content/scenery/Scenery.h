// The scenery kit: everything round a level's line that is only there to be looked at, made in
// code from the line itself and the level's setting. Terrain with hills (flattened beside the
// line, carved where a river crosses), the track bed, trees, rocks, fields, a river with its
// bridge, a tunnel through a ridge, villages, a station with its platform at the destination,
// the buffer stop, lamps and signals.
//
// It is built to be cheap to draw: the terrain and the props are merged into a few meshes per
// tile of the level (so the drawing can cull by tile), everything that glows shares one unlit
// mesh, and the shapes are low-poly.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/scenery/Setting.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
struct Mesh;
}

namespace content::scenery {

using engine::Vec3;

// A line through the world as the scenery sees it: points with their distance from the start.
struct Polyline {
  std::vector<Vec3> points;
  std::vector<float> distance;
  // The ground bounds (x and z) of each run of kGroupSegments segments, so that a distance query
  // can pass over the runs that cannot hold a nearer point. Made by Through(); a line whose
  // points were set by hand has none and is searched segment by segment.
  static constexpr size_t kGroupSegments = 8;
  struct GroupBounds {
    float minX, minZ, maxX, maxZ;
  };
  std::vector<GroupBounds> groups;

  static Polyline Through(std::vector<Vec3> points);
  float Length() const { return distance.empty() ? 0 : distance.back(); }
  // Position and heading (degrees, 0 along +z, positive to the right) at a distance along it.
  Vec3 At(float s, float* heading = nullptr) const;
  // Distance on the ground (x and z) from p to the line; also where along the line the nearest
  // point is and the line's height there.
  float GroundDistance(Vec3 p, float* along = nullptr, float* height = nullptr) const;
  // The same line with a point at least every `step` metres.
  Polyline Resampled(float step) const;
};

// What the kit needs to know about a level.
struct SceneryPlan {
  int level = 0;
  const Setting* setting = nullptr;  // null: the default setting
  Polyline line;                     // the main line, start to end
  std::vector<Polyline> spurs;       // dead ends off junctions: bedded and kept clear
  // Where the train is to stop, metres along the line; below 0: the last stretch before the
  // buffer stop.
  float stationStart = -1, stationEnd = -1;
  std::string stationName;
};

// Where the larger pieces go, in metres along the line; below 0 where a level has none.
struct Layout {
  float stationStart = 0, stationEnd = 0;
  float bridgeAt = -1, bridgeHalf = 0;  // the river crosses at bridgeAt, bridged over +-bridgeHalf
  float tunnelStart = -1, tunnelEnd = -1;
  std::vector<Vec3> villages;  // centres in the world
  std::vector<float> signals;  // colour-light signals beside the line
};

constexpr float kPlatformLength = 80;
constexpr float kRiverHalfWidth = 14;
constexpr float kRiverBank = 14;
constexpr float kTunnelLength = 90;
constexpr float kTunnelHalfWidth = 46;  // the ridge's foot either side of the line
constexpr float kBedTopDrop = 0.28f;    // the ballast's top below the rail heads
constexpr float kBedHalfTop = 1.75f;    // half the ballast's top width
constexpr float kBedHalfFoot = 3.1f;    // half its width at the foot of the slopes

Layout PlanLayout(const SceneryPlan& plan);

// The ground as meshed: a height grid over the level and a margin round it.
class Terrain {
 public:
  Terrain(const SceneryPlan& plan, const Layout& layout);
  // Height of the meshed surface (the two triangles of each cell, as drawn).
  float HeightAt(float x, float z) const;
  float FarHeight() const { return farY_; }
  // Where the river runs (empty when the level has none) and its water level.
  const Polyline& River() const { return river_; }
  float WaterLevel() const { return waterY_; }

  int nx = 0, nz = 0;
  float cell = 12, x0 = 0, z0 = 0;
  std::vector<float> heights;  // (nx + 1) * (nz + 1), row by row along x
  std::vector<float> lineDistance;  // per grid point, to the nearest line

 private:
  float farY_ = 0, waterY_ = 0;
  Polyline river_;
};

// What was built, for the scene and for tests.
struct SceneryResult {
  std::vector<Vec3> trees, rocks, houses, lamps, signals;
  Vec3 stationBuilding;
  std::vector<Vec3> platform;  // corners of each platform slab's top, four per slab
  int triangles = 0;
  int renderers = 0;
};

// Sets the sky, the haze, the ambient light and the scene's sun for a setting.
void ApplySetting(const Setting& s);
// Builds the scenery under `root`. The track bed follows the line (and the spurs) without a
// break except over the bridge.
SceneryResult BuildScenery(engine::Object* root, const SceneryPlan& plan);
// Only the ground: for runs that draw nothing but still want to know the level's extent.
void BuildGroundOnly(engine::Object* root, const SceneryPlan& plan);
// The plain far out beyond the ground's grid: a flat frame round the grid's box (x and z of
// innerMin..innerMax), reaching `reach` metres past it, with the grid's own area left open.
std::shared_ptr<engine::Mesh> FarFrame(Vec3 innerMin, Vec3 innerMax, float reach, engine::Color color);

}  // namespace content::scenery
