// The driving demo: a snowy village at night. A small car built from plain parts (its physics
// is assembled at run time by vehicleController), a chase camera, a road with ramps, boost pads,
// snowmen that pop up and burst, monsters scattered by a spawner, houses whose windows go dark
// when the car is far, falling snow, a campfire played from a sprite sheet and a stone wall
// merged into one mesh and collider. Three variants share the builder: the village, the ramp
// park and the lake.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/demo/DemoScene.h"
#include "content/models/MeshParts.h"
#include "content/world/Ghosts.h"
#include "content/ui/Widgets.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/demo/DemoExplosion.h"
#include "game/demo/DemoParticles.h"
#include "game/demo/GerstnerDisplace.h"
#include "game/demo/SpriteSheetNG.h"
#include "game/demo/baddieSpawner.h"
#include "game/demo/buttons.h"
#include "game/demo/cam.h"
#include "game/demo/fireTrail.h"
#include "game/demo/houseLights.h"
#include "game/demo/mergeMeshes.h"
#include "game/demo/puddle.h"
#include "game/demo/snowFlakes.h"
#include "game/demo/snowman.h"
#include "game/demo/speedboost.h"
#include "game/demo/swapToExploder.h"
#include "game/demo/vehicleController.h"

using namespace engine;

namespace content {
namespace {

// Channels run from 0 to 1 with alpha last. kSnow paints both the ground sheet and the caps on the
// stone wall, so changing it keeps the two matched.
constexpr Color kSnow{0.86f, 0.90f, 0.97f, 1};
constexpr Color kRoad{0.22f, 0.23f, 0.27f, 1};
constexpr Color kCarRed{0.80f, 0.16f, 0.14f, 1};
constexpr Color kTyre{0.09f, 0.09f, 0.10f, 1};
constexpr Color kWindowLit{1.0f, 0.78f, 0.42f, 1};

// Speed and distance on screen, so a player (and a headless dump) can see the car go.
class DemoHud : public Component {
  LR_COMPONENT(DemoHud)
 public:
  Ref<game::vehicleController> vehicle;
  Ref<Text> speedText;
  Ref<Text> distanceText;
  Ref<MeshRenderer> beam;
  // Where the car stood on the first Update that had a vehicle; the distance readout is measured
  // from here. It means nothing until started is true.
  Vec3 start;
  bool started = false;

  // Does nothing until a vehicle is set. The beam and the two labels are each checked on their
  // own, so a display with some of them missing still runs.
  void Update() override {
    if (!vehicle) return;
    if (beam) beam->SetEnabled(vehicle->headlightsOn);
    Vec3 p = vehicle->gameObject->Position();
    if (!started) {
      start = p;
      started = true;
    }
    // The factor 3.6 turns metres per second into km/h, and fabs makes reversing read as a
    // positive speed: -5 gives 18, and 12.3 gives 44.28, shown as 44.
    int kmh = static_cast<int>(std::lround(std::fabs(vehicle->forwardSpeed) * 3.6f));
    if (speedText) speedText->text = std::to_string(kmh) + " km/h";
    // Straight-line distance from the start, not the path driven, so a loop back to the start
    // reads 0 again. Height is dropped so that a jump adds nothing, and the cast cuts rather than
    // rounds: 12.9 shows as 12.
    Vec3 d = p - start;
    d.y = 0;
    if (distanceText) distanceText->text = std::to_string(static_cast<int>(d.Length())) + " m";
  }
};

// The box is centred on pos, so a block meant to stand on the ground needs half its height as y.
// The optional collider gets the same size on the same object, so it turns with euler and matches
// what is drawn.
Object* Block(Scene& s, Object* parent, const std::string& name, Vec3 pos, Vec3 size, Color color,
              bool collider, Vec3 euler = {}) {
  Object* o = s.CreateObject(name, parent);
  o->SetLocalPosition(pos);
  o->SetLocalEulerAngles(euler);
  AddRenderer(o, MeshGen::Box(size), color);
  if (collider) o->AddComponent<BoxCollider>()->size = size;
  return o;
}

// A triangle facing along n, whatever order its corners come in.
void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
  // The cross product shows which way the corners wind. If it points against n, swapping two
  // corners turns the face round, so the index order agrees with the normal stored below.
  if (Dot(Cross(b - a, c - a), n) < 0) std::swap(b, c);
  // Must be read before the corners are added, as it is the index of the first of them. Corners
  // are not shared between triangles, so each face keeps its own normal and the edges stay hard.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (Vec3 p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back({0, 0});
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// A pitched roof along z: width across x, the ridge `height` above the eaves, `length` long.
std::shared_ptr<Mesh> GableRoof(float width, float height, float length) {
  // The eaves lie at y = 0 and the ridge at x = 0, y = height. Two slopes, two gable ends and an
  // underside close the shape, so it shows no hole from below.
  auto m = std::make_shared<Mesh>();
  float w = width / 2, l = length / 2;
  Vec3 el0{-w, 0, -l}, el1{-w, 0, l}, er0{w, 0, -l}, er1{w, 0, l}, r0{0, height, -l}, r1{0, height, l};
  // Each slope runs sideways by w and up by height, so (height, w) is at right angles to it. With
  // width 6.8 and height 3 the left normal is (-3, 3.4, 0), about (-0.66, 0.75, 0) once
  // normalized.
  Vec3 nl = Vec3{-height, w, 0}.Normalized(), nr = Vec3{height, w, 0}.Normalized();
  Tri(*m, el0, el1, r1, nl);
  Tri(*m, el0, r1, r0, nl);
  Tri(*m, er0, r1, er1, nr);
  Tri(*m, er0, r0, r1, nr);
  Tri(*m, el0, r0, er0, {0, 0, -1});
  Tri(*m, el1, er1, r1, {0, 0, 1});
  Tri(*m, el0, er0, er1, {0, -1, 0});
  Tri(*m, el0, er1, el1, {0, -1, 0});
  m->name = "gableRoof";
  // The positions were pushed in by hand, so the bounds have to be worked out once the last
  // triangle is in.
  m->RecalculateBounds();
  return m;
}

// A soft halo: an unlit see-through shape in the light's colour, drawn without fog so it reads
// as light through the snowy haze.
MeshRenderer* Glow(Object* o, std::shared_ptr<Mesh> mesh, Color c, float alpha) {
  // The alpha argument replaces the colour's own alpha. Channels above 1 are passed on as they
  // are, which the lamp pools and the firelight use.
  auto* r = AddRenderer(o, std::move(mesh), {c.r, c.g, c.b, alpha});
  r->material.unlit = true;
  r->material.transparent = true;
  r->material.fog = false;
  return r;
}

// The glow factor scales the emission but leaves the base colour alone, so a lit and a dark lamp
// can differ in glow as well as in colour. A factor above 1 can push channels past 1.
Material Emissive(Color c, float glow) {
  Material m;
  m.color = c;
  m.emission = {c.r * glow, c.g * glow, c.b * glow, 1};
  return m;
}

// A flame drawn into each tile of a 4 x 2 sheet, a little different in every tile.
std::shared_ptr<Texture2D> FlameSheet() {
  const int tw = 64, th = 64, cols = 4, rows = 2;
  // The sheet is 256 x 128 pixels and starts fully transparent, so pixels the loops skip stay
  // see-through.
  auto t = Texture2D::Make(tw * cols, th * rows, 0x00000000u);
  t->name = "flameSheet";
  for (int f = 0; f < cols * rows; ++f) {
    // Tiles run left to right, then down a row: tile 5 is column 1, row 1, and starts at pixel
    // (64, 64).
    int ox = (f % cols) * tw, oy = (f / cols) * th;
    // Sway moves the tip by up to 6 pixels either way, and tall keeps the flame between 0.55 and
    // 0.95 of the tile, so it never touches the top edge. Tile 0 has no sway and a height of 0.75.
    float sway = std::sin(static_cast<float>(f) * 0.8f) * 6.0f;
    float tall = 0.75f + 0.2f * std::sin(static_cast<float>(f) * 1.7f);
    for (int y = 0; y < th; ++y) {
      for (int x = 0; x < tw; ++x) {
        float v = 1.0f - static_cast<float>(y) / th;  // 0 bottom .. 1 top
        // Sway grows with height, so the root stays at the middle of the tile, pixel 32, while the
        // tip leans.
        float cx = tw * 0.5f + sway * v;
        // Half the flame's width in pixels: 20.48 at the bottom, shrinking evenly to 0 at v =
        // tall. In tile 0, halfway up at v = 0.375, it is 10.24.
        float width = (1.0f - v / tall) * tw * 0.32f;
        float dx = std::fabs(static_cast<float>(x) - cx);
        // Above the tip the width is zero or negative. Skipping those pixels here also keeps the
        // division on the next line from dividing by zero.
        if (width <= 0 || dx > width) continue;
        float k = 1.0f - dx / width;
        uint8_t* p = t->Pixel(ox + x, oy + y);
        p[0] = 255;
        // Green is strongest in the core near the bottom and fades towards the edge and the tip,
        // which takes the flame from yellow to red. The largest value is 250, so it fits the byte.
        p[1] = static_cast<uint8_t>(90 + 160 * k * (1 - v));
        p[2] = static_cast<uint8_t>(30 * k);
        // The core is solid from k of about 0.8 outwards to the centre and only the rim fades. The
        // cap is needed because 320 would not fit in a byte.
        p[3] = static_cast<uint8_t>(std::min(255.0f, 320 * k));
      }
    }
  }
  return t;
}

// A round, soft-edged dot for snowflakes and sparks.
std::shared_ptr<Texture2D> SoftDot() {
  const int n = 32;
  auto dot = Texture2D::Make(n, n, 0x00000000u);
  dot->name = "softDot";
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Half a pixel is added to sample pixel centres, which keeps the dot symmetric: column 0
      // maps to -0.96875 and column 31 to 0.96875.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      // Falls from 1 at the centre to 0 at the tile's edge. In the corners the distance exceeds 1,
      // so the clamp holds them at 0 rather than letting them go negative.
      float k = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* p = dot->Pixel(x, y);
      p[0] = p[1] = p[2] = 255;
      // The factor 2.2 makes the dot solid out to about 0.55 of its radius; only the ring beyond
      // that fades.
      p[3] = static_cast<uint8_t>(255 * std::min(1.0f, k * 2.2f));
    }
  }
  return dot;
}

// The renderer a particle system draws through, made before the particles so they use it.
void ParticleLook(Object* o, const std::shared_ptr<Texture2D>& dot) {
  auto* r = o->AddComponent<MeshRenderer>();
  r->material.unlit = true;
  r->material.transparent = true;
  r->material.doubleSided = true;
  r->material.texture = dot;
}

// What BuildCar hands back: the root that the camera, the snowmen, the houses and the spawner
// follow or watch, and the controller the display reads.
struct Car {
  Object* root = nullptr;
  game::vehicleController* vc = nullptr;
};

// The root sits at ground level with +z ahead. Body and wheels are separate children of it, and
// the lamps hang on the body, so they move with the body and not with the wheels. The controller
// is given its parts by reference here, so each one must be assigned before the car is used.
Car BuildCar(Scene& s, Vec3 at) {
  Car c;
  Object* root = s.CreateObject("Vehicle");
  root->SetLocalPosition(at);
  auto* vc = root->AddComponent<game::vehicleController>();
  Object* body = s.CreateObject("vehicleBody", root);
  auto chassis = MeshGen::WithColor(MeshGen::Box({1.7f, 0.55f, 3.6f}), kCarRed);
  // Glass all round the cabin under a painted roof.
  auto cabin = MeshGen::WithColor(MeshGen::Box({1.5f, 0.5f, 1.8f}), {0.16f, 0.22f, 0.32f, 1});
  // The cabin's top is at 1.17 + 0.25 = 1.42 and the roof's underside at 1.47 - 0.05 = 1.42, so
  // the roof rests on the glass. It is 0.06 wider, which gives a small overhang.
  auto roof = MeshGen::WithColor(MeshGen::Box({1.56f, 0.1f, 1.9f}), kCarRed);
  // Wider than the cabin by 0.04, so it stands 0.02 proud on each side and does not fight with the
  // glass for the same surface.
  auto pillar = MeshGen::WithColor(MeshGen::Box({1.54f, 0.5f, 0.12f}), kCarRed);
  auto bumper = MeshGen::WithColor(MeshGen::Box({1.75f, 0.2f, 0.2f}), {0.3f, 0.3f, 0.32f, 1});
  auto mesh = MeshGen::Merge({{chassis, Mat4::TRS({0, 0.65f, 0}, {}, {1, 1, 1})},
                              {cabin, Mat4::TRS({0, 1.17f, -0.3f}, {}, {1, 1, 1})},
                              {roof, Mat4::TRS({0, 1.47f, -0.3f}, {}, {1, 1, 1})},
                              {pillar, Mat4::TRS({0, 1.17f, -0.3f}, {}, {1, 1, 1})},
                              {bumper, Mat4::TRS({0, 0.45f, 1.85f}, {}, {1, 1, 1})},
                              {bumper, Mat4::TRS({0, 0.45f, -1.85f}, {}, {1, 1, 1})}});
  // The part colours are baked into the merged vertices, so the material stays white to leave them
  // untinted.
  AddRenderer(body, mesh, Color::White());

  // Each lamp gets a pair of materials, one glowing and one dull. The lamps themselves are made
  // plain white below and rely on the controller for their look.
  vc->headlightsOnMat = Emissive({1, 0.97f, 0.85f, 1}, 1.2f);
  vc->headlightsOffMat.color = {0.55f, 0.55f, 0.5f, 1};
  vc->brakelightsOnMat = Emissive({1, 0.1f, 0.08f, 1}, 1.4f);
  vc->brakelightsOffMat.color = {0.35f, 0.05f, 0.05f, 1};
  vc->indicatorOnMat = Emissive({1, 0.6f, 0.1f, 1}, 0.2f);
  vc->indicatorOffMat.color = {0.45f, 0.3f, 0.1f, 1};
  auto lamp = [&](const std::string& name, Vec3 pos, Vec3 size) {
    Object* o = s.CreateObject(name, body);
    o->SetLocalPosition(pos);
    return AddRenderer(o, MeshGen::Box(size), Color::White());
  };
  // The chassis ends at z = 1.8 and this lamp reaches from 1.785 to 1.835, so its face stands just
  // clear of the paint.
  vc->headlights = lamp("headlights", {0, 0.75f, 1.81f}, {1.3f, 0.14f, 0.05f});
  // The beams on the road ahead; the HUD switches them with the headlights.
  Object* beam = s.CreateObject("headlightBeam", vc->headlights->gameObject);
  // Relative to the headlights at 0.75, this puts the beam 0.03 above the ground, over both the
  // road and its painted lines. It covers about 2.3 to 14.3 m ahead of the car's centre.
  beam->SetLocalPosition({0, -0.72f, 6.5f});
  auto beamMesh = MeshGen::Merge({{MeshGen::Plane(3.2f, 12, 1), Mat4::TRS({0, 0, 0}, {}, {1, 1, 1})},
                                  {MeshGen::Plane(2.0f, 8, 1), Mat4::TRS({0, 0.01f, -1.5f}, {}, {1, 1, 1})}});
  Glow(beam, beamMesh, {1, 0.95f, 0.75f, 1}, 0.22f);
  vc->brakelights = lamp("brakelights", {0, 0.75f, -1.81f}, {1.3f, 0.14f, 0.05f});
  vc->indicatorLEFT = lamp("indicatorLEFT", {-0.78f, 0.6f, 1.82f}, {0.14f, 0.1f, 0.04f});
  vc->indicatorRIGHT = lamp("indicatorRIGHT", {0.78f, 0.6f, 1.82f}, {0.14f, 0.1f, 0.04f});

  auto tyre = MeshGen::WithColor(MeshGen::Cylinder(0.4f, 0.32f, 14), kTyre);
  // The hub is 0.02 longer than the tyre, so it shows 0.01 on either side instead of vanishing
  // inside it.
  auto hub = MeshGen::WithColor(MeshGen::Cylinder(0.2f, 0.34f, 8), {0.75f, 0.75f, 0.78f, 1});
  auto wheelMesh = MeshGen::Merge({{tyre, Mat4::Identity()}, {hub, Mat4::Identity()}});
  auto wheel = [&](const std::string& name, Vec3 pos) {
    Object* w = s.CreateObject(name, root);
    w->SetLocalPosition(pos);
    // A cylinder is made standing upright; the quarter turn about z lays its axis across the car
    // as an axle.
    w->SetLocalEulerAngles({0, 0, 90});
    AddRenderer(w, wheelMesh, Color::White());
    return w;
  };
  // The wheel centres are at 0.4, the tyre's radius, so the tyres just touch the ground while the
  // root is at height 0.
  vc->wheelLeftFront = wheel("wheelLeftFront", {-0.85f, 0.4f, 1.25f});
  vc->wheelRightFront = wheel("wheelRightFront", {0.85f, 0.4f, 1.25f});
  vc->wheelLeftBack = wheel("wheelLeftBack", {-0.85f, 0.4f, -1.25f});
  vc->wheelRightBack = wheel("wheelRightBack", {0.85f, 0.4f, -1.25f});
  vc->vehicleBody = body;
  c.root = root;
  c.vc = vc;
  return c;
}

Object* Templates(Scene& s, const std::string& name) { return s.CreateTemplate(name); }

Object* MakeExplosion(Scene& s, const std::string& name, Color color, Object* residue) {
  Object* fx = Templates(s, name);
  // Has to come before DemoParticles is added, as the particles draw through the renderer made
  // here.
  ParticleLook(fx, SoftDot());
  auto* p = fx->AddComponent<game::DemoParticles>();
  p->emitting = false;
  p->emitBox = {0.4f, 0.6f, 0.4f};
  p->spread = 4;
  p->gravity = {0, -9, 0};
  p->lifetime = 1.6f;
  p->startSize = 0.35f;
  p->endSize = 0.1f;
  p->startColor = color;
  // Same colour with zero alpha, so the burst fades out without changing its tint.
  p->endColor = {color.r, color.g, color.b, 0};
  auto* e = fx->AddComponent<game::DemoExplosion>();
  e->residue = residue;
  return fx;
}

// The root holds the trigger and the puddle logic, the child only the look. The disc is 2.6 across
// and the trigger 3 x 3, so a wheel counts as in the water slightly before it reaches the visible
// edge.
Object* MakePuddle(Scene& s) {
  Object* t = Templates(s, "puddle");
  Object* vis = s.CreateObject("splash", t);
  vis->SetLocalPosition({0, 0.03f, 0});
  auto* r = AddRenderer(vis, MeshGen::Cylinder(1.3f, 0.04f, 18), {0.45f, 0.62f, 0.85f, 0.55f});
  r->material.transparent = true;
  auto* col = t->AddComponent<BoxCollider>();
  col->isTrigger = true;
  col->size = {3, 0.6f, 3};
  auto* p = t->AddComponent<game::puddle>();
  p->tireTrailMat.color = {0.12f, 0.16f, 0.22f, 0.8f};
  p->tireTrailMat.transparent = true;
  return t;
}

Object* MakeFireTrail(Scene& s, const std::string& name) {
  Object* t = Templates(s, name);
  ParticleLook(t, SoftDot());
  auto* p = t->AddComponent<game::DemoParticles>();
  // At 70 a second with a life of 0.45 s, about 32 particles are alive at once. Leaving at 3 m/s
  // towards -z, they stretch roughly 1.35 m behind the emitter.
  p->rate = 70;
  p->lifetime = 0.45f;
  p->emitBox = {0.1f, 0.1f, 0.1f};
  p->startVelocity = {0, 0.8f, -3};
  p->spread = 0.6f;
  p->startSize = 0.45f;
  p->endSize = 0.05f;
  p->startColor = {1, 0.75f, 0.2f, 0.95f};
  p->endColor = {1, 0.15f, 0.05f, 0};
  t->AddComponent<game::fireTrail>();
  return t;
}

// The trigger is on the outer object while mesh and animator are on a child, so animating the body
// leaves the trigger where it is. The exploder is shared by the snowmen, so a change to it shows
// in them all.
Object* MakeSnowman(Scene& s, Object* parent, Vec3 pos, Object* target, Object* exploder) {
  Object* o = s.CreateObject("snowman", parent);
  o->SetLocalPosition(pos);
  auto* col = o->AddComponent<SphereCollider>();
  col->isTrigger = true;
  // With its centre at 1.1 the sphere spans from the ground to 2.2, so it catches a car at ground
  // level.
  col->radius = 1.1f;
  col->center = {0, 1.1f, 0};
  Object* vis = s.CreateObject("snowmanBody", o);
  auto white = [](std::shared_ptr<Mesh> m) { return MeshGen::WithColor(m, {0.95f, 0.96f, 1.0f, 1}); };
  auto mesh = MeshGen::Merge(
      {{white(MeshGen::Sphere(0.7f, 10, 14)), Mat4::TRS({0, 0.6f, 0}, {}, {1, 1, 1})},
       {white(MeshGen::Sphere(0.5f, 10, 14)), Mat4::TRS({0, 1.5f, 0}, {}, {1, 1, 1})},
       {white(MeshGen::Sphere(0.34f, 8, 12)), Mat4::TRS({0, 2.15f, 0}, {}, {1, 1, 1})},
       {MeshGen::WithColor(MeshGen::Cone(0.07f, 0.4f, 8), {1, 0.5f, 0.1f, 1}),
        Mat4::TRS({0, 2.15f, 0.45f}, Quat::Euler(90, 0, 0), {1, 1, 1})},
       {MeshGen::WithColor(MeshGen::Cylinder(0.28f, 0.35f, 10), {0.1f, 0.1f, 0.12f, 1}),
        Mat4::TRS({0, 2.55f, 0}, {}, {1, 1, 1})}});
  AddRenderer(vis, mesh, Color::White());
  auto* a = vis->AddComponent<Animator>();
  // Sets the state the snowman begins in, so it is hidden at first and not already standing.
  a->defaultState = "snowman_hide";
  auto* sm = o->AddComponent<game::snowman>();
  sm->targetObj = target;
  sm->exploderObj = exploder;
  return o;
}

Object* MakeMonster(Scene& s, Object* residue) {
  // A lantern-eyed snow ghoul: bursts into its explosion when anything touches it.
  Object* t = Templates(s, "snowGhoul");
  auto* col = t->AddComponent<SphereCollider>();
  col->isTrigger = true;
  col->radius = 0.9f;
  col->center = {0, 1, 0};
  auto body = MeshGen::WithColor(MeshGen::Capsule(0.55f, 1.9f, 12), {0.55f, 0.75f, 0.62f, 1});
  auto eye = MeshGen::WithColor(MeshGen::Sphere(0.11f, 6, 8), {1, 0.9f, 0.3f, 1});
  Object* vis = s.CreateObject("ghoulBody", t);
  AddRenderer(vis, MeshGen::Merge({{body, Mat4::TRS({0, 0.95f, 0}, {}, {1, 1, 1})},
                            {eye, Mat4::TRS({-0.2f, 1.5f, 0.48f}, {}, {1, 1, 1})},
                            {eye, Mat4::TRS({0.2f, 1.5f, 0.48f}, {}, {1, 1, 1})}}),
       Color::White())->material.emission = {0.05f, 0.08f, 0.05f, 1};
  auto* sw = t->AddComponent<game::swapToExploder>();
  // The ghoul gets a burst template of its own in its own colour, but shares the residue with the
  // caller's other bursts.
  sw->exploderObj = MakeExplosion(s, "ghoulBurst", {0.6f, 0.9f, 0.7f, 1}, residue);
  return t;
}

void BuildHouse(Scene& s, Object* parent, Vec3 pos, float yaw, Object* target, bool leaveOne) {
  Object* h = s.CreateObject("house", parent);
  h->SetLocalPosition(pos);
  h->SetLocalEulerAngles({0, yaw, 0});
  Color wall = {0.62f, 0.45f, 0.34f, 1};
  auto walls = MeshGen::WithColor(MeshGen::Box({7, 4.5f, 6}), wall);
  // GableRoof lays its ridge along z, so it is turned a quarter to run along the house's 7 m side.
  // The roof then overhangs by 0.3 at each gable and 0.4 at each eave, and its base at 4.5 meets
  // the top of the walls.
  auto roof = MeshGen::WithColor(GableRoof(6.8f, 3.0f, 7.6f), {0.92f, 0.94f, 1, 1});
  auto chimney = MeshGen::WithColor(MeshGen::Box({0.7f, 1.6f, 0.7f}), {0.4f, 0.3f, 0.28f, 1});
  AddRenderer(h, MeshGen::Merge({{walls, Mat4::TRS({0, 2.25f, 0}, {}, {1, 1, 1})},
                          {roof, Mat4::TRS({0, 4.5f, 0}, Quat::Euler(0, 90, 0), {1, 1, 1})},
                          {chimney, Mat4::TRS({1.8f, 6.2f, 1}, {}, {1, 1, 1})}}),
       Color::White());
  // One solid box from the ground to 9 m stands in for the whole house, with the ridge at 7.5 well
  // inside it. The centre is set on the next line through GetComponent, which relies on this being
  // the house's only box.
  h->AddComponent<BoxCollider>()->size = {7, 9, 6};
  h->GetComponent<BoxCollider>()->center = {0, 4.5f, 0};
  auto* hl = h->AddComponent<game::houseLights>();
  hl->target = target;
  hl->onMat = Emissive(kWindowLit, 0.9f);
  hl->offMat.color = {0.12f, 0.14f, 0.2f, 1};
  hl->randomLeftOn = leaveOne;
  // The wall's face is at z = -3 and each pane is 0.05 deep, so panes reach to -3.045 and stand
  // out from the wall. The caller's yaw must turn this side to the street.
  const Vec3 windows[4] = {{-2.2f, 1.6f, -3.02f}, {2.2f, 1.6f, -3.02f}, {-2.2f, 3.3f, -3.02f}, {2.2f, 3.3f, -3.02f}};
  for (int i = 0; i < 4; ++i) {
    Object* w = s.CreateObject("window" + std::to_string(i), h);
    w->SetLocalPosition(windows[i]);
    hl->lights.push_back(AddRenderer(w, MeshGen::Box({1.1f, 1.0f, 0.05f}), Color::White()));
  }
}

// The order matters: the car comes before whatever follows or watches it, and the puddle comes
// before the bursts that take it as residue.
void BuildDemoImpl(Scene& s, const DemoOptions& o) {
  // Numbers out of range are pulled to the nearest variant: 0 builds the village, 7 builds the
  // lake.
  int variant = o.variant < 1 ? 1 : (o.variant > 3 ? 3 : o.variant);
  // Counts from 0 where variants count from 1. It is static and outlives the scene, so each build
  // sets it again.
  game::buttons::levelN = variant - 1;
  // Render settings are shared between scenes; without the reset, values this function does not
  // set would carry over from the last one.
  RenderSettings::Reset();
  RenderSettingsData& rs = RenderSettings::Get();
  rs.skyTop = {0.02f, 0.04f, 0.12f, 1};
  rs.skyHorizon = {0.16f, 0.22f, 0.38f, 1};
  if (variant == 2) {
    // The ramp park lies under a green winter glow.
    rs.skyTop = {0.02f, 0.07f, 0.10f, 1};
    rs.skyHorizon = {0.12f, 0.30f, 0.30f, 1};
  }
  rs.skyGround = {0.10f, 0.12f, 0.2f, 1};
  rs.sunDisc = false;
  rs.fogColor = {0.12f, 0.16f, 0.28f, 1};
  rs.fogDensity = 0.009f;
  rs.ambientSky = {0.30f, 0.36f, 0.55f, 1};
  rs.ambientGround = {0.16f, 0.17f, 0.24f, 1};
  Object* moon = s.CreateObject("Moon");
  moon->SetEulerAngles({40, 30, 0});
  auto* light = moon->AddComponent<Light>();
  light->color = {0.62f, 0.70f, 0.95f, 1};
  light->intensity = 0.55f;

  Object* world = s.CreateObject("World");
  Object* ground = s.CreateObject("ground", world);
  // The box is 1 thick, so its top lies at y = 0. It runs from z = -120 to 360, past both ends of
  // the road, and is the surface under the car: road and snow sheet have no colliders.
  ground->SetLocalPosition({0, -0.5f, 120});
  ground->AddComponent<BoxCollider>()->size = {400, 1, 480};
  // The snow is a finely divided sheet: light and haze are worked out at the corners of its
  // triangles, and over hundreds of metres a single pair would fog it all at once.
  Object* snowSheet = s.CreateObject("snowSheet", ground);
  snowSheet->SetLocalPosition({0, 0.5f, 0});
  AddRenderer(snowSheet, MeshGen::Plane(400, 480, 48), kSnow);
  Object* road = s.CreateObject("road", world);
  // Raised 0.005 above the snow, with the lines another 0.01 higher, so that the flat layers do
  // not flicker through one another. The road runs from z = -30 to 290.
  road->SetLocalPosition({0, 0.005f, 130});
  AddRenderer(road, MeshGen::Plane(9, 320, 64), kRoad);
  for (int i = 0; i < 32; ++i) {
    Object* line = s.CreateObject("roadLine", road);
    line->SetLocalPosition({0, 0.01f, -155.0f + i * 10.0f});
    AddRenderer(line, MeshGen::Plane(0.25f, 3.5f, 1), {0.95f, 0.85f, 0.5f, 1});
  }

  Car car = BuildCar(s, {0, 0, 0});

  Object* camObj = s.CreateObject("Main Camera");
  // Matches followPosition below. The car starts at the origin, so the camera is already in place
  // on the first frame; change both together.
  camObj->SetLocalPosition({0, 2.6f, -6.5f});
  auto* camera = camObj->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->nearClip = 0.2f;
  camera->farClip = 600;
  auto* chase = camObj->AddComponent<game::cam>();
  chase->carObj = car.root;
  chase->followPosition = {0, 2.6f, -6.5f};
  chase->lookAtOffset = {0, 0.8f, 2};
  chase->tiltWithSlopes = true;
  chase->FieldOfViewEffect = 0.35f;
  if (o.snow) {
    Object* snow = s.CreateObject("snowFlakes", camObj);
    // A child of the camera, 7 m up and 12 m ahead, so one small cloud of flakes stays in view
    // however far the car drives.
    snow->SetLocalPosition({0, 7, 12});
    ParticleLook(snow, SoftDot());
    auto* p = snow->AddComponent<game::DemoParticles>();
    // 170 a second for 5 seconds makes 850 live flakes, under the limit of 900. Raise the rate or
    // the lifetime and the limit must grow too. Falling at 2 m/s, a flake drops about 10 m in its
    // life.
    p->rate = 170;
    p->lifetime = 5;
    p->emitBox = {22, 1, 18};
    p->startVelocity = {0, -2, 0};
    p->spread = 0.5f;
    p->startSize = 0.2f;
    p->endSize = 0.16f;
    p->startColor = {1, 1, 1, 0.9f};
    p->endColor = {1, 1, 1, 0.3f};
    p->maxParticles = 900;
    snow->AddComponent<game::snowFlakes>();
  }

  // This one template serves as residue for the snowmen's burst, for the ghoul's burst and for the
  // spawner's list.
  Object* puddleT = MakePuddle(s);
  Object* snowBurst = MakeExplosion(s, "snowBurst", {0.96f, 0.97f, 1, 1}, puddleT);

  // Snowmen: one waits on the road ahead, the others line the verges.
  int snowmen = o.snowmen >= 0 ? o.snowmen : (variant == 1 ? 8 : 5);
  Object* snowmenRoot = s.CreateObject("Snowmen", world);
  for (int i = 0; i < snowmen; ++i) {
    // Number 0 stands mid-road at z = 32. The rest alternate sides, 3 to 5 m out: number 1 is at x
    // = -4, z = 49 and number 2 at x = 5, z = 66. The road is 4.5 m wide each way, so some stand
    // on its edge.
    Vec3 at = i == 0 ? Vec3{0, 0, 32} : Vec3{(i % 2 ? -1.0f : 1.0f) * (3.0f + (i % 3)), 0, 32.0f + i * 17.0f};
    MakeSnowman(s, snowmenRoot, at, car.root, snowBurst);
  }

  // Boost pads and ramps.
  Object* fireL = MakeFireTrail(s, "fireTrailL");
  Object* fireR = MakeFireTrail(s, "fireTrailR");
  std::vector<float> pads = variant == 2 ? std::vector<float>{20, 90, 160} : std::vector<float>{80};
  for (float z : pads) {
    Object* pad = s.CreateObject("speedboost", world);
    pad->SetLocalPosition({0, 0.02f, z});
    auto* r = AddRenderer(pad, MeshGen::Box({3.2f, 0.04f, 2.4f}), {0.1f, 0.45f, 0.7f, 1});
    r->material.emission = {0.05f, 0.3f, 0.55f, 1};
    // Three bright chevrons pointing the way.
    std::vector<std::pair<std::shared_ptr<Mesh>, Mat4>> marks;
    auto bar = MeshGen::Box({1.0f, 0.02f, 0.18f});
    for (int k = 0; k < 3; ++k) {
      // The rows sit at -0.7, 0 and 0.7, inside the pad's 2.4 m length. Opposite yaws put the
      // inner end of each bar further along +z, so the tips point the way the car drives.
      float cz = -0.7f + 0.7f * static_cast<float>(k);
      marks.push_back({bar, Mat4::TRS({-0.38f, 0.03f, cz}, Quat::Euler(0, -35, 0), {1, 1, 1})});
      marks.push_back({bar, Mat4::TRS({0.38f, 0.03f, cz}, Quat::Euler(0, 35, 0), {1, 1, 1})});
    }
    Object* chevrons = s.CreateObject("chevrons", pad);
    auto* cr = AddRenderer(chevrons, MeshGen::Merge(marks), {0.8f, 1, 1, 1});
    cr->material.emission = {0.5f, 0.9f, 1.0f, 1};
    auto* col = pad->AddComponent<BoxCollider>();
    col->isTrigger = true;
    // Much taller than the 0.04 m plate, so a car body passing above the pad still meets the
    // trigger.
    col->size = {3.2f, 1.0f, 2.4f};
    auto* sb = pad->AddComponent<game::speedboost>();
    sb->fireTrailL = fireL;
    sb->fireTrailR = fireR;
  }
  // In the ramp park each ramp comes 40 m after a boost pad, at 20, 90 and 160, so the car arrives
  // with speed. Move the two lists together.
  std::vector<float> ramps = variant == 2 ? std::vector<float>{60, 130, 200} : std::vector<float>{210};
  for (float z : ramps)
    Block(s, world, "ramp", {0, 0.9f, z}, {6, 0.4f, 8}, {0.45f, 0.36f, 0.3f, 1}, true, {-12, 0, 0});

  // Houses on both sides of the street.
  for (int i = 0; i < 6; ++i) {
    // Left houses stand at z = 20 to 220, right ones 20 m further on, so they face the gaps. The
    // parity test passed as the last argument alternates too, so every second house on a side
    // leaves a window lit.
    float z = 20.0f + i * 40.0f;
    // Windows are on the house's back (-z), turned towards the street.
    BuildHouse(s, world, {-16, 0, z}, -90, car.root, i % 2 == 0);
    // By the lake the right-hand side stays open after the first house.
    if (variant != 3 || i == 0) BuildHouse(s, world, {16, 0, z + 20}, 90, car.root, i % 2 == 1);
  }

  // Street lamps down both verges: warm heads with a halo and a pool of light on the snow.
  constexpr Color kLamp{1.0f, 0.78f, 0.4f, 1};
  // The lamp meshes are made once here and shared by the 14 lamps.
  auto poleMesh = MeshGen::WithColor(MeshGen::Cylinder(0.09f, 4.2f, 8), {0.16f, 0.16f, 0.2f, 1});
  auto armMesh = MeshGen::WithColor(MeshGen::Box({1.1f, 0.1f, 0.1f}), {0.16f, 0.16f, 0.2f, 1});
  auto headMesh = MeshGen::Sphere(0.24f, 8, 10);
  auto haloMesh = MeshGen::Sphere(0.8f, 10, 12);
  auto poolMesh = MeshGen::Cylinder(3.2f, 0.02f, 24);
  Object* lamps = s.CreateObject("streetLamps", world);
  for (int i = 0; i < 14; ++i) {
    // Doubles as position and direction: the lamp stands at side * 6 while arm and head use -side,
    // reaching towards the road. Lamp 0 stands at x = -6 with its head at -5.
    float side = i % 2 ? 1.0f : -1.0f;
    Object* lamp = s.CreateObject("streetLamp", lamps);
    lamp->SetLocalPosition({side * 6.0f, 0, 10.0f + i * 18.0f});
    Object* pole = s.CreateObject("pole", lamp);
    pole->SetLocalPosition({0, 2.1f, 0});
    AddRenderer(pole, poleMesh, Color::White());
    Object* arm = s.CreateObject("arm", lamp);
    arm->SetLocalPosition({-side * 0.5f, 4.15f, 0});
    AddRenderer(arm, armMesh, Color::White());
    Object* head = s.CreateObject("lampHead", lamp);
    head->SetLocalPosition({-side * 1.0f, 3.95f, 0});
    auto* hr = AddRenderer(head, headMesh, kLamp);
    hr->material.emission = {1.0f, 0.8f, 0.45f, 1};
    hr->material.fog = false;
    Object* halo = s.CreateObject("halo", head);
    Glow(halo, haloMesh, kLamp, 0.22f);
    Object* pool = s.CreateObject("lightPool", lamp);
    pool->SetLocalPosition({-side * 1.0f, 0.03f, 0});
    Glow(pool, poolMesh, {1.3f, 1.15f, 0.8f, 1}, 0.2f);
  }

  // A dry-stone wall along the left verge, merged into one mesh with one collider.
  Object* wall = s.CreateObject("stoneWall", world);
  for (int i = 0; i < 40; ++i) {
    // Scrambled but repeatable: the same wall appears on each build. Stones 0 to 3 get 0, 0.1, 0.2
    // and 0.3, and the pattern repeats after seven.
    float jitter = static_cast<float>((i * 37) % 7) * 0.05f;
    // Colours ride on the vertices: the merged wall is drawn with one material.
    float h = 0.7f + jitter, y = 0.35f + jitter * 0.3f, z = 4.0f + i * 2.6f;
    Object* stone = s.CreateObject("stone", wall);
    // Taller stones sink a little: the bottom works out at -0.2 * jitter, between 0 and -0.06, so
    // no stone floats above the snow.
    stone->SetLocalPosition({-8.5f, y, z});
    AddRenderer(stone, MeshGen::WithColor(MeshGen::Box({0.8f, h, 2.5f}), {0.5f, 0.5f, 0.56f, 1}), Color::White());
    Object* cap = s.CreateObject("snowCap", wall);
    // Stone top plus half the cap's 0.12 thickness, so the cap rests exactly on the stone whatever
    // its height.
    cap->SetLocalPosition({-8.5f, y + h / 2 + 0.06f, z});
    AddRenderer(cap, MeshGen::WithColor(MeshGen::Box({0.9f, 0.12f, 2.55f}), kSnow), Color::White());
  }
  // Added last, once the stones and caps are children of the wall, since those children are what
  // it has to merge.
  wall->AddComponent<game::mergeMeshes>();

  // A campfire by the road: a flame played from a 4 x 2 sheet.
  Object* fire = s.CreateObject("campfire", world);
  fire->SetLocalPosition({6.5f, 1.35f, 18});
  // A plane is made lying flat; this stands it upright. It is 2.8 m high around y = 1.35, so the
  // flame's foot is just at ground level.
  fire->SetLocalEulerAngles({-90, 0, 0});
  auto* fr = AddRenderer(fire, MeshGen::Plane(2.2f, 2.8f, 1), Color::White());
  fr->material.texture = FlameSheet();
  fr->material.transparent = true;
  fr->material.unlit = true;
  fr->material.doubleSided = true;
  auto* sheet = fire->AddComponent<game::SpriteSheetNG>();
  // Columns and rows must match the grid FlameSheet draws, or each frame would show parts of
  // several flames. Eight tiles at 10 a second make a cycle of 0.8 s.
  sheet->_uvTieX = 4;
  sheet->_uvTieY = 2;
  sheet->_fps = 10;
  Block(s, world, "logs", {6.5f, 0.12f, 18}, {1.2f, 0.24f, 0.5f}, {0.35f, 0.2f, 0.1f, 1}, false, {0, 30, 0});
  Block(s, world, "logs", {6.5f, 0.12f, 18}, {1.2f, 0.24f, 0.5f}, {0.3f, 0.17f, 0.08f, 1}, false, {0, -40, 0});
  Object* firelight = s.CreateObject("firelight", world);
  firelight->SetLocalPosition({6.5f, 0.03f, 18});
  Glow(firelight, MeshGen::Cylinder(3.5f, 0.02f, 24), {1.4f, 0.85f, 0.4f, 1}, 0.25f);
  Object* fireHalo = s.CreateObject("fireHalo", world);
  fireHalo->SetLocalPosition({6.5f, 1.0f, 18});
  Glow(fireHalo, MeshGen::Sphere(1.5f, 10, 12), {1, 0.55f, 0.2f, 1}, 0.16f);

  if (variant == 3) {
    Object* lake = s.CreateObject("lake", world);
    // The water covers x = 10 to 42 and z = 55 to 205, where most of the right-hand houses stand
    // in the other variants.
    lake->SetLocalPosition({26, 0.02f, 130});
    auto* lr = AddRenderer(lake, MeshGen::Plane(32, 150, 24), {0.10f, 0.20f, 0.36f, 1});
    lr->material.emission = {0.03f, 0.07f, 0.14f, 1};
    // A frozen rim where the water meets the snow, and the moon's streak on the water.
    Object* rim = s.CreateObject("lakeRim", world);
    // Lies 0.01 below the water and is larger, so only a border shows: 1.5 m along the sides and 2
    // m at the ends.
    rim->SetLocalPosition({26, 0.01f, 130});
    AddRenderer(rim, MeshGen::Plane(35, 154, 24), {0.75f, 0.85f, 0.95f, 1});
    Object* streak = s.CreateObject("moonStreak", lake);
    // Relative to the lake, so it moves along if the lake is shifted; here it ends up at x = 30, z
    // = 150.
    streak->SetLocalPosition({4, 0.02f, 20});
    Glow(streak, MeshGen::Plane(3, 90, 16), {0.8f, 0.85f, 1, 1}, 0.12f);
    lake->AddComponent<game::GerstnerDisplace>();
  }

  // Monsters scattered along the street by the spawner.
  Object* spawnerObj = s.CreateObject("baddieSpawner", world);
  spawnerObj->SetLocalPosition({0, 0, 110});
  auto* spawner = spawnerObj->AddComponent<game::baddieSpawner>();
  // A negative option means the variant's own number, while 0 is a real choice and asks for no
  // monsters.
  spawner->goalPopulation = o.ghosts >= 0 ? o.ghosts : (variant == 3 ? 12 : 6);
  spawner->spawnAreaSize = 160;
  spawner->baddieTarget = car.root;
  Object* ghoul = MakeMonster(s, puddleT);
  spawner->baddies.push_back(ghoul);
  // The three lists are matched by index, so the ghoul needs an entry here even without particles;
  // leaving it out would pair the ghost's particles with the ghoul.
  spawner->baddieParticles.push_back(nullptr);
  spawner->baddieResidue.push_back(puddleT);
  // The ghost rises from the snow, stalks the car and bursts into melt when it touches it.
  GhostKit kit = BuildGhostKit(s);
  // The kit may hold no ghosts, and front() on an empty list is undefined. Without one the spawner
  // simply has the ghoul.
  if (!kit.ghosts.empty()) {
    kit.ghosts.front()->name = "char_zombie";
    spawner->baddies.push_back(kit.ghosts.front());
    spawner->baddieParticles.push_back(kit.particles);
    spawner->baddieResidue.push_back(puddleT);
  }

  // Without the interface there is no DemoHud either, so nothing in this scene code switches the
  // headlight beam and it keeps its initial state.
  if (o.ui) {
    Object* canvas = MakeCanvas(s, "Canvas");
    Object* uiCtl = s.CreateObject("DemoButtons", canvas);
    auto* b = uiCtl->AddComponent<game::buttons>();
    Button* next = MakeButton(s, canvas, "pressNextLevel", {{1, 1}, {-110, -50}, {180, 56}}, "Next");
    next->onClick.AddListener(b, &game::buttons::pressNextLevel);
    Button* exitB = MakeButton(s, canvas, "pressExit", {{1, 1}, {-110, -116}, {180, 56}}, "Exit",
                               palette::kMuted);
    exitB->onClick.AddListener(b, &game::buttons::pressExit);
    auto* hud = uiCtl->AddComponent<DemoHud>();
    hud->vehicle = car.vc;
    // Found by object names, so renaming the body, the headlights or the beam in BuildCar breaks
    // the link silently: the display works on, but the beam no longer follows the headlights.
    if (Object* b = car.root->Find("vehicleBody/headlights/headlightBeam")) hud->beam = b->GetComponent<MeshRenderer>();
    hud->speedText = MakeText(s, canvas, "speedText", {{0, 1}, {130, -45}, {220, 50}}, "0 km/h", 36,
                              TextAnchor::MiddleLeft, palette::kAccent);
    hud->distanceText = MakeText(s, canvas, "distanceText", {{0, 1}, {130, -90}, {220, 40}}, "0 m", 26,
                                 TextAnchor::MiddleLeft, palette::kText);
    MakeText(s, canvas, "helpText", {{0.5f, 0}, {0, 30}, {900, 36}},
             "Arrows or WASD drive  ·  L headlights  ·  wheel or pinch to zoom", 22, TextAnchor::MiddleCenter,
             palette::kMuted);
  }
}

}  // namespace

// For callers with options of their own; the registered scenes below use the defaults and set only
// the variant.
void BuildDemo(Scene& s, const DemoOptions& o) { BuildDemoImpl(s, o); }

void RegisterDemo() {
  // Registers Demo1 to Demo3. The number is captured by value because the builder runs after the
  // loop has ended, when a reference to v would no longer be valid.
  for (int v = 1; v <= 3; ++v)
    Engine::RegisterScene("Demo" + std::to_string(v), [v](Scene& s) {
      DemoOptions o;
      o.variant = v;
      BuildDemoImpl(s, o);
    });
}

}  // namespace content
