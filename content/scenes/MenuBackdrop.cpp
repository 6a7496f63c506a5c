// The menu's 3D backdrop: a small country station at dusk with a display siding, lanterns,
// trees and hills, and the locomotives on display. Both menu controllers stand in front of it.
#include "content/scenes/MenuScene.h"

#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "content/models/Locomotives.h"
#include "content/models/MeshParts.h"
#include "content/ui/Widgets.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/world/InputControllerMobile.h"
#include "game/world/RotationController.h"
#include "packages/touch/TouchArea.h"

using namespace engine;

namespace content {
namespace {

constexpr Color kStone{0.55f, 0.52f, 0.50f, 1};
constexpr Color kBrick{0.58f, 0.30f, 0.22f, 1};
constexpr Color kRoof{0.22f, 0.20f, 0.26f, 1};
constexpr Color kWood{0.40f, 0.27f, 0.16f, 1};
constexpr Color kIron{0.16f, 0.16f, 0.18f, 1};
constexpr Color kRail{0.60f, 0.58f, 0.55f, 1};
// Base tint shared by the station windows, the lanterns and the headlamps. The glow is set
// separately through each renderer's emission, so changing this colour alone doesn't change the
// light they give off.
constexpr Color kLamp{1.0f, 0.86f, 0.55f, 1};

// Lays everything out along x in root's space, with 0 to length as the stretch where the
// locomotives stand. Parts are collected by group and merged, so each group costs one object and
// one renderer however many pieces it has.
void BuildStation(Scene& s, Object* root, float length) {
  auto box = MeshGen::Box();
  auto cyl = MeshGen::Cylinder(0.5f, 1, 10);
  Object* ground = s.CreateObject("Ground", root);
  // The track beds are 0.3 high and centred at -0.15, so their undersides meet the ground at
  // exactly this height. Moving one means moving the other.
  ground->SetLocalPosition({length / 2, -0.3f, 30});
  AddRenderer(ground, MeshGen::Plane(length + 400, 400, 8), {0.30f, 0.42f, 0.24f, 1});

  // The display siding the locomotives stand on, and the main line behind the platform.
  std::vector<Part> track;
  // The beds are 4.2 wide, reaching z 2.1 and 16.9 on their inner sides. The platform fills 5.5 to
  // 13.5 and stays clear of both.
  for (float z : {0.0f, 19.0f}) {
    track.push_back(Painted(box, {0.35f, 0.32f, 0.30f, 1}, {length / 2, -0.15f, z}, {}, {length + 160, 0.3f, 4.2f}));
    for (float side : {-0.75f, 0.75f})
      track.push_back(Painted(box, kRail, {length / 2, 0.05f, z + side}, {}, {length + 160, 0.12f, 0.12f}));
    // Sleepers cover the same span as the bed, -80 to length + 80. They rise 0.03 above it and the
    // rails reach 0.11, so no two top faces coincide and flicker.
    for (float x = -80; x < length + 80; x += 1.2f)
      track.push_back(Painted(box, kWood, {x, -0.02f, z}, {}, {0.35f, 0.1f, 2.6f}));
  }
  AddRenderer(s.CreateObject("Rails", root), MeshGen::Merge(track));

  // Platform and station house between the two lines.
  std::vector<Part> station = {
      Painted(box, kStone, {length / 2, 0.45f, 9.5f}, {}, {length + 30, 0.9f, 8}),
      Painted(box, {0.75f, 0.70f, 0.55f, 1}, {length / 2, 0.92f, 5.6f}, {}, {length + 30, 0.05f, 0.3f}),
      Painted(box, kBrick, {length / 2, 3.2f, 11.5f}, {}, {18, 4.6f, 5}),
      Painted(box, kRoof, {length / 2, 5.9f, 11.5f}, {0, 0, 0}, {20, 0.4f, 7}),
      Painted(box, kRoof, {length / 2, 6.6f, 11.5f}, {}, {16, 1.0f, 5}),
      Painted(box, kBrick, {length / 2 + 5, 7.6f, 12}, {}, {0.9f, 2.0f, 0.9f}),
      Painted(box, kWood, {length / 2, 2.2f, 8.98f}, {}, {2.0f, 2.6f, 0.1f}),
      // Canopy over the platform on slim posts.
      Painted(box, kRoof, {length / 2 - 20, 4.6f, 8.5f}, {}, {18, 0.25f, 5.5f}),
      Painted(box, kRoof, {length / 2 + 20, 4.6f, 8.5f}, {}, {18, 0.25f, 5.5f}),
  };
  // Three posts per canopy: the roofs are 18 wide around -20 and +20, so posts at 12, 20 and 28
  // from the middle fall inside 11 to 29. Each runs from the platform top at 0.9 up to 4.5, just
  // into the roof.
  for (float x : {-28.0f, -20.0f, -12.0f, 12.0f, 20.0f, 28.0f})
    station.push_back(Painted(cyl, kIron, {length / 2 + x, 2.7f, 6.6f}, {}, {0.2f, 3.6f, 0.2f}));
  // Benches.
  for (float x : {-16.0f, 16.0f}) {
    station.push_back(Painted(box, kWood, {length / 2 + x, 1.35f, 8.0f}, {}, {2.6f, 0.12f, 0.6f}));
    station.push_back(Painted(box, kWood, {length / 2 + x, 1.75f, 8.3f}, {}, {2.6f, 0.6f, 0.1f}));
  }
  AddRenderer(s.CreateObject("Station", root), MeshGen::Faceted(MeshGen::Merge(station)));

  // Lit windows glow through the dusk.
  std::vector<Part> windows;
  // The brick front lies at z 9.0 and the panes reach out to 8.95, which keeps them visible in
  // front of the wall. The gap between -3 and 3 leaves room for the door.
  for (float x : {-6.0f, -3.0f, 3.0f, 6.0f})
    windows.push_back(Painted(box, kLamp, {length / 2 + x, 3.4f, 8.98f}, {}, {1.6f, 1.4f, 0.06f}));
  // Kept apart from the station mesh because emission belongs to the renderer's material and would
  // otherwise light up the brickwork too.
  MeshRenderer* w = AddRenderer(s.CreateObject("Windows", root), MeshGen::Merge(windows));
  w->material.emission = {0.9f, 0.70f, 0.38f, 1};

  // Lantern posts along the platform edge.
  std::vector<Part> posts, lamps;
  for (float x = -40; x <= length + 40; x += 10) {
    posts.push_back(Painted(cyl, kIron, {x, 2.2f, 5.9f}, {}, {0.14f, 2.8f, 0.14f}));
    posts.push_back(Painted(box, kIron, {x, 3.7f, 5.9f}, {}, {0.5f, 0.12f, 0.5f}));
    lamps.push_back(Painted(box, kLamp, {x, 3.35f, 5.9f}, {}, {0.36f, 0.5f, 0.36f}));
  }
  AddRenderer(s.CreateObject("LanternPosts", root), MeshGen::Merge(posts));
  MeshRenderer* l = AddRenderer(s.CreateObject("Lanterns", root), MeshGen::Merge(lamps));
  l->material.emission = {1.0f, 0.78f, 0.42f, 1};

  // Trees and hills beyond the main line.
  auto trunk = MeshGen::Cylinder(0.25f, 2, 6);
  auto cone = MeshGen::Cone(1.8f, 3.4f, 7);
  std::vector<Part> trees;
  // A fixed seed gives the same wood on every build. The multiplication wraps at 32 bits by
  // design, and the top 24 bits divided by 2^24 give a value from 0 up to but not including 1.
  // Each tree takes five draws in order, so adding or removing one rearranges all that follow.
  uint32_t seed = 11;
  auto rnd = [&]() { seed = seed * 1664525u + 1013904223u; return (seed >> 8) / 16777216.0f; };
  for (int i = 0; i < 70; ++i) {
    float x = -90 + rnd() * (length + 180), z = 26 + rnd() * 50, k = 0.8f + rnd() * 0.9f;
    // The trunk is 2 high before scaling, so raising its centre by k and lowering it by 0.3 puts
    // its foot on the ground at any size.
    trees.push_back(Painted(trunk, kWood, {x, 1.0f * k - 0.3f, z}, {}, {k, k, k}));
    trees.push_back(Painted(cone, {0.13f + rnd() * 0.08f, 0.30f + rnd() * 0.1f, 0.18f, 1}, {x, 3.4f * k, z}, {}, {k, k, k}));
  }
  AddRenderer(s.CreateObject("Trees", root), MeshGen::Faceted(MeshGen::Merge(trees)));
  // Seven flattened spheres sunk below ground level so that only their tops show. With length 64
  // they run from x -120 to 184, alternating between two depths and cycling through three heights
  // to break up the skyline.
  std::vector<Part> hills;
  for (int i = 0; i < 7; ++i)
    hills.push_back(Painted(MeshGen::Sphere(1, 8, 12), {0.22f, 0.26f, 0.30f, 1},
                            {-120 + i * (length + 240) / 6, -8.0f, 120.0f + (i % 2) * 30}, {}, {70, 30.0f + (i % 3) * 8, 40}));
  AddRenderer(s.CreateObject("Hills", root), MeshGen::Faceted(MeshGen::Merge(hills)));
}

// A locomotive on a turntable that the player turns with a finger; the wheels are a separate
// object so a controller can show and hide them with the body.
void BuildDisplayModel(Scene& s, Object* stand, int n, Object*& body, Object*& wheels,
                       touch::TouchArea* area) {
  // Body and wheels are returned through the references and are siblings under the stand, so
  // turning the stand carries both. The lamp is a child of the body and follows its visibility.
  body = s.CreateObject(fmt::format("Loco{}", n), stand);
  AddRenderer(body, LocomotiveMesh(n));
  Object* lamp = s.CreateObject("lamp", body);
  lamp->SetLocalPosition({0, 2.35f, 4.05f});
  AddRenderer(lamp, MeshGen::Sphere(0.17f, 6, 8), kLamp)->material.emission = {1, 0.85f, 0.55f, 1};
  wheels = s.CreateObject(fmt::format("Wheels{}", n), stand);
  // Both wheel sizes are built once per locomotive and reused for all its wheels.
  auto big = LocomotiveWheelMesh(0.62f), small = LocomotiveWheelMesh(0.42f);
  for (const WheelPlace& wp : kWheelPlaces) {
    Object* w = s.CreateObject("wheel", wheels);
    w->SetLocalPosition(wp.at);
    AddRenderer(w, wp.big ? big : small);
  }
  (void)area;
}

// Turning under the finger: free about the vertical axis, no tilt.
void MakeTurnable(Object* o, touch::TouchArea* area) {
  auto* rc = o->AddComponent<game::RotationController>();
  rc->clamXMin = -360;
  rc->clamXMax = 360;
  rc->clamYMin = -60;
  rc->clamYMax = 60;
  // This is what prevents tilting; the 60 degree limits above would still permit it.
  rc->sensitivityYMult = 0;
  auto* input = o->AddComponent<game::InputControllerMobile>();
  input->touchAim = area;
  input->touchShoot = area;
}

}  // namespace

MenuBackdrop BuildMenuBackdrop(Scene& s, bool onePerStop) {
  MenuBackdrop b;
  // Reset comes first so that nothing set by an earlier scene carries over, and because it would
  // wipe the values written below.
  RenderSettings::Reset();
  RenderSettingsData& rs = RenderSettings::Get();
  rs.skyTop = {0.10f, 0.14f, 0.32f, 1};
  rs.skyHorizon = {0.98f, 0.62f, 0.38f, 1};
  rs.fogColor = {0.62f, 0.46f, 0.46f, 1};
  rs.fogDensity = 0.006f;
  rs.ambientSky = {0.50f, 0.48f, 0.62f, 1};
  rs.ambientGround = {0.30f, 0.24f, 0.22f, 1};
  Object* sun = s.CreateObject("Sun");
  sun->SetEulerAngles({24, -140, 0});
  auto* light = sun->AddComponent<Light>();
  light->color = {1.0f, 0.78f, 0.58f, 1};
  light->intensity = 1.0f;

  // Four gaps make room for five stands at x 0, 16, 32, 48 and 64, which is also the station
  // length passed below.
  const float spacing = 16;
  Object* root = s.CreateObject("Backdrop");
  BuildStation(s, root, spacing * 4);

  Object* aim = s.CreateObject("touchAim");
  // Must exist before any stand is made, since MakeTurnable hands it to the input component.
  b.touchAim = aim->AddComponent<touch::TouchArea>();
  // The middle of the screen, where the model stands and no buttons are.
  b.touchAim->area = {0.22f, 0.22f, 0.56f, 0.56f};

  Object* displays = s.CreateObject("Displays", root);
  // One extra slot lets the lists be indexed by model number from 1. Slot 0 stays unfilled, and so
  // do those above 5 when onePerStop is set, so check before using an entry.
  b.bodies.resize(kLocomotiveModels + 1);
  b.wheels.resize(kLocomotiveModels + 1);
  b.stands.resize(kLocomotiveModels + 1);
  b.stops.resize(kLocomotiveModels + 1);
  Object* shared = nullptr;
  // With a single stand, all models are built in the same spot and none is hidden here; the caller
  // has to choose which one shows.
  if (!onePerStop) {
    shared = s.CreateObject("displayStand", displays);
    shared->SetLocalPosition({spacing * 2, 0, 0});
    // The headlamp end points along +z, so a turn of -125 degrees brings it round towards the
    // camera side at negative z, at an angle.
    shared->SetLocalEulerAngles({0, -125, 0});
    MakeTurnable(shared, b.touchAim);
  }
  for (int n = 1; n <= kLocomotiveModels; ++n) {
    Object* stand = shared;
    if (onePerStop) {
      if (n > 5) break;
      stand = s.CreateObject(fmt::format("kart{}", n), displays);
      stand->SetLocalPosition({spacing * (n - 1), 0, 0});
      stand->SetLocalEulerAngles({0, -125, 0});
      MakeTurnable(stand, b.touchAim);
    }
    BuildDisplayModel(s, stand, n, b.bodies[n], b.wheels[n], b.touchAim);
    b.stands[n] = stand;
    // Where the camera stands to show this locomotive, a little to its left so the statistics
    // panel has room.
    Object* stop = s.CreateObject(fmt::format("trainPoint{}", n), root);
    // Stops hang under root but stands under displays or the shared stand's parent, so adding
    // local positions works only while displays has no offset or rotation of its own. Stand 3 at x
    // 32 gives a stop at 29.4, 3.6, -13.5; with a shared stand every stop lands there.
    stop->SetLocalPosition(stand->LocalPosition() + Vec3{-2.6f, 3.6f, -13.5f});
    b.stops[n] = stop;
  }
  b.overview = s.CreateObject("defualtPoint", root);
  b.overview->SetLocalPosition({spacing * 2, 6.5f, -30});
  // The camera angles are returned as values and not applied to the points, so whoever moves the
  // camera must set them as well.
  b.overviewEuler = {9, 0, 0};
  b.closeEuler = {8, 0, 0};
  return b;
}

}  // namespace content
