// The level scene "InGame": one scene for every numbered level. It holds the level table (each
// level's line, signs and scenery under a root that stays inactive until that level is played),
// the train with a model for every locomotive, the head-up display, the sounds and the level
// controller that picks the stored level and locomotive when the scene loads.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/levels/LevelLoader.h"
#include "content/models/Locomotives.h"
#include "content/models/MeshParts.h"
#include "content/scenery/Scenery.h"
#include "content/sounds/Sounds.h"
#include "content/ui/Pages.h"
#include "content/ui/Widgets.h"
#include "content/tutorial/Guide.h"
#include "content/world/Ghosts.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/level/AttachCarriage.h"
#include "game/level/Autopilot.h"
#include "game/level/ConnecterHandler.h"
#include "game/level/CrashPoint.h"
#include "game/level/HelpPoint.h"
#include "game/level/JunctionLever.h"
#include "game/level/TriggerController.h"
#include "game/world/AITrainActivator.h"
#include "game/world/LightBlinker.h"
#include "game/world/RailWayGate.h"
#include "game/world/RailWayGateTrain.h"
#include "game/level/DestinationHandler.h"
#include "game/level/DriveKeys.h"
#include "game/level/GameManager.h"
#include "game/level/HoldButton.h"
#include "game/level/MessageSender.h"
#include "game/level/SpeedControl.h"
#include "game/level/SpeedLimitZoneArea.h"
#include "game/level/TurnerHandler.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/zombie.h"
#include "game/state/GameData.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"

using namespace engine;

namespace content {
namespace {

constexpr int kLevelCount = 21;       // levels 0 to 20
constexpr float kThrottleMax = 20;
// Every line starts with a straight lead-in laid behind the file's start, long enough for the
// locomotive and a full rake of carriages to stand on rails from the first frame.
constexpr float kLeadIn = 70;
constexpr float kTrainStartOnLeadIn = 62;
constexpr int kCarriageTypes = 6;
// Line metres between the centres of coupled vehicles: the locomotive model stands far enough
// forward of its cart that a carriage behind it and behind another carriage keep the same gap.
constexpr float kCarriageSpacing = 7.7f;
constexpr float kLocoModelForward = 0.75f;
// Wheel centres sit on the rail heads (standard gauge, 1.435 m between the rails).
constexpr float kWheelX = 1.435f / 2;
// The level's haze (squared exponential, density 0.0035) leaves under 0.2 % of a surface
// showing past this distance: what lies beyond is not drawn at all.
constexpr float kHazeDistance = 720;
// Ties are a few pixels tall past this; the ballast under them reads the same from there on.
constexpr float kTieDistance = 160;

// ---- level lines ----

// Each level file is read once per run; a bad file is reported once and replaced by a plain
// straight, so the level still plays and the log says what to fix.
const LevelLine& Line(int level) {
  static std::array<std::optional<LevelLine>, kLevelCount> cache;
  static std::array<std::string, kLevelCount> readFrom;
  auto& slot = cache[level];
  std::string path = LevelFilePath(level);
  if (readFrom[level] != path) slot.reset();
  if (!slot) {
    readFrom[level] = path;
    LevelLoadResult r = LoadLevelFile(path);
    if (r.ok && r.line.level != level) {
      r.ok = false;
      r.error = fmt::format("{}: /level: says {}, but the file is level {}", LevelFilePath(level),
                            r.line.level, level);
    }
    if (r.ok) {
      slot = std::move(r.line);
    } else {
      Log("LEVELS: [" + r.error + "] using a plain straight line instead");
      LevelLoadResult plain = ParseLevel(
          fmt::format(R"({{"format": 1, "level": {}, "start": {{"position": [0, 0, 0], "heading": 0}},
                          "pieces": [{{"id": "plain", "type": "straight", "length": 1500}}]}})",
                      level),
          "plain line");
      slot = std::move(plain.line);
    }
  }
  return *slot;
}

[[maybe_unused]] Vec3 AheadOf(float headingDeg) {
  float h = headingDeg * kDeg2Rad;
  return {std::sin(h), 0, std::cos(h)};
}
[[maybe_unused]] Vec3 RightOf(float headingDeg) {
  float h = headingDeg * kDeg2Rad;
  return {std::cos(h), 0, -std::sin(h)};
}

// ---- meshes ----

constexpr Color kIron{0.16f, 0.16f, 0.18f, 1};
constexpr Color kSteel{0.52f, 0.53f, 0.57f, 1};

struct CarriageStyle {
  const char* name;
  Color body, trim;
};
constexpr std::array<CarriageStyle, kCarriageTypes + 1> kCarriageStyles = {{
    {"", {}, {}},
    {"Coach", {0.20f, 0.42f, 0.28f, 1}, {0.93f, 0.88f, 0.72f, 1}},
    {"Coal wagon", {0.42f, 0.27f, 0.17f, 1}, {0.10f, 0.10f, 0.11f, 1}},
    {"Water tank", {0.30f, 0.34f, 0.40f, 1}, {0.70f, 0.72f, 0.76f, 1}},
    {"Mail coach", {0.66f, 0.16f, 0.13f, 1}, {0.95f, 0.80f, 0.35f, 1}},
    {"Timber wagon", {0.40f, 0.42f, 0.20f, 1}, {0.62f, 0.44f, 0.26f, 1}},
    {"Oil tank", {0.12f, 0.12f, 0.13f, 1}, {0.95f, 0.78f, 0.22f, 1}},
}};

// A carriage 7.2 m long, +z ahead, on two bogies whose wheels sit on the rails.
std::shared_ptr<Mesh> CarriageMesh(int type, const CarriageStyle& st) {
  auto box = MeshGen::Box();
  auto cyl = MeshGen::Cylinder(0.5f, 1, 12);
  std::vector<Part> parts = {
      Painted(box, kIron, {0, 0.95f, 0}, {}, {2.1f, 0.3f, 7.2f}),
      Painted(cyl, kSteel, {0.6f, 1.0f, 3.75f}, {90, 0, 0}, {0.2f, 0.3f, 0.2f}),
      Painted(cyl, kSteel, {-0.6f, 1.0f, 3.75f}, {90, 0, 0}, {0.2f, 0.3f, 0.2f}),
      Painted(cyl, kSteel, {0.6f, 1.0f, -3.75f}, {90, 0, 0}, {0.2f, 0.3f, 0.2f}),
      Painted(cyl, kSteel, {-0.6f, 1.0f, -3.75f}, {90, 0, 0}, {0.2f, 0.3f, 0.2f}),
  };
  for (float z : {-2.6f, -1.6f, 1.6f, 2.6f})
    for (float side : {-1.0f, 1.0f})
      parts.push_back(Painted(cyl, kSteel, {side * kWheelX, 0.42f, z}, {0, 0, 90}, {0.84f, 0.14f, 0.84f}));
  switch (type % 3) {
    case 1:  // a coach: body, windows, roof
      parts.push_back(Painted(box, st.body, {0, 2.05f, 0}, {}, {2.3f, 1.9f, 7.0f}));
      parts.push_back(Painted(box, st.trim, {0, 1.35f, 0}, {}, {2.34f, 0.18f, 7.04f}));
      parts.push_back(Painted(box, {0.16f, 0.14f, 0.12f, 1}, {0, 3.1f, 0}, {}, {2.5f, 0.2f, 7.2f}));
      for (float z = -2.6f; z <= 2.7f; z += 1.3f)
        for (float side : {-1.0f, 1.0f})
          parts.push_back(Painted(box, {0.98f, 0.86f, 0.55f, 1}, {side * 1.16f, 2.3f, z}, {}, {0.04f, 0.7f, 0.8f}));
      break;
    case 2:  // an open wagon heaped with its load
      parts.push_back(Painted(box, st.body, {0, 1.75f, 0}, {}, {2.3f, 1.3f, 7.0f}));
      parts.push_back(Painted(box, st.trim, {0, 2.35f, 0}, {}, {2.0f, 0.5f, 6.6f}));
      break;
    default:  // a tank on a cradle
      parts.push_back(Painted(cyl, st.body, {0, 2.1f, 0}, {90, 0, 0}, {2.1f, 6.6f, 2.1f}));
      parts.push_back(Painted(cyl, st.trim, {0, 3.2f, 0}, {}, {0.7f, 0.3f, 0.7f}));
      parts.push_back(Painted(box, st.trim, {0, 2.1f, 0}, {}, {2.16f, 0.2f, 0.3f}));
      break;
  }
  return MeshGen::Faceted(MeshGen::Merge(parts));
}

// ---- small components of this scene ----

// Turns a set of wheels at the pace of their animator: the "turning" state is one revolution,
// so the playback speed the throttle sets is also the wheels' pace.
class WheelSpin : public Component {
  LR_COMPONENT(WheelSpin)
 public:
  Ref<Animator> animator;
  std::vector<Ref<Object>> wheels;

  void Update() override {
    Animator* anim = animator.Get();
    if (!anim) return;
    float turn = anim->NormalizedTime();
    float deg = (turn - std::floor(turn)) * 360.0f;
    Quat spin = Quat::Euler(deg, 0, 0);  // every wheel turns alike
    for (auto& w : wheels)
      if (w) w->SetLocalRotation(spin);
  }
};

// The posted-limit sign pulses while the train is over the limit (animator "Index" = 1).
class LimitSignPulse : public Component {
  LR_COMPONENT(LimitSignPulse)
 public:
  Ref<Animator> animator;
  Ref<Object> sign;

  void Update() override {
    Animator* anim = animator.Get();
    Object* s = sign.Get();
    if (!anim || !s) return;
    // The index is read again only when the animator, or its parameters, changed.
    const Entity* self = anim;
    if (self->Slot() != readSlot_ || self->Generation() != readGen_ || anim->ParameterVersion() != readVersion_) {
      over_ = anim->GetInteger("Index") == 1;
      readSlot_ = self->Slot();
      readGen_ = self->Generation();
      readVersion_ = anim->ParameterVersion();
    }
    float k = 1;
    if (over_) k = 1 + 0.12f * std::fabs(std::sin(static_cast<float>(Time::Now()) * 7));
    s->SetLocalScale({k, k, 1});
  }

 private:
  uint32_t readSlot_ = 0, readGen_ = 0;  // which animator the index was read from
  uint64_t readVersion_ = 0;
  bool over_ = false;
};

// A crossing barrier: "Out" raises the arm out of the road, "In" lowers it across; it swings
// there in a second, whatever the time scale (a paused game shows it where it is). An arm that
// has come to rest, with nothing new from its animator, rests until the animator's next
// parameter change wakes it: a long line has many crossings, nearly all of them still. Nothing
// but this component turns the arm.
class BarrierArm : public Component {
  LR_COMPONENT(BarrierArm)
 public:
  Ref<Animator> animator;
  Ref<Object> arm;
  float raisedDeg = -80;
  float angle = -80;  // the crossing starts closed to the train, its road open
  void Start() override {
    if (Animator* a = animator.Get()) a->WakeOnChange(this);
  }
  void Update() override {
    Animator* a = animator.Get();
    Object* o = arm.Get();
    if (!a || !o) return;
    // A trigger is only ever set with a parameter change: an unchanged animator has none.
    if (a->ParameterVersion() != seenVersion_) {
      if (a->ConsumeTrigger("Out")) target_ = raisedDeg;
      if (a->ConsumeTrigger("In")) target_ = 0;
      seenVersion_ = a->ParameterVersion();
    }
    float step = 85 * static_cast<float>(Time::Delta());
    angle += std::clamp(target_ - angle, -step, step);
    // An arm at rest is left alone, unless something else has turned it since.
    if (angle == writtenAngle_ && o == writtenArm_ && SameRotation(o->LocalRotation(), written_)) {
      // Every later frame would find the same until the animator changes: the angle is at its
      // target, so no step moves it, and the arm stands as written.
      if (angle == target_) Rest();
      return;
    }
    o->SetLocalRotation(Quat::Euler(angle, 0, 0));
    written_ = o->LocalRotation();
    writtenAngle_ = angle;
    writtenArm_ = o;
  }

 private:
  static bool SameRotation(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
  float target_ = -80;
  uint64_t seenVersion_ = static_cast<uint64_t>(-1);
  float writtenAngle_ = 0;
  Object* writtenArm_ = nullptr;
  Quat written_;
};

// A copy of a one-shot sound object goes away once its clip has played.
class OneShotSound : public Component {
  LR_COMPONENT(OneShotSound)
 public:
  void Awake() override {
    AudioSource* a = GetComponent<AudioSource>();
    double len = a && a->clip ? a->clip->Length() : 0.5;
    Destroy(gameObject, len + 0.05);
  }
};

// The reward panel shows the coins the completed level pays when the player collects them.
class RewardCoins : public Component {
  LR_COMPONENT(RewardCoins)
 public:
  Ref<Text> text;
  void OnEnable() override {
    game::GameManager* gm = game::GameManager::instance.Get();
    if (text && gm) text->text = "+" + std::to_string(gm->coinsToGive) + " coins";
  }
};

// The line as laid by the track package, sampled every few metres: the scenery follows the
// pieces themselves, so it lines up with the rails whatever rounding the file's numbers had.
struct LaidLine {
  std::vector<Vec3> points;
  std::vector<float> distance;  // metres from the start at each point
  float Length() const { return distance.empty() ? 0 : distance.back(); }

  // The pieces in order: a junction's default may lead elsewhere, so the scenery does not
  // follow the pieces' links.
  static LaidLine From(const std::vector<Ref<track::TrackPiece>>& pieces) {
    LaidLine l;
    for (const auto& ref : pieces) {
      track::TrackPiece* p = ref.Get();
      if (!p) continue;
      float len = p->Length();
      int n = p->shape == track::TrackShape::Straight ? 1 : std::max(1, static_cast<int>(len / 2));
      for (int i = l.points.empty() ? 0 : 1; i <= n; ++i) {
        Vec3 v = p->PositionAt(len * static_cast<float>(i) / static_cast<float>(n));
        l.distance.push_back(l.points.empty() ? 0 : l.distance.back() + Distance(l.points.back(), v));
        l.points.push_back(v);
      }
    }
    return l;
  }

  // Position and heading (degrees) at a distance along the line.
  Vec3 At(float s, float& heading) const {
    heading = 0;
    if (points.size() < 2) return points.empty() ? Vec3{} : points[0];
    size_t i = std::upper_bound(distance.begin(), distance.end(), s) - distance.begin();
    i = std::clamp<size_t>(i, 1, points.size() - 1);
    Vec3 a = points[i - 1], b = points[i];
    heading = std::atan2(b.x - a.x, b.z - a.z) * kRad2Deg;
    float seg = distance[i] - distance[i - 1];
    return Lerp(a, b, seg > 0 ? Clamp01((s - distance[i - 1]) / seg) : 0);
  }

  float DistanceTo(Vec3 p) const {
    float best = 1e9f;
    for (size_t i = 1; i < points.size(); ++i) {
      Vec3 ab = points[i] - points[i - 1], ap = p - points[i - 1];
      ab.y = ap.y = 0;
      float len2 = ab.SqrLength();
      float t = len2 > 0 ? Clamp01(Dot(ap, ab) / len2) : 0;
      best = std::min(best, (ap - ab * t).Length());
    }
    return best;
  }
};

// The level's scenery is made when its root first comes alive, so only the level being played
// pays for its terrain, trees and buildings; a run that draws nothing gets only the ground.
class LevelScenery : public Component {
  LR_COMPONENT(LevelScenery)
 public:
  int level = 0;
  std::vector<Ref<track::TrackPiece>> mainLine;
  // Dead ends off the junctions and the computer trains' tracks.
  std::vector<std::vector<Ref<track::TrackPiece>>> spurs;
  void Awake() override;
};

void LevelScenery::Awake() {
  LaidLine line = LaidLine::From(mainLine);
  if (line.points.size() < 2) return;
  const LevelLine& def = Line(level);
  bool known = true;
  const scenery::Setting& setting = scenery::SettingNamed(def.setting, &known);
  if (!known && !def.setting.empty())
    Log(fmt::format("LEVELS: [{}] no setting \"{}\"; using \"{}\"", LevelFilePath(level), def.setting, setting.name));
  scenery::SceneryPlan plan{level, &setting, scenery::Polyline::Through(line.points), {}, -1, -1, def.name};
  // Dead ends and the computer trains' own tracks are bedded and kept clear of trees and houses
  // like the line itself.
  for (const auto& sp : spurs) {
    LaidLine laid = LaidLine::From(sp);
    if (laid.points.size() >= 2) plan.spurs.push_back(scenery::Polyline::Through(laid.points));
  }
  // The station stands along the destination's zone, found on the laid line by where the zone
  // begins and ends, so it is right whatever the lead-in and the pieces' measuring add up to.
  for (const MarkerDef& mk : def.markers) {
    if (mk.type != "destination") continue;
    for (const PieceDef& p : def.pieces) {
      if (p.id != mk.piece) continue;
      float from = 0, to = 0;
      plan.line.GroundDistance(mk.position, &from);
      plan.line.GroundDistance(PointAlong(p, mk.at + mk.length), &to);
      if (to > from) {
        plan.stationStart = from;
        plan.stationEnd = to;
      }
    }
  }
  scenery::ApplySetting(setting);
  if (Renderer::Find())
    scenery::BuildScenery(gameObject, plan);
  else
    scenery::BuildGroundOnly(gameObject, plan);
  // What falls off the line at a crash lands on the ground, drawn or not.
  float low = 1e9f;
  for (Vec3 v : line.points) low = std::min(low, v.y);
  Object* floor = CreateObject("CrashFloor", gameObject);
  floor->SetLocalPosition({line.points.front().x, low - 0.35f, line.points.front().z});
  auto* earth = floor->AddComponent<BoxCollider>();
  earth->center = {0, -0.5f, 0};
  earth->size = {6000, 1, 6000};
}

// A help point's scene event: the player's train running into its volume (a computer train
// runs through), as a train that overran the station would.
class HelpPointReach : public Component {
  LR_COMPONENT(HelpPointReach)
 public:
  void OnTriggerEnter(Collider* other) override {
    if (!other || !other->gameObject) return;
    auto* cart = other->gameObject->GetComponent<track::Cart>();
    if (!cart || cart->isAI) return;
    if (auto* help = gameObject->GetComponent<game::HelpPoint>()) help->SendMessageToHelp();
  }
};

// The played level's ghost density on the spawner that rides with the train, and the cost of a
// hit on the controller.
void TuneGhostsForLevel(Scene& s, game::GameManager* gm) {
  if (!gm) return;
  const SpawnTuning& g = Line(gm->PlayedLevel()).ghosts;
  gm->reduceHealthBy = g.reduceHealthBy;
  Object* o = s.FindByPath("Train/Ghosts/zombieSpawner");
  auto* sp = o ? o->GetComponent<game::CreateZombieAround>() : nullptr;
  if (!sp) return;
  sp->timeToSpawnEachGhost = g.period;
  sp->distanceFromMeMin = g.min;
  sp->distanceFromMeMax = g.max;
  for (auto& t : sp->ghostTemplates)
    if (Object* ghost = t.Get())
      if (auto* z = ghost->GetComponent<game::zombie>()) {
        z->smellDistance = g.smellDistance;
        z->exciteDistance = g.exciteDistance;
      }
}

// ---- building the scene ----

struct SharedMeshes {
  std::shared_ptr<Mesh> rail = track::TrackPiece::DefaultRailMesh();
  std::shared_ptr<Mesh> tie = track::TrackPiece::DefaultTieMesh();
  std::shared_ptr<Mesh> signPost = MeshGen::WithColor(MeshGen::Box({0.12f, 2.6f, 0.12f}), kIron);
  std::shared_ptr<Mesh> signRing = MeshGen::WithColor(MeshGen::Cylinder(0.55f, 0.06f, 20), {0.82f, 0.12f, 0.10f, 1});
  std::shared_ptr<Mesh> signFace = MeshGen::WithColor(MeshGen::Cylinder(0.44f, 0.07f, 20), {0.97f, 0.96f, 0.92f, 1});
};

void BuildSpeedSign(Scene& s, Object* marker, int limit, const SharedMeshes& m) {
  // The sign stands beside the line on the train's right; its face looks back down the line.
  Object* sign = s.CreateObject("sign", marker);
  sign->SetLocalPosition({2.9f, 0, 0});
  Object* post = s.CreateObject("post", sign);
  post->SetLocalPosition({0, 1.3f, 0});
  AddRenderer(post, m.signPost);
  Object* ring = s.CreateObject("ring", sign);
  ring->SetLocalPosition({0, 2.9f, -0.08f});
  ring->SetLocalEulerAngles({90, 0, 0});
  AddRenderer(ring, m.signRing);
  Object* face = s.CreateObject("face", sign);
  face->SetLocalPosition({0, 2.9f, -0.1f});
  face->SetLocalEulerAngles({90, 0, 0});
  AddRenderer(face, m.signFace);
  Object* label = s.CreateObject("limit", sign);
  label->SetLocalPosition({0, 2.9f, -0.16f});
  auto* t = label->AddComponent<TextMesh>();
  t->text = std::to_string(limit);
  t->color = {0.08f, 0.08f, 0.08f, 1};
  t->characterSize = 0.26f;
  t->fontSize = 16;
  t->bold = true;
  t->anchor = TextAnchor::MiddleCenter;
  t->alignment = TextAlignment::Center;
}

// A message marker is a lantern post on the train's left: the driver sees where tasks begin.
void BuildMessagePost(Scene& s, Object* marker, const SharedMeshes& m) {
  Object* post = s.CreateObject("post", marker);
  post->SetLocalPosition({-2.9f, 1.3f, 0});
  AddRenderer(post, m.signPost);
  Object* lamp = s.CreateObject("lamp", marker);
  lamp->SetLocalPosition({-2.9f, 2.75f, 0});
  MeshRenderer* r = AddRenderer(lamp, MeshGen::Box({0.42f, 0.5f, 0.42f}), {0.55f, 0.85f, 1.0f, 1});
  r->material.emission = {0.35f, 0.65f, 0.95f, 1};
}

// Where a junction's zone begins: a yellow board on the lever's side with an arrow, and a row of
// low yellow posts along the zone, so the driver knows where to hold the lever.
void BuildJunctionSign(Scene& s, Object* zone, int direction, float length) {
  float side = static_cast<float>(direction);
  auto box = MeshGen::Box();
  Color yellow{0.98f, 0.80f, 0.18f, 1};
  std::vector<Part> parts = {
      Painted(box, kIron, {side * 3.1f, 1.4f, 0}, {}, {0.14f, 2.8f, 0.14f}),
      Painted(box, yellow, {side * 3.1f, 3.0f, -0.1f}, {}, {1.6f, 0.9f, 0.08f}),
  };
  for (float z = 0; z <= length; z += std::max(5.0f, length / 6))
    parts.push_back(Painted(box, yellow, {side * 2.2f, 0.35f, z}, {}, {0.18f, 0.7f, 0.18f}));
  AddRenderer(s.CreateObject("junctionSign", zone), MeshGen::Faceted(MeshGen::Merge(parts)));
  Object* label = s.CreateObject("arrow", zone);
  label->SetLocalPosition({side * 3.1f, 3.0f, -0.16f});
  auto* t = label->AddComponent<TextMesh>();
  t->text = direction > 0 ? "→" : "←";
  t->color = {0.08f, 0.08f, 0.08f, 1};
  t->characterSize = 0.5f;
  t->fontSize = 24;
  t->bold = true;
  t->anchor = TextAnchor::MiddleCenter;
  t->alignment = TextAlignment::Center;
}

// The destination: a platform along the zone on the train's left, with a canopy and a name
// board, so the player sees where to stop.
void BuildStation(Scene& s, Object* marker, float length) {
  auto box = MeshGen::Box();
  Color stone{0.62f, 0.58f, 0.52f, 1}, edge{0.92f, 0.82f, 0.30f, 1}, wood{0.45f, 0.28f, 0.16f, 1};
  std::vector<Part> parts = {
      Painted(box, stone, {-3.4f, 0.45f, length / 2}, {}, {3.2f, 0.9f, length}),
      Painted(box, edge, {-1.9f, 0.91f, length / 2}, {}, {0.25f, 0.04f, length}),
      Painted(box, {0.70f, 0.18f, 0.14f, 1}, {-3.6f, 4.1f, length / 2}, {}, {3.6f, 0.2f, length * 0.6f}),
  };
  for (float z = length * 0.25f; z <= length * 0.76f; z += length * 0.125f)
    parts.push_back(Painted(box, wood, {-4.6f, 2.5f, z}, {}, {0.2f, 3.2f, 0.2f}));
  parts.push_back(Painted(box, {0.10f, 0.13f, 0.18f, 1}, {-2.2f, 3.2f, length / 2}, {}, {0.1f, 0.7f, 3.4f}));
  Object* station = s.CreateObject("station", marker);
  AddRenderer(station, MeshGen::Faceted(MeshGen::Merge(parts)));
  Object* label = s.CreateObject("name", marker);
  label->SetLocalPosition({-2.1f, 3.2f, length / 2});
  label->SetLocalEulerAngles({0, -90, 0});
  auto* t = label->AddComponent<TextMesh>();
  t->text = "STATION";
  t->color = {0.98f, 0.72f, 0.26f, 1};
  t->characterSize = 0.3f;
  t->fontSize = 16;
  t->bold = true;
  t->anchor = TextAnchor::MiddleCenter;
  t->alignment = TextAlignment::Center;
}

// Like the main line's, the side pieces carry rail meshes only where something is drawn, so the
// track loader finds every piece of a level dressed alike.
track::TrackPiece* MakePiece(Scene& s, Object* parent, const std::string& name, const SharedMeshes& m) {
  Object* po = s.CreateObject(name, parent);
  auto* tp = po->AddComponent<track::TrackPiece>();
  if (Renderer::Find()) {
    tp->SetRailMesh(m.rail);
    tp->SetTieMesh(m.tie);
  }
  return tp;
}

void AddPieceRenderers(Scene& s, track::TrackPiece* tp) {
  if (!Renderer::Find()) return;
  AddRenderer(s.CreateObject("rails", tp->gameObject), tp->generatedRails);
  AddRenderer(s.CreateObject("ties", tp->gameObject), tp->generatedTies);
}

// A junction at the end of `on`: a dead-end spur that turns away from the lever's side and ends
// at a buffer with a crash point. The spur is the default way on; the zone marker carries the
// junction. Returns the spur's pieces for the scenery.
std::vector<Ref<track::TrackPiece>> BuildJunction(Scene& s, Object* zone, track::TrackPiece* on,
                                                  const MarkerDef& mk, const SharedMeshes& m,
                                                  Object* trackRoot) {
  track::TrackPiece* mainNext = on->nextTrack.Get();
  track::TrackPiece* bend = MakePiece(s, trackRoot, mk.id + "-spur", m);
  bend->shape = track::TrackShape::Arc;
  bend->radius = mk.spurRadius;
  bend->arcAngle = -static_cast<float>(mk.direction) * mk.spurAngle;
  bend->AttachAfter(on);
  AddPieceRenderers(s, bend);
  track::TrackPiece* stub = MakePiece(s, trackRoot, mk.id + "-deadEnd", m);
  stub->shape = track::TrackShape::Straight;
  stub->length = mk.spurLength;
  stub->AttachAfter(bend);
  stub->keepCartsOnTrack = true;
  AddPieceRenderers(s, stub);
  on->nextTrack = bend;  // set for the dead end until the lever is thrown

  // The crash point: a red and white buffer a few metres before the spur's end, its volume
  // across the rails.
  track::TrackFrame f = stub->FrameAt(std::max(0.0f, mk.spurLength - 6));
  Object* crash = s.CreateObject(mk.id + "-crashPoint", zone->Parent());
  crash->SetPosition(f.position);
  crash->SetRotation(Quat::Euler(0, std::atan2(f.tangent.x, f.tangent.z) * kRad2Deg, 0));
  auto* cbox = crash->AddComponent<BoxCollider>();
  cbox->isTrigger = true;
  cbox->center = {0, 1.5f, 0};
  cbox->size = {3.2f, 3, 1.5f};
  crash->AddComponent<game::CrashPoint>();
  auto box = MeshGen::Box();
  std::vector<Part> parts = {
      Painted(box, {0.80f, 0.12f, 0.10f, 1}, {0, 1.05f, 0.4f}, {}, {3.0f, 0.7f, 0.5f}),
      Painted(box, {0.96f, 0.94f, 0.88f, 1}, {0, 1.05f, 0.39f}, {}, {1.0f, 0.72f, 0.5f}),
      Painted(box, kIron, {1.1f, 0.6f, 1.0f}, {-35, 0, 0}, {0.2f, 1.7f, 0.2f}),
      Painted(box, kIron, {-1.1f, 0.6f, 1.0f}, {-35, 0, 0}, {0.2f, 1.7f, 0.2f}),
      Painted(box, {0.80f, 0.12f, 0.10f, 1}, {0, 2.6f, 0.5f}, {}, {0.9f, 0.9f, 0.12f}),
  };
  AddRenderer(s.CreateObject("buffer", crash), MeshGen::Faceted(MeshGen::Merge(parts)));

  auto* j = zone->AddComponent<game::ConnecterHandler>();
  j->direction = mk.direction;
  j->currentTrack = on;
  j->NextconnectingTrack = mainNext;
  j->alreadyConnectedTrack = bend;
  j->crashObj = crash;
  BuildJunctionSign(s, zone, mk.direction, mk.length);
  return {bend, stub};
}

std::shared_ptr<Texture2D> LampPicture(uint32_t rgba) { return Texture2D::Make(1, 1, rgba); }

// A lamp that blinks between its lit and its dark picture while its object is on.
Object* BlinkingLamp(Scene& s, Object* parent, const std::string& name, Vec3 at, uint32_t lit, uint32_t dark) {
  Object* lamp = s.CreateObject(name, parent);
  lamp->SetLocalPosition(at);
  MeshRenderer* r = AddRenderer(lamp, MeshGen::Sphere(0.2f, 8, 10));
  r->material.unlit = true;
  r->material.fog = false;
  r->material.texture = LampPicture(dark);
  auto* b = lamp->AddComponent<game::LightBlinker>();
  b->lightOn = LampPicture(lit);
  b->lightOff = r->material.texture;
  return lamp;
}

// A barrier's animator only carries the gate's "Out" and "In" to its BarrierArm, which works
// out the swing itself; it plays a state with nothing to play, so it takes no per-frame call.
Animator* BarrierAnimator(Object* post) {
  auto* anim = post->AddComponent<Animator>();
  anim->SetStateLength("Barrier", 0);
  anim->Play("Barrier");
  return anim;
}

// A level crossing on the line: a road across it, a barrier on each side of the line, red and
// green lamps on two posts, and a small lorry that drives across while the line is closed. Its
// obstacle (a volume across the rails) is the crossing's crash point.
game::RailWayGate* BuildCrossing(Scene& s, Object* at, const MarkerDef& mk) {
  auto box = MeshGen::Box();
  Color asphalt{0.22f, 0.22f, 0.24f, 1}, white{0.95f, 0.94f, 0.90f, 1}, red{0.80f, 0.12f, 0.10f, 1};
  std::vector<Part> road = {Painted(box, asphalt, {0, -0.12f, 0}, {}, {60, 0.26f, 6.5f})};
  for (float x = -28; x <= 28; x += 4)
    if (std::fabs(x) > 3) road.push_back(Painted(box, white, {x, 0.02f, 0}, {}, {2, 0.02f, 0.2f}));
  AddRenderer(s.CreateObject("road", at), MeshGen::Faceted(MeshGen::Merge(road)));

  auto* gate = at->AddComponent<game::RailWayGate>();
  gate->delayTime = mk.delay;
  for (float side : {-1.0f, 1.0f}) {
    // The barrier stands beside the line and swings across its half of the road.
    Object* post = s.CreateObject(side < 0 ? "barrierLeft" : "barrierRight", at);
    post->SetLocalPosition({side * 4.2f, 0, -side * 3.6f});
    AddRenderer(post, MeshGen::Merge({Painted(box, kIron, {0, 0.6f, 0}, {}, {0.3f, 1.2f, 0.3f})}));
    Object* pivot = s.CreateObject("arm", post);
    pivot->SetLocalPosition({0, 1.1f, 0});
    std::vector<Part> arm;
    for (int i = 0; i < 7; ++i)
      arm.push_back(Painted(box, i % 2 ? white : red, {0, 0, side * (0.5f + i)}, {}, {0.14f, 0.14f, 1.0f}));
    AddRenderer(pivot, MeshGen::Faceted(MeshGen::Merge(arm)));
    auto* anim = BarrierAnimator(post);
    auto* motion = post->AddComponent<BarrierArm>();
    motion->animator = anim;
    motion->arm = pivot;
    motion->raisedDeg = -side * 80;
    motion->angle = motion->raisedDeg;
    gate->allSupportingAnimator.emplace_back(anim);

    // Lamps face the driver coming down the line.
    Object* lamps = s.CreateObject(side < 0 ? "lampsLeft" : "lampsRight", at);
    lamps->SetLocalPosition({side * 3.4f, 0, -4.5f});
    AddRenderer(lamps, MeshGen::Merge({Painted(box, kIron, {0, 1.4f, 0}, {}, {0.16f, 2.8f, 0.16f}),
                                       Painted(box, {0.08f, 0.08f, 0.09f, 1}, {0, 2.7f, -0.1f}, {}, {1.2f, 0.9f, 0.12f})}));
    gate->lightRed.emplace_back(BlinkingLamp(s, lamps, "lightRed1", {-0.3f, 2.85f, -0.22f}, 0xff3020ffu, 0x401010ffu));
    gate->lightRed.emplace_back(BlinkingLamp(s, lamps, "lightRed2", {0.3f, 2.85f, -0.22f}, 0xff3020ffu, 0x401010ffu));
    gate->lightGreen.emplace_back(BlinkingLamp(s, lamps, "lightGreen", {0, 2.45f, -0.22f}, 0x30ff60ffu, 0x104018ffu));
  }

  // The lorry starts on one side of the line and drives across to the other.
  Object* lorry = s.CreateObject("objToMove", at);
  lorry->SetLocalPosition({-16, 0, 0});
  lorry->SetLocalEulerAngles({0, 90, 0});
  std::vector<Part> body = {
      Painted(box, {0.20f, 0.36f, 0.62f, 1}, {0, 1.3f, 1.6f}, {}, {2.2f, 1.6f, 1.6f}),
      Painted(box, {0.75f, 0.85f, 0.95f, 1}, {0, 1.65f, 2.42f}, {}, {1.9f, 0.6f, 0.04f}),
      Painted(box, {0.85f, 0.60f, 0.20f, 1}, {0, 1.5f, -1.0f}, {}, {2.3f, 2.0f, 3.4f}),
      Painted(box, kIron, {0, 0.55f, 0}, {}, {2.0f, 0.3f, 5.4f}),
  };
  auto wheel = MeshGen::Cylinder(0.45f, 0.3f, 12);
  for (float z : {1.6f, -1.8f})
    for (float x : {-1.05f, 1.05f}) body.push_back(Painted(wheel, kIron, {x, 0.45f, z}, {0, 0, 90}));
  AddRenderer(lorry, MeshGen::Faceted(MeshGen::Merge(body)));
  gate->objToMove = lorry;
  Object* end = s.CreateObject("endPoint", at);
  end->SetLocalPosition({16, 0, 0});
  gate->endPoint = end;

  Object* obstacle = s.CreateObject("obstacle", at);
  auto* ob = obstacle->AddComponent<BoxCollider>();
  ob->isTrigger = true;
  ob->center = {0, 1.5f, 0};
  ob->size = {3.2f, 3, 2};
  obstacle->AddComponent<game::CrashPoint>()->gate = gate;
  gate->obstacle = obstacle;
  return gate;
}

// A crossing that closes the line itself: its barriers come down across the rails as the level
// starts and lift `delay` seconds later; while they are down its obstacle is a crash point.
game::RailWayGateTrain* BuildTrainCrossing(Scene& s, Object* at, const MarkerDef& mk) {
  auto box = MeshGen::Box();
  Color white{0.95f, 0.94f, 0.90f, 1}, red{0.80f, 0.12f, 0.10f, 1};
  auto* gate = at->AddComponent<game::RailWayGateTrain>();
  gate->delayTime = mk.delay;
  for (float side : {-1.0f, 1.0f}) {
    Object* post = s.CreateObject(side < 0 ? "barrierLeft" : "barrierRight", at);
    post->SetLocalPosition({side * 3.0f, 0, -side * 0.4f});
    post->SetLocalEulerAngles({0, -side * 90, 0});  // its arm reaches in across the rails
    AddRenderer(post, MeshGen::Merge({Painted(box, kIron, {0, 0.6f, 0}, {}, {0.3f, 1.2f, 0.3f})}));
    Object* pivot = s.CreateObject("arm", post);
    pivot->SetLocalPosition({0, 1.1f, 0});
    std::vector<Part> arm;
    for (int i = 0; i < 3; ++i)
      arm.push_back(Painted(box, i % 2 ? white : red, {0, 0, 0.5f + i * 0.95f}, {}, {0.14f, 0.14f, 0.95f}));
    AddRenderer(pivot, MeshGen::Faceted(MeshGen::Merge(arm)));
    auto* anim = BarrierAnimator(post);
    auto* motion = post->AddComponent<BarrierArm>();
    motion->animator = anim;
    motion->arm = pivot;
    motion->raisedDeg = -80;
    motion->angle = -80;
    gate->allSupportingAnimator.emplace_back(anim);
  }
  Object* obstacle = s.CreateObject("obstacle", at);
  auto* ob = obstacle->AddComponent<BoxCollider>();
  ob->isTrigger = true;
  ob->center = {0, 1.5f, 0};
  ob->size = {3.2f, 3, 1};
  obstacle->AddComponent<game::CrashPoint>()->gateTrain = gate;
  obstacle->SetActive(false);
  gate->obstacle = obstacle;
  return gate;
}

// A computer-driven train parked on its own straight beside the line: a locomotive and two
// wagons, a signal by its track, released by a trigger point.
game::AITrainActivator* BuildAITrain(Scene& s, Object* at, const MarkerDef& mk, const SharedMeshes& m,
                                     Object* trackRoot) {
  float side = static_cast<float>(mk.direction);
  track::TrackPiece* own = MakePiece(s, trackRoot, mk.id + "-track", m);
  own->shape = track::TrackShape::Straight;
  own->length = mk.length;
  own->keepCartsOnTrack = true;
  own->acceleration.targetSpeed = mk.speed;
  own->brakes.targetSpeed = mk.speed;
  own->gameObject->SetPosition(at->Position() + at->Rotation() * Vec3{side * mk.offset, 0, -20});
  own->gameObject->SetRotation(at->Rotation());
  AddPieceRenderers(s, own);

  auto* ai = at->AddComponent<game::AITrainActivator>();
  Object* train = s.CreateObject("aiTrain", at->Parent());
  track::Cart* ahead = nullptr;
  for (int k = 0; k < 3; ++k) {
    Object* car = s.CreateObject(k == 0 ? "aiLoco" : "aiWagon" + std::to_string(k), train);
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    auto* col = car->AddComponent<BoxCollider>();
    col->center = {0, 1.6f, 0};
    col->size = {2.5f, 3, k == 0 ? 9.0f : 7.2f};
    auto* cart = car->AddComponent<track::Cart>();
    cart->isAI = true;
    cart->waitForRelease = true;
    cart->spacing = kCarriageSpacing + (k == 1 ? 0.8f : 0);
    if (ahead) cart->leader = ahead;
    cart->SetCurrentTrack(own, 30 - k * kCarriageSpacing);
    AddRenderer(car, k == 0 ? LocomotiveMesh(4) : CarriageMesh(k + 1, kCarriageStyles[k + 1]));
    ai->allTrackCarts.emplace_back(rb);
    ahead = cart;
  }
  // Its signal: red while it waits, green while it is released.
  Object* signal = s.CreateObject("aiSignal", at);
  signal->SetLocalPosition({side * (mk.offset + 2.6f), 0, 6});
  auto box = MeshGen::Box();
  AddRenderer(signal, MeshGen::Merge({Painted(box, kIron, {0, 1.8f, 0}, {}, {0.16f, 3.6f, 0.16f}),
                                      Painted(box, {0.08f, 0.08f, 0.09f, 1}, {0, 3.4f, -0.1f}, {}, {0.6f, 1.1f, 0.12f})}));
  auto lamp = [&](const std::string& name, Vec3 p, Color c) {
    Object* o = s.CreateObject(name, signal);
    o->SetLocalPosition(p);
    MeshRenderer* r = AddRenderer(o, MeshGen::Sphere(0.2f, 8, 10), c);
    r->material.unlit = true;
    r->material.fog = false;
    return o;
  };
  Object* green = lamp("lightOn", {0, 3.15f, -0.22f}, {0.2f, 1.0f, 0.4f, 1});
  green->SetActive(false);
  ai->lightOn.emplace_back(green);
  ai->lightOff.emplace_back(lamp("lightOff", {0, 3.65f, -0.22f}, {1.0f, 0.2f, 0.15f, 1}));
  ai->trainTime = 8;
  return ai;
}

game::LevelObj BuildLevel(Scene& s, Object* levels, int n, const SharedMeshes& m) {
  const LevelLine& line = Line(n);
  bool drawn = Renderer::Find() != nullptr;
  Object* root = s.CreateObject(fmt::format("Level{:02d}", n), levels);
  root->SetActive(false);
  Object* trackRoot = s.CreateObject("Track", root);
  track::TrackPiece* first = nullptr;
  track::TrackPiece* prev = nullptr;
  std::vector<track::TrackPiece*> pieces;
  {
    Object* po = s.CreateObject("leadIn", trackRoot);
    auto* tp = po->AddComponent<track::TrackPiece>();
    tp->shape = track::TrackShape::Straight;
    tp->length = kLeadIn;
    if (drawn) {
      tp->SetRailMesh(m.rail);
      tp->SetTieMesh(m.tie);
    }
    po->SetPosition(line.startPosition - AheadOf(line.startHeading) * kLeadIn);
    po->SetRotation(Quat::Euler(0, line.startHeading, 0));
    if (drawn) {
      AddRenderer(s.CreateObject("rails", po), tp->generatedRails)->drawDistance = kHazeDistance;
      AddRenderer(s.CreateObject("ties", po), tp->generatedTies)->drawDistance = kTieDistance;
    }
    first = prev = tp;
    pieces.push_back(tp);
  }
  for (const PieceDef& def : line.pieces) {
    Object* po = s.CreateObject(def.id, trackRoot);
    auto* tp = po->AddComponent<track::TrackPiece>();
    switch (def.kind) {
      case PieceKind::Straight:
        tp->shape = track::TrackShape::Straight;
        tp->length = def.length;
        break;
      case PieceKind::Arc:
        tp->shape = track::TrackShape::Arc;
        tp->radius = def.radius;
        tp->arcAngle = def.angle;
        break;
      case PieceKind::Spline:
        tp->shape = track::TrackShape::Spline;
        tp->splineKind = track::SplineKind::Bezier;
        tp->controlPoints = def.controlPoints;
        break;
    }
    // Rails and ties are only for the eye; the carts ride the line itself.
    if (drawn) {
      tp->SetRailMesh(m.rail);
      tp->SetTieMesh(m.tie);
    }
    tp->AttachAfter(prev);
    // Both are cut into stretches when drawn, so only what is in view and near enough costs.
    if (drawn) {
      AddRenderer(s.CreateObject("rails", po), tp->generatedRails)->drawDistance = kHazeDistance;
      AddRenderer(s.CreateObject("ties", po), tp->generatedTies)->drawDistance = kTieDistance;
    }
    prev = tp;
    pieces.push_back(tp);
  }
  // The line ends at a buffer stop: a train that gets there stands at the end.
  if (prev) prev->keepCartsOnTrack = true;
  std::vector<std::vector<Ref<track::TrackPiece>>> spurs;
  std::map<std::string, Object*> targets;
  std::vector<std::pair<game::TriggerController*, std::string>> triggers;

  // Signs go where the laid piece has the marker's distance, so they sit on the rails exactly.
  Object* markers = s.CreateObject("Markers", root);
  for (const MarkerDef& mk : line.markers) {
    track::TrackPiece* on = nullptr;
    for (track::TrackPiece* p : pieces)
      if (p->gameObject->name == mk.piece) on = p;
    if (!on) continue;
    track::TrackFrame f = on->FrameAt(mk.at);
    Object* o = s.CreateObject(mk.id, markers);
    o->SetPosition(f.position);
    o->SetRotation(Quat::Euler(0, std::atan2(f.tangent.x, f.tangent.z) * kRad2Deg, 0));
    auto* box = o->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = {0, 2, 0};
    box->size = {5, 5, 1};
    if (mk.type == "message") {
      auto* msg = o->AddComponent<game::MessageSender>();
      msg->message = mk.text;
      msg->typeOfMsg = mk.kind;
      msg->taskValue = mk.value;
      BuildMessagePost(s, o, m);
    } else if (mk.type == "crossing") {
      box->SetEnabled(false);  // the crossing's own obstacle is the volume that counts
      targets[mk.id] = o;
      BuildCrossing(s, o, mk);
    } else if (mk.type == "trainCrossing") {
      box->SetEnabled(false);
      targets[mk.id] = o;
      BuildTrainCrossing(s, o, mk);
    } else if (mk.type == "aiTrain") {
      box->SetEnabled(false);
      targets[mk.id] = o;
      BuildAITrain(s, o, mk, m, trackRoot);
      if (Object* own = trackRoot->Find(mk.id + "-track"))
        if (auto* piece = own->GetComponent<track::TrackPiece>()) spurs.push_back({Ref<track::TrackPiece>(piece)});
    } else if (mk.type == "trigger") {
      auto* tc = o->AddComponent<game::TriggerController>();
      tc->typeOfTrigger = mk.kind;
      triggers.push_back({tc, mk.target});
    } else if (mk.type == "junction") {
      box->center = {0, 2, mk.length / 2};
      box->size = {5, 5, mk.length};
      spurs.push_back(BuildJunction(s, o, on, mk, m, trackRoot));
    } else if (mk.type == "helpPoint") {
      o->AddComponent<game::HelpPoint>()->helpMsg = mk.text;
      o->AddComponent<HelpPointReach>();
    } else if (mk.type == "destination") {
      o->AddComponent<game::DestinationHandler>();
      box->center = {0, 2, mk.length / 2};
      box->size = {5, 5, mk.length};
      BuildStation(s, o, mk.length);
    } else {
      o->AddComponent<game::SpeedLimitZoneArea>()->speedLimit = mk.speedLimit;
      BuildSpeedSign(s, o, mk.speedLimit, m);
    }
  }
  for (auto& [tc, target] : triggers) {
    auto it = targets.find(target);
    if (it != targets.end()) tc->messageTo = it->second;
    else Log("LEVEL: [" + tc->gameObject->name + "] trigger point without its target; skipped");
  }
  auto* scenery = root->AddComponent<LevelScenery>();
  scenery->level = n;
  for (track::TrackPiece* p : pieces) scenery->mainLine.emplace_back(p);
  scenery->spurs = spurs;
  return {root, first};
}

AudioSource* MakeSound(Scene& s, Object* parent, const std::string& name, const std::string& clip,
                       bool loop, bool playOnAwake, float volume) {
  Object* o = s.CreateObject(name, parent);
  auto* a = o->AddComponent<AudioSource>();
  a->clip = Sound(clip);
  a->loop = loop;
  a->playOnAwake = playOnAwake;
  a->SetVolume(volume);
  return a;
}

// Puts the train on the level's lead-in, far enough along that the whole consist stands on
// rails; the track package would otherwise start it at the very first metre of the line.
class PlaceOnLine : public Component {
  LR_COMPONENT(PlaceOnLine)
 public:
  Ref<track::Cart> cart;
  void Start() override {
    track::Cart* c = cart.Get();
    game::GameManager* gm = game::GameManager::instance.Get();
    if (!c || !gm || gm->levelObj.empty()) return;
    if (track::TrackPiece* first = gm->levelObj[gm->PlayedLevel()].track.Get())
      c->SetCurrentTrack(first, std::min(kTrainStartOnLeadIn, first->Length()));
  }
};

struct Train {
  Object* root = nullptr;
  track::Cart* cart = nullptr;
  BoxCollider* hull = nullptr;
  std::vector<Ref<Object>> models, wheelSets;
  std::vector<Ref<Animator>> wheelAnims;
};

Train BuildTrain(Scene& s) {
  Train t;
  t.root = s.CreateObject("Train");
  auto* body = t.root->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* hull = t.root->AddComponent<BoxCollider>();
  hull->center = {0, 1.6f, 0.2f};
  hull->size = {2.6f, 3.2f, 9.0f};
  t.hull = hull;
  t.cart = t.root->AddComponent<track::Cart>();

  // What the train meets along the line is reported through this volume.
  Object* trigger = s.CreateObject("TurnerHandler", t.root);
  auto* tb = trigger->AddComponent<BoxCollider>();
  tb->isTrigger = true;
  tb->center = {0, 1.5f, 0.2f};
  tb->size = {2.4f, 3.0f, 9.0f};
  trigger->AddComponent<game::TurnerHandler>();
  // The train's own hull always overlaps its trigger; that pair says nothing and costs a
  // box test on every physics step.
  Physics::IgnoreCollision(hull, tb);

  Object* locos = s.CreateObject("Locomotives", t.root);
  Object* wheels = s.CreateObject("Wheels", t.root);
  locos->SetLocalPosition({0, 0, kLocoModelForward});
  wheels->SetLocalPosition({0, 0, kLocoModelForward});
  t.models.emplace_back();
  t.wheelSets.emplace_back();
  auto bigWheel = LocomotiveWheelMesh(0.62f);
  auto smallWheel = LocomotiveWheelMesh(0.42f);
  for (int n = 1; n <= kLocomotiveModels; ++n) {
    Object* model = s.CreateObject(fmt::format("Loco{}", n), locos);
    for (const LocomotivePiece& piece : LocomotivePieces(n)) {
      Object* part = s.CreateObject(piece.name, model);
      AddRenderer(part, piece.mesh);
      auto* col = part->AddComponent<BoxCollider>();
      col->center = piece.center;
      col->size = piece.size;
      // Riding, the pieces are part of the train's own body and never touch its hull.
      Physics::IgnoreCollision(col, hull);
    }
    // The head lamp goes with the boiler when a crash throws the pieces apart.
    Object* lamp = s.CreateObject("lamp", model->Find("boiler") ? model->Find("boiler") : model);
    lamp->SetLocalPosition({0, 2.35f, 4.05f});
    MeshRenderer* lr = AddRenderer(lamp, MeshGen::Sphere(0.17f, 6, 8), {1, 0.92f, 0.7f, 1});
    lr->material.emission = {1, 0.85f, 0.55f, 1};
    model->SetActive(false);
    t.models.emplace_back(model);

    Object* set = s.CreateObject(fmt::format("Wheels{}", n), wheels);
    auto* anim = set->AddComponent<Animator>();
    anim->defaultState = "turning";
    anim->SetStateLength("turning", 0.32f);
    anim->speed = 0;
    auto* spin = set->AddComponent<WheelSpin>();
    spin->animator = anim;
    // On the line the wheels stand on the rail heads, a little inside the display stand's.
    for (const WheelPlace& wp : kWheelPlaces) {
      Object* w = s.CreateObject("wheel", set);
      w->SetLocalPosition({wp.at.x < 0 ? -kWheelX : kWheelX, wp.at.y, wp.at.z});
      AddRenderer(w, wp.big ? bigWheel : smallWheel);
      spin->wheels.emplace_back(w);
    }
    set->SetActive(false);
    t.wheelSets.emplace_back(set);
    t.wheelAnims.emplace_back(anim);
  }

  t.root->AddComponent<PlaceOnLine>()->cart = t.cart;

  // The train camera rides on a rig the crash sequence can leave behind at the wreck.
  // High enough that from the first view the line ahead, its signs and junction zones show
  // over the locomotive's cab and boiler.
  Object* rig = s.CreateObject("CamRig", t.root);
  rig->SetLocalPosition({0, 4.3f, 0});
  Object* cam = s.CreateObject("TrainCam", rig);
  cam->tag = "TrainCam";
  cam->SetLocalPosition({-0.4f, 1.99f, -9.8f});
  cam->SetLocalEulerAngles({8, 0, 0});
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 55;
  c->nearClip = 0.2f;
  c->farClip = 1400;
  cam->AddComponent<AudioListener>();
  return t;
}

struct Hud {
  Object* hud = nullptr;
  Object* topBar = nullptr;
  Text *timerText, *inDollarTxt, *inGesTxt, *xpText, *stopsText, *speedText, *speedLimitText, *messageTxt;
  Image* healthInt;
  Slider* speedSlider;
  Slider* turnnerSlider;
  Object *brakeButton, *helpStart, *helpStop, *hand, *brakeHande;
  Object *pauseBtn, *hornButton;
};

// Panels that only frame a readout take no taps, which also keeps the per-frame hit test short.
Image* Backdrop(Scene& s, Object* parent, const std::string& name, const Place& p, Color color = palette::kPanel) {
  Image* img = MakePanel(s, parent, name, p, color);
  img->raycastTarget = false;
  return img;
}

Text* Counter(Scene& s, Object* parent, const std::string& name, const std::string& label, float x,
              Vec2 anchor, Color labelColor) {
  Image* panel = Backdrop(s, parent, name + "Panel", {anchor, {x, -40}, {180, 54}});
  if (label.empty()) {
    // No glyph says "gem" in the game's font: a small turned square does.
    Image* gem = Backdrop(s, panel->gameObject, "icon", {{0, 0.5f}, {34, 0}, {22, 22}}, labelColor);
    gem->gameObject->SetLocalEulerAngles({0, 0, 45});
  } else {
    MakeText(s, panel->gameObject, "label", {{0, 0.5f}, {36, 0}, {62, 50}}, label,
             label.size() > 2 ? 18 : 24, TextAnchor::MiddleCenter, labelColor)
        ->bold = true;
  }
  Text* t = MakeText(s, panel->gameObject, name, {{1, 0.5f}, {-60, 0}, {110, 50}}, "0", 30,
                     TextAnchor::MiddleRight);
  t->bold = true;
  return t;
}

Object* Hint(Scene& s, Object* parent, const std::string& name, const Place& p, const std::string& text) {
  Image* panel = Backdrop(s, parent, name, p, {0.10f, 0.13f, 0.18f, 0.92f});
  Text* t = MakeText(s, panel->gameObject, "text", {}, text, 26, TextAnchor::MiddleCenter, palette::kAccent);
  Stretch(t->gameObject, 10);
  panel->gameObject->SetActive(false);
  return panel->gameObject;
}

Hud BuildHud(Scene& s) {
  Hud h{};
  Object* canvas = MakeCanvas(s, "Canvas");
  h.hud = s.CreateObject("HUD", canvas);
  Stretch(h.hud);

  // The top of the display: time, balances, points, stops and health.
  h.topBar = s.CreateObject("TopBar", h.hud);
  Stretch(h.topBar);
  Image* timerPanel = Backdrop(s, h.topBar, "timerPanel", {{0.5f, 1}, {0, -44}, {190, 66}});
  h.timerText = MakeText(s, timerPanel->gameObject, "timerText", {}, "0:00", 42);
  Stretch(h.timerText->gameObject);
  h.timerText->bold = true;
  h.inDollarTxt = Counter(s, h.topBar, "inDollarTxt", "$", 110, {0, 1}, palette::kGood);
  h.inGesTxt = Counter(s, h.topBar, "inGesTxt", "", 300, {0, 1}, {0.45f, 0.85f, 0.95f, 1});
  h.xpText = Counter(s, h.topBar, "xpText", "XP", -300, {1, 1}, palette::kAccent);
  h.stopsText = Counter(s, h.topBar, "stopsText", "Stops", -110, {1, 1}, palette::kMuted);
  Image* healthBack = Backdrop(s, h.topBar, "healthBar", {{0, 1}, {205, -94}, {370, 20}}, {0.05f, 0.06f, 0.08f, 0.85f});
  Image* fill = Backdrop(s, healthBack->gameObject, "healthInt", {}, palette::kGood);
  Stretch(fill->gameObject, 3);
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  h.healthInt = fill;

  // Driving: the throttle on the right with the speed and the posted limit, the brake on the left.
  // The label sits high against the sky, so it gets a panel of its own to read on snow and sand.
  Backdrop(s, h.hud, "throttlePanel", {{1, 0.5f}, {-70, 272}, {128, 34}});
  MakeText(s, h.hud, "throttleLabel", {{1, 0.5f}, {-70, 272}, {160, 30}}, "THROTTLE", 20,
           TextAnchor::MiddleCenter, palette::kMuted)
      ->bold = true;
  h.speedSlider = MakeSlider(s, h.hud, "speedSlider", {{1, 0.5f}, {-70, 10}, {64, 440}}, 0, kThrottleMax, false, true);
  // The handle spans the throttle's width: a little wider than the track, a thumb's height.
  if (RectTransform* handle = h.speedSlider->handleRect.Get()) handle->sizeDelta = {14, 40};
  Backdrop(s, h.hud, "speedPanel", {{1, 0}, {-260, 90}, {230, 110}});
  h.speedText = MakeText(s, h.hud, "speedText", {{1, 0}, {-290, 98}, {150, 90}}, "0", 64,
                         TextAnchor::MiddleRight);
  h.speedText->bold = true;
  MakeText(s, h.hud, "speedUnit", {{1, 0}, {-180, 72}, {64, 30}}, "km/h", 22, TextAnchor::MiddleCenter,
           palette::kMuted);

  Image* ring = Backdrop(s, h.hud, "speedLimitSign", {{1, 0}, {-260, 230}, {116, 116}}, {0.82f, 0.12f, 0.10f, 1});
  Image* inner = Backdrop(s, ring->gameObject, "inner", {}, {0.08f, 0.09f, 0.12f, 1});
  Stretch(inner->gameObject, 12);
  h.speedLimitText = MakeText(s, ring->gameObject, "speedLimitText", {}, "60", 44);
  Stretch(h.speedLimitText->gameObject, 12);
  h.speedLimitText->bold = true;
  auto* pulse = h.speedLimitText->gameObject->AddComponent<LimitSignPulse>();
  pulse->animator = h.speedLimitText->gameObject->AddComponent<Animator>();
  pulse->sign = ring->gameObject;

  // The junction lever: a spring lever across the bottom middle, resting in the middle; pushed
  // fully left or right it throws the junction the train is passing.
  Backdrop(s, h.hud, "leverPanel", {{0.5f, 0}, {0, 70}, {420, 104}});
  MakeText(s, h.hud, "leverLabel", {{0.5f, 0}, {0, 104}, {300, 30}}, "JUNCTION LEVER", 20,
           TextAnchor::MiddleCenter, palette::kMuted)
      ->bold = true;
  MakeText(s, h.hud, "leverLeft", {{0.5f, 0}, {-175, 52}, {50, 50}}, "←", 38, TextAnchor::MiddleCenter,
           palette::kAccent);
  MakeText(s, h.hud, "leverRight", {{0.5f, 0}, {175, 52}, {50, 50}}, "→", 38, TextAnchor::MiddleCenter,
           palette::kAccent);
  h.turnnerSlider = MakeSlider(s, h.hud, "turnnerSlider", {{0.5f, 0}, {0, 52}, {280, 36}}, -1, 1, false);
  h.turnnerSlider->SetValue(0);
  if (RectTransform* handle = h.turnnerSlider->handleRect.Get()) handle->sizeDelta = {44, 52};
  // A lever, not a gauge: no fill from one end, only the handle standing where it is pushed.
  if (RectTransform* fill = h.turnnerSlider->fillRect.Get()) fill->gameObject->SetActive(false);
  Backdrop(s, h.turnnerSlider->gameObject, "middleMark", {{0.5f, 0.5f}, {0, 0}, {4, 40}}, palette::kMuted);

  Button* brake = MakeButton(s, h.hud, "brakeButton", {{0, 0}, {150, 100}, {230, 120}}, "BRAKE",
                             palette::kDanger);
  h.brakeButton = brake->gameObject;
  h.brakeButton->AddComponent<game::HoldButton>();

  // The horn, above the brake; it sounds while held.
  Button* horn = MakeButton(s, h.hud, "hornButton", {{0, 0}, {150, 250}, {200, 90}}, "HORN", palette::kAccent);
  h.hornButton = horn->gameObject;
  h.hornButton->AddComponent<game::HoldButton>();

  // Pause, and where to find the keys.
  Button* pause = MakeButton(s, h.topBar, "pauseBtn", {{0.5f, 1}, {150, -44}, {76, 66}}, "II", palette::kPanelLight);
  pause->gameObject->Find("label")->GetComponent<Text>()->color = palette::kText;
  h.pauseBtn = pause->gameObject;
  // Like the throttle's label, it would sit straight on the sky: a panel behind the words.
  Backdrop(s, h.topBar, "helpPanel", {{0, 1}, {50, -122}, {72, 26}});
  MakeText(s, h.topBar, "helpLabel", {{0, 1}, {100, -122}, {160, 24}}, "F1 help", 18, TextAnchor::MiddleLeft,
           palette::kMuted);

  h.messageTxt = MakeText(s, h.hud, "messageTxt", {{0.5f, 1}, {0, -150}, {1000, 56}}, "", 36,
                          TextAnchor::MiddleCenter, palette::kAccent);
  h.messageTxt->bold = true;

  h.helpStart = Hint(s, h.hud, "helpStart", {{1, 0.5f}, {-300, 10}, {320, 120}},
                     "Slide the throttle up\nto get moving");
  h.helpStop = Hint(s, h.hud, "helpStop", {{0.5f, 0.5f}, {0, 60}, {460, 120}},
                    "Bring the throttle to 0\nto stop in the station");
  h.hand = Hint(s, h.hud, "hand", {{1, 0.5f}, {-160, -120}, {120, 90}}, "↑\nslide up");
  h.brakeHande = Hint(s, h.hud, "brakeHande", {{0, 0}, {150, 235}, {140, 90}}, "hold\n↓");
  return h;
}

void BuildInGame(Scene& s) {
  RenderSettings::Reset();
  RenderSettingsData& rs = RenderSettings::Get();
  rs.skyTop = {0.20f, 0.30f, 0.55f, 1};
  rs.skyHorizon = {0.96f, 0.74f, 0.52f, 1};
  rs.fogColor = {0.88f, 0.76f, 0.62f, 1};
  rs.fogDensity = 0.0035f;
  rs.ambientSky = {0.55f, 0.55f, 0.66f, 1};
  Object* sun = s.CreateObject("Sun");
  sun->SetEulerAngles({32, -35, 0});
  auto* light = sun->AddComponent<Light>();
  light->color = {1.0f, 0.86f, 0.68f, 1};
  light->intensity = 1.05f;

  SharedMeshes meshes;
  Object* levels = s.CreateObject("Levels");
  std::vector<game::LevelObj> table;
  for (int n = 0; n < kLevelCount; ++n) table.push_back(BuildLevel(s, levels, n, meshes));

  Train train = BuildTrain(s);
  Object* audio = s.CreateObject("Audio");
  AudioSource* music = MakeSound(s, audio, "bgSource", "music", true, true, 0.35f);
  AudioSource* engineSound = MakeSound(s, train.root, "trainSource", "engine", true, true, 0);
  AudioSource* chatter = MakeSound(s, train.root, "characternoiseSource", "chatter", false, false, 0.6f);
  // The horn loops while it is held; its fall routine fades it out and stops it.
  AudioSource* horn = MakeSound(s, train.root, "hornSource", "horn", true, false, 0);

  Object* lowering = s.CreateTemplate("stopat1Template");
  auto* low = lowering->AddComponent<AudioSource>();
  low->clip = Sound("lower");
  low->SetVolume(0.6f);

  Hud h = BuildHud(s);
  LevelPages pages = BuildLevelPages(s);
  std::vector<Color> carriageColors;
  std::vector<std::string> carriageNames;
  for (const CarriageStyle& st : kCarriageStyles) {
    carriageColors.push_back(st.body);
    carriageNames.push_back(st.name);
  }
  // The carriage panel sits under the result pages: a countdown that runs out while it is still
  // open shows the offer and the failure page above it.
  CarriagePanel panel = BuildCarriagePanel(s, MakeCanvas(s, "PanelCanvas", 5), carriageColors, carriageNames);

  // Carriage templates, hidden in the scene; coupling copies them behind the train.
  Object* carriages = s.CreateObject("Carriages");
  std::vector<Ref<Object>> carriageTemplates{nullptr};
  for (int n = 1; n <= kCarriageTypes; ++n) {
    Object* c = s.CreateObject(fmt::format("carriage{}", n), carriages);
    auto* rb = c->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    auto* col = c->AddComponent<BoxCollider>();
    col->center = {0, 1.6f, 0};
    col->size = {2.5f, 3.0f, 7.2f};
    auto* cart = c->AddComponent<track::Cart>();
    cart->spacing = kCarriageSpacing;
    c->AddComponent<ConfigurableJoint>();
    AddRenderer(c, CarriageMesh(n, kCarriageStyles[n]));
    c->SetActive(false);
    carriageTemplates.emplace_back(c);
  }

  Object* ctl = s.CreateObject("GameManager");
  auto* gm = ctl->AddComponent<game::GameManager>();
  gm->inDollarTxt = h.inDollarTxt;
  gm->inGesTxt = h.inGesTxt;
  gm->messageTxt = h.messageTxt;
  gm->levelObj = table;
  gm->bgSource = music;
  gm->characternoiseSource = chatter;
  gm->helpStart = h.helpStart;
  gm->helpStop = h.helpStop;
  gm->trainsObj = train.models;
  gm->WheelsObj = train.wheelSets;
  gm->trainAsQ = train.root;
  gm->xpText = h.xpText;
  gm->stopsText = h.stopsText;
  gm->speedSlider = h.speedSlider;
  gm->speedText = h.speedText;
  gm->speedLimitText = h.speedLimitText;
  gm->trainSource = engineSound;
  gm->healthInt = h.healthInt;
  gm->hideIngameContentObj = {h.topBar};
  gm->timerText = h.timerText;
  gm->hand = h.hand;
  gm->brakeHande = h.brakeHande;
  gm->hornSource = horn;
  gm->carraigeObj = carriageTemplates;
  gm->colObjForIgnore = {train.hull};
  gm->colObjToIgnore = {train.hull};
  gm->levelCompletePage = pages.levelCompletePage;
  gm->currentXpPoint_Com = pages.currentXpPoint_Com;
  gm->totalXpPoints = pages.totalXpPoints;
  gm->coinsEarnTxt_Com = pages.coinsEarnTxt_Com;
  for (Object* st : pages.stars) gm->stars.emplace_back(st);
  gm->levelFailedPage = pages.levelFailedPage;
  gm->saveObj = pages.saveObj;
  gm->saveMeFade = pages.saveMeFade;
  gm->saveMeFillBar = pages.saveMeFillBar;
  gm->rewardPanel = pages.rewardPanel;
  gm->RatePanel = pages.RatePanel;
  gm->pausePage = pages.pausePage;
  gm->pauseBtn = h.pauseBtn;
  gm->loadingObj = pages.loadingObj;
  gm->loadingText = pages.loadingText;
  gm->loadingImage = pages.loadingImage;
  auto click = [gm](Button* b, void (game::GameManager::*fn)()) { b->onClick.AddListener(gm, fn); };
  click(pages.OnPlayLevelCom, &game::GameManager::OnPlayLevelCom);
  click(pages.OnHomeLevelCom, &game::GameManager::OnHomeLevelCom);
  click(pages.OnRetryFailed, &game::GameManager::OnRetryFailed);
  click(pages.OnHomeLevelFailed, &game::GameManager::OnHomeLevelFailed);
  click(pages.OnSaveByYes, &game::GameManager::OnSaveByYes);
  click(pages.OnCloseSaveMe, &game::GameManager::OnCloseSaveMe);
  click(pages.OnCloseRewardPanel, &game::GameManager::OnCloseRewardPanel);
  click(pages.OnRateLater, &game::GameManager::OnRateLater);
  click(pages.OnNeverRate, &game::GameManager::OnNeverRate);
  click(pages.OnRateNow, &game::GameManager::OnRateNow);
  click(pages.OnClosePause, &game::GameManager::OnClosePause);
  click(pages.OnRetryPause, &game::GameManager::OnRetryPause);
  click(pages.OnHome, &game::GameManager::OnHome);
  h.pauseBtn->GetComponent<Button>()->onClick.AddListener(gm, &game::GameManager::OnPauseBtn);
  auto* hornHold = h.hornButton->GetComponent<game::HoldButton>();
  hornHold->onPress.AddListener(gm, &game::GameManager::Horn_OnPointerEnter);
  hornHold->onRelease.AddListener(gm, &game::GameManager::Horn_OnPointerExit);
  pages.rewardPanel->AddComponent<RewardCoins>()->text = pages.rewardCoinsText;

  auto* attach = panel.panel->AddComponent<game::AttachCarriage>();
  for (Object* v : panel.carriageObj) attach->carriageObj.emplace_back(v);
  attach->noOfCarriageText = panel.noOfCarriageText;
  attach->priceCarriageText = panel.priceCarriageText;
  attach->addSprite = panel.addSprite->gameObject;
  attach->buySprite = panel.buySprite->gameObject;
  panel.addSprite->onClick.AddListener(attach, &game::AttachCarriage::OnAddCarraige);
  panel.buySprite->onClick.AddListener(attach, &game::AttachCarriage::BuyCarriage);
  panel.OnNext->onClick.AddListener(attach, &game::AttachCarriage::OnNext);
  panel.OnPre->onClick.AddListener(attach, &game::AttachCarriage::OnPre);
  panel.OnCloseCarraigePanel->onClick.AddListener(attach, &game::AttachCarriage::OnCloseCarraigePanel);
  if (auto* turner = train.root->GetComponentInChildren<game::TurnerHandler>(true)) {
    turner->speedSlider = h.speedSlider;
    turner->turnnerSlider = h.turnnerSlider;
  }
  h.turnnerSlider->gameObject->AddComponent<game::JunctionLever>()->lever = h.turnnerSlider;
  auto* hold = h.brakeButton->GetComponent<game::HoldButton>();
  hold->onPress.AddListener(gm, &game::GameManager::StopButtonEnter);
  hold->onRelease.AddListener(gm, &game::GameManager::StopButtonExit);
  auto* keys = ctl->AddComponent<game::DriveKeys>();
  keys->throttle = h.speedSlider;
  keys->brake = h.brakeButton;
  keys->horn = h.hornButton;
  keys->pausePage = pages.pausePage;
  keys->carriagePanel = panel.panel;
  // Off unless the command line asks for it; F2 switches it on and off while playing.
  ctl->AddComponent<game::Autopilot>();

  Object* sco = s.CreateObject("SpeedControl");
  auto* sc = sco->AddComponent<game::SpeedControl>();
  sc->courses.push_back({h.speedSlider, 0, nullptr});
  sc->cart = train.cart;
  sc->stopat1Template = lowering;
  sc->allWheelAnim = train.wheelAnims;
  sc->carts.assign(kLocomotiveModels + 1, Ref<track::Cart>(train.cart));
  sc->carts[0] = nullptr;

  AddGhostsToInGame(s);
  AddGuideToInGame(s);
  // The ghost spawner rides with the train; closing the carriage panel starts it by message.
  attach->zombieSpawner = s.FindByPath("Train/Ghosts/zombieSpawner");
  TuneGhostsForLevel(s, gm);
}

void BuildCrashSource(Object& o) {
  auto* a = o.AddComponent<AudioSource>();
  a->clip = Sound("crash");
  a->SetVolume(0.9f);
  o.AddComponent<OneShotSound>();
}

void BuildClick(Object& o) {
  auto* a = o.AddComponent<AudioSource>();
  a->clip = Sound("click");
  a->SetVolume(0.8f);
  o.AddComponent<OneShotSound>();
}

}  // namespace

void RegisterInGame() {
  Engine::RegisterScene("InGame", BuildInGame);
  Engine::RegisterResource("Click", BuildClick);
  Engine::RegisterResource("CrashSource", BuildCrashSource);
}

}  // namespace content
