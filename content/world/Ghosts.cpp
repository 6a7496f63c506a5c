#include "content/world/Ghosts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/models/MeshParts.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldTap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "content/sounds/Sounds.h"
#include "content/ui/Widgets.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/CurrencyAnimHandler.h"
#include "game/world/EyeHandler.h"
#include "game/world/SpawnerManager.h"
#include "game/world/TracksLoader.h"
#include "game/world/zombie.h"
#include "packages/effects/Exploder.h"
#include "packages/track/TrackPiece.h"

using namespace engine;

namespace content {

// World taps look through this layer: the train and the trigger volumes that are not ghosts.
constexpr int kNoTapLayer = 2;

namespace {

float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// Plays the ghost's animator: "alive" lifts the figure out of the ground over the climb-out
// time, with a shiver; "walk" sways it in a float-walk whose pace is the playback speed; a fast
// playback (a charge) leans it forward with the arms out. The glow breathes all the while.
class GhostMotion : public Component {
  LR_COMPONENT(GhostMotion)
 public:
  Ref<Animator> anim;
  Ref<Object> body;
  Ref<Object> armL, armR;
  Ref<AudioSource> riseSound;
  float climbSeconds = 1.5f;
  float depth = 2.4f;

  void OnEnable() override { wasAlive_ = false; }
  void Update() override {
    Animator* a = anim.Get();
    Object* b = body.Get();
    if (!a || !b) return;
    float dt = static_cast<float>(Time::Delta());
    // The two flags are read again only when the animator's parameters have changed.
    const Entity* self = a;  // the animator's own Slot() is its parameter lookup
    if (self->Slot() != paramsSlot_ || self->Generation() != paramsGen_ || a->ParameterVersion() != paramsVersion_) {
      alive_ = a->GetBool("alive");
      walk_ = a->GetBool("walk");
      paramsSlot_ = self->Slot();
      paramsGen_ = self->Generation();
      paramsVersion_ = a->ParameterVersion();
    }
    bool alive = alive_;
    if (alive && !wasAlive_) {
      climb_ = 0;
      if (AudioSource* s = riseSound.Get()) s->Play();
    }
    wasAlive_ = alive;
    if (!alive) climb_ = 0;
    else climb_ = std::min(1.0f, climb_ + dt / climbSeconds);
    float t = static_cast<float>(Time::Now());
    float rising = 1 - Smooth(climb_);
    float shiver = rising > 0 ? 0.06f * std::sin(t * 40) * rising : 0;
    float pace = a->NormalizedTime();
    bool walking = walk_;
    float bob = walking ? 0.12f * std::sin(pace * kTwoPiF) : 0.06f * std::sin(t * 2.2f);
    float charge = std::clamp((a->speed - 1.6f) / 1.5f, 0.0f, 1.0f);
    lean_ += (charge - lean_) * std::min(1.0f, dt * 6);
    b->SetLocalPosition({shiver, -depth * rising + bob + 0.1f, 0});
    float sway = walking ? 7 * std::sin(pace * kTwoPiF * 0.5f) : 0;
    // Once risen, the shiver's term is nothing (adding zero leaves the sway as it is).
    float shake = rising > 0 ? rising * 10 * std::sin(t * 9) : 0;
    Turn(b, {lean_ * 24, 0, sway + shake}, bodyTurn_);
    float arm = 25 + lean_ * 55 + (walking ? 8 * std::sin(pace * kTwoPiF) : 0);
    if (armL) Turn(armL.Get(), {-lean_ * 60, 0, arm}, armLTurn_);
    if (armR) Turn(armR.Get(), {-lean_ * 60, 0, -arm}, armRTurn_);
    float glow = 0.8f + 0.2f * std::sin(t * 3.1f);
    // The figure's renderers never change, so they are gathered once rather than every frame.
    if (!glowing_) {
      glowing_ = true;
      for (MeshRenderer* r : b->GetComponentsInChildren<MeshRenderer>(true))
        if (r->material.transparent) glow_.emplace_back(r);
    }
    for (auto& ref : glow_)
      if (MeshRenderer* r = ref.Get()) r->material.emission = Color{0.30f, 0.46f, 0.50f, 1} * Color{glow, glow, glow, 1};
  }

 private:
  static constexpr float kTwoPiF = 6.2831853f;
  // A standing ghost holds the same pose frame after frame: the turn is worked out again only
  // when its angles change (nothing else turns these parts).
  static void Turn(Object* o, Vec3 euler, Vec3& last) {
    if (euler == last) return;
    last = euler;
    o->SetLocalEulerAngles(euler);
  }
  static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();  // equal to nothing
  Vec3 bodyTurn_{kUnset, kUnset, kUnset}, armLTurn_{kUnset, kUnset, kUnset}, armRTurn_{kUnset, kUnset, kUnset};
  bool wasAlive_ = false;
  bool glowing_ = false;
  uint32_t paramsSlot_ = 0, paramsGen_ = 0;  // which animator the flags were read from
  uint64_t paramsVersion_ = 0;
  bool alive_ = false, walk_ = false;
  std::vector<Ref<MeshRenderer>> glow_;
  float climb_ = 0;
  float lean_ = 0;
};

// The residue fades into the ground after a while and goes.
class ResidueFade : public Component {
  LR_COMPONENT(ResidueFade)
 public:
  float stay = 6;
  float fade = 2;
  void Awake() override {
    born_ = Time::Now();
    Destroy(gameObject, stay + fade);
  }
  void Update() override {
    float age = static_cast<float>(Time::Now() - born_);
    float k = std::clamp(1 - (age - stay) / fade, 0.0f, 1.0f);
    for (MeshRenderer* r : gameObject->GetComponentsInChildren<MeshRenderer>()) r->material.color.a = 0.75f * k;
  }

 private:
  double born_ = 0;
};

// A copy of a one-shot sound object goes once its clip has played.
class OneShotGone : public Component {
  LR_COMPONENT(OneShotGone)
 public:
  void Awake() override {
    AudioSource* src = GetComponent<AudioSource>();
    Destroy(gameObject, src && src->clip ? src->clip->Length() + 0.05 : 0.5);
  }
};

// A level scene without a carriage panel (whose closing starts the ghosts from level 2 on) starts
// them itself once the level is under way.
class SpawnWithoutPanel : public Component {
  LR_COMPONENT(SpawnWithoutPanel)
 public:
  Ref<game::CreateZombieAround> spawner;
  void Start() override {
    if (game::GameData::GetMode() == 0 || game::GameData::Level() < 2) return;
    if (FindObject("OnCloseCarraigePanel")) return;
    Invoke("Begin", 3);
  }
  void Begin() {
    if (spawner) spawner->SpawnMany();
  }
  LR_METHODS(LR_METHOD(Begin))
};

// The coin icon blinks (a quick swell) whenever its animator's "Blink" trigger is fired.
class CoinBlink : public Component {
  LR_COMPONENT(CoinBlink)
 public:
  void Update() override {
    // The icon's animator is looked up once (again only if it goes), and asked for the trigger
    // only when its parameters changed: a trigger is only ever set with a parameter change.
    Animator* a = anim_.Get();
    if (!a) {
      a = GetComponent<Animator>();
      anim_ = a;
      seen_ = a ? a->ParameterVersion() - 1 : 0;
    }
    if (a && a->ParameterVersion() != seen_) {
      if (a->ConsumeTrigger("Blink")) since_ = 0;
      seen_ = a->ParameterVersion();
    }
    if (since_ < 0) return;
    since_ += static_cast<float>(Time::Delta());
    float k = since_ < 0.25f ? 1 + 0.35f * std::sin(since_ / 0.25f * 3.14159f) : 1;
    gameObject->SetLocalScale({k, k, 1});
    if (since_ >= 0.25f) since_ = -1;
  }

 private:
  float since_ = -1;
  Ref<Animator> anim_;
  uint64_t seen_ = 0;
};

// The health bar flashes white and the hit sounds whenever health drops.
class HealthFlash : public Component {
  LR_COMPONENT(HealthFlash)
 public:
  Ref<Image> fill;
  Ref<Image> flash;
  Ref<AudioSource> hitSound;
  void Start() override { last_ = fill ? fill->FillAmount() : 1; }
  void Update() override {
    Image* f = fill.Get();
    if (!f) return;
    float now = f->FillAmount();
    if (now < last_ - 1e-4f) {
      since_ = 0;
      if (AudioSource* s = hitSound.Get()) s->Play();
    }
    last_ = now;
    if (Image* fl = flash.Get()) {
      float a = since_ >= 0 && since_ < 0.45f ? 0.85f * (1 - since_ / 0.45f) : 0;
      fl->color.a = a;
    }
    if (since_ >= 0) since_ += static_cast<float>(Time::Delta());
  }

 private:
  float last_ = 1;
  float since_ = -1;
};

// A static ground for the ghosts' downward probes (respawn, residue), sized to the level's ground
// plane once the scenery has made it. The ground has no collider of its own.
class GroundForProbes : public Component {
  LR_COMPONENT(GroundForProbes)
 public:
  void Start() override {
    Object* ground = gameObject->Find("Ground");
    if (!ground || ground->GetComponent<Collider>()) return;
    auto* r = ground->GetComponent<MeshRenderer>();
    if (!r || !r->mesh) return;
    Vec3 lo = r->mesh->boundsMin, hi = r->mesh->boundsMax;
    auto* box = ground->AddComponent<BoxCollider>();
    box->center = {(lo.x + hi.x) / 2, -0.5f, (lo.z + hi.z) / 2};
    box->size = {hi.x - lo.x, 1, hi.z - lo.z};
  }
};

std::shared_ptr<Texture2D> CoinTexture() {
  static std::shared_ptr<Texture2D> tex = [] {
    const int n = 64;
    auto t = Texture2D::Make(n, n, 0x00000000u);
    t->name = "coin";
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float r = std::sqrt(dx * dx + dy * dy);
        float alpha = std::clamp((1 - r) * n * 0.5f, 0.0f, 1.0f);
        // Gold face with a darker rim, a raised inner ring and light from the top left.
        float light = 0.85f + 0.25f * (-dx - dy) * 0.5f;
        float rim = r > 0.82f ? 0.72f : (r > 0.62f && r < 0.7f ? 0.8f : 1.0f);
        float k = std::clamp(light * rim, 0.0f, 1.2f);
        uint8_t* p = t->Pixel(x, y);
        p[0] = static_cast<uint8_t>(std::min(255.0f, 250 * k));
        p[1] = static_cast<uint8_t>(std::min(255.0f, 196 * k));
        p[2] = static_cast<uint8_t>(std::min(255.0f, 60 * k));
        p[3] = static_cast<uint8_t>(255 * alpha);
      }
    return t;
  }();
  return tex;
}

std::shared_ptr<Mesh> GhostSheet() {
  static std::shared_ptr<Mesh> m = [] {
    Color pale{0.86f, 0.95f, 1.0f, 1};
    auto sphere = MeshGen::Sphere(0.5f, 10, 14);
    auto cone = MeshGen::Cone(0.5f, 1, 16);
    std::vector<Part> parts = {
        Painted(sphere, pale, {0, 1.72f, 0}, {}, {0.92f, 0.96f, 0.9f}),      // head
        Painted(cone, pale, {0, 0.95f, 0}, {}, {1.2f, 1.6f, 1.1f}),          // sheet
        Painted(sphere, pale, {0, 1.25f, 0}, {}, {0.8f, 0.9f, 0.75f}),       // chest
    };
    // A wavy hem: lobes around the bottom of the sheet.
    for (int i = 0; i < 8; ++i) {
      float a = static_cast<float>(i) / 8 * 6.2831853f;
      parts.push_back(Painted(sphere, pale, {0.52f * std::sin(a), 0.2f + 0.05f * (i % 2), 0.47f * std::cos(a)}, {},
                              {0.3f, 0.34f, 0.3f}));
    }
    return MeshGen::Merge(parts);
  }();
  return m;
}

Object* BuildGhost(Scene& s, Object* g, const GhostKit& kit, Color tint) {
  auto* rb = g->AddComponent<Rigidbody>();
  // Ghosts float: they keep the height they were put at and glide over the field.
  rb->useGravity = false;
  rb->freezeRotation = true;
  rb->isKinematic = true;
  auto* sphere = g->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->center = {0, 1.6f, 0};
  sphere->radius = 1.2f;
  auto* z = g->AddComponent<game::zombie>();
  z->exploderObj = kit.exploder;
  z->particlesEmitter = kit.particles;
  z->puddleObj = kit.puddle;

  Object* model = s.CreateObject("model", g);
  // Half as big again as a person: on a phone a ghost twenty metres off must still read as one.
  model->SetLocalScale({1.5f, 1.5f, 1.5f});
  auto* anim = model->AddComponent<Animator>();
  anim->defaultState = "hidden";
  anim->SetStateLength("walk", 1.0f);
  auto* rise = model->AddComponent<AudioSource>();
  rise->clip = GhostSound("ghostRise");
  rise->playOnAwake = false;
  rise->SetVolume(0.7f);

  Object* body = s.CreateObject("body", model);
  MeshRenderer* sheet = AddRenderer(body, GhostSheet(), {tint.r, tint.g, tint.b, 0.8f});
  sheet->material.transparent = true;
  sheet->material.emission = {0.30f, 0.46f, 0.50f, 1};
  auto arm = MeshGen::Capsule(0.13f, 0.75f, 8);
  Object* armL = s.CreateObject("armL", body);
  armL->SetLocalPosition({0.5f, 1.32f, 0.05f});
  Object* armLMesh = s.CreateObject("mesh", armL);
  armLMesh->SetLocalPosition({0, -0.3f, 0});
  AddRenderer(armLMesh, arm, {tint.r, tint.g, tint.b, 0.8f})->material.transparent = true;
  Object* armR = s.CreateObject("armR", body);
  armR->SetLocalPosition({-0.5f, 1.32f, 0.05f});
  Object* armRMesh = s.CreateObject("mesh", armR);
  armRMesh->SetLocalPosition({0, -0.3f, 0});
  AddRenderer(armRMesh, arm, {tint.r, tint.g, tint.b, 0.8f})->material.transparent = true;

  // Dark eyes and a small round mouth, set a little proud of the face so they read through the
  // translucent head.
  Object* face = s.CreateObject("face", body);
  face->SetLocalPosition({0, 1.76f, 0.4f});
  auto eyeMesh = MeshGen::Sphere(0.5f, 8, 10);
  std::vector<Part> features = {
      Painted(eyeMesh, {0.04f, 0.05f, 0.10f, 1}, {0.16f, 0, 0.02f}, {}, {0.17f, 0.24f, 0.08f}),
      Painted(eyeMesh, {0.04f, 0.05f, 0.10f, 1}, {-0.16f, 0, 0.02f}, {}, {0.17f, 0.24f, 0.08f}),
      Painted(eyeMesh, {0.08f, 0.06f, 0.14f, 1}, {0, -0.24f, 0.0f}, {}, {0.12f, 0.1f, 0.06f}),
  };
  AddRenderer(s.CreateObject("features", face), MeshGen::Merge(features));
  Color lid{tint.r * 0.9f, tint.g * 0.95f, tint.b, 1};
  Object* eyeFull = s.CreateObject("eyeFull", face);
  AddRenderer(eyeFull,
              MeshGen::Merge({Painted(eyeMesh, lid, {0.16f, 0, 0.045f}, {}, {0.19f, 0.26f, 0.07f}),
                              Painted(eyeMesh, lid, {-0.16f, 0, 0.045f}, {}, {0.19f, 0.26f, 0.07f})}));
  eyeFull->SetActive(false);
  Object* eyeHalf = s.CreateObject("eyeHalf", face);
  AddRenderer(eyeHalf,
              MeshGen::Merge({Painted(eyeMesh, lid, {0.16f, 0.06f, 0.045f}, {}, {0.19f, 0.14f, 0.07f}),
                              Painted(eyeMesh, lid, {-0.16f, 0.06f, 0.045f}, {}, {0.19f, 0.14f, 0.07f})}));
  eyeHalf->SetActive(false);
  auto* eyes = face->AddComponent<game::EyeHandler>();
  eyes->eyeFull = eyeFull;
  eyes->eyeHalf = eyeHalf;

  auto* motion = model->AddComponent<GhostMotion>();
  motion->anim = anim;
  motion->body = body;
  motion->armL = armL;
  motion->armR = armR;
  motion->riseSound = rise;
  (void)z;
  return g;
}

}  // namespace

GhostKit BuildGhostKit(Scene& s) {
  GhostKit kit;

  // The blast: pale shards of the ghost thrown outward, a burst of motes, the pop.
  kit.exploder = s.CreateTemplate("GhostExplosion");
  auto* fx = kit.exploder->AddComponent<effects::Exploder>();
  fx->force = 7;
  fx->cleanUpAfter = 2.2f;
  auto* pop = kit.exploder->AddComponent<AudioSource>();
  pop->clip = GhostSound("ghostBurst");
  pop->SetVolume(0.85f);
  auto shard = MeshGen::Faceted(MeshGen::Sphere(0.5f, 3, 4));
  for (int i = 0; i < 12; ++i) {
    float a = static_cast<float>(i) / 12 * 6.2831853f;
    Object* piece = s.CreateObject("debris", kit.exploder);
    piece->SetLocalPosition({0.45f * std::sin(a), 0.5f + 0.12f * static_cast<float>(i % 4), 0.45f * std::cos(a)});
    piece->SetLocalScale(Vec3{0.35f, 0.28f, 0.3f} * (0.7f + 0.1f * static_cast<float>(i % 3)));
    MeshRenderer* r = AddRenderer(piece, shard, {0.86f, 0.95f, 1.0f, 0.85f});
    r->material.transparent = true;
    r->material.emission = {0.4f, 0.6f, 0.65f, 1};
  }
  kit.particles = s.CreateTemplate("GhostMotes");
  auto* burst = kit.particles->AddComponent<effects::ParticleBurst>();
  burst->count = 28;
  burst->color = {0.70f, 1.0f, 0.86f, 1};

  // The residue: a glowing splash on the ground that fades after a few seconds.
  kit.puddle = s.CreateTemplate("GhostResidue");
  auto disc = MeshGen::Cylinder(0.5f, 0.02f, 20);
  std::vector<Part> splash = {Painted(disc, {0.55f, 0.95f, 0.75f, 1}, {0, 0.01f, 0}, {}, {1.8f, 1, 1.5f})};
  for (int i = 0; i < 6; ++i) {
    float a = static_cast<float>(i) / 6 * 6.2831853f + 0.4f;
    splash.push_back(Painted(disc, {0.55f, 0.95f, 0.75f, 1}, {1.05f * std::sin(a), 0.012f, 0.9f * std::cos(a)}, {},
                             Vec3{0.45f, 1, 0.4f} * (0.6f + 0.15f * static_cast<float>(i % 3))));
  }
  MeshRenderer* pr = AddRenderer(s.CreateObject("splash", kit.puddle), MeshGen::Merge(splash), {1, 1, 1, 0.75f});
  pr->material.transparent = true;
  pr->material.emission = {0.20f, 0.45f, 0.32f, 1};
  kit.puddle->AddComponent<ResidueFade>();

  const Color tints[3] = {{0.86f, 0.95f, 1.0f, 1}, {0.88f, 1.0f, 0.9f, 1}, {0.86f, 0.95f, 1.0f, 1}};
  for (const Color& c : tints) kit.ghosts.push_back(BuildGhost(s, s.CreateTemplate("zombie"), kit, c));
  return kit;
}

Object* PlaceGhost(Scene& s, const GhostKit& kit, Vec3 at, Object* parent) {
  Object* g = BuildGhost(s, s.CreateObject("zombie", parent), kit, {0.86f, 0.95f, 1.0f, 1});
  g->SetPosition(at);
  return g;
}

game::CreateZombieAround* AddSpawner(Scene& s, Object* parent, const GhostKit& kit, const SpawnTuning& tuning) {
  Object* o = s.CreateObject("zombieSpawner", parent);
  auto* sp = o->AddComponent<game::CreateZombieAround>();
  sp->timeToSpawnEachGhost = tuning.period;
  sp->distanceFromMeMin = tuning.min;
  sp->distanceFromMeMax = tuning.max;
  for (Object* g : kit.ghosts) {
    sp->ghostTemplates.emplace_back(g);
    if (auto* z = g->GetComponent<game::zombie>()) {
      z->smellDistance = tuning.smellDistance;
      z->exciteDistance = tuning.exciteDistance;
    }
  }
  return sp;
}

game::SpawnerManager* AddCoinFlights(Scene& s, Canvas* canvas, Object* iconParent, Vec2 iconPosition) {
  Image* icon = MakePanel(s, iconParent, "currency_Coin", {{0, 1}, iconPosition, {40, 40}}, Color::White());
  icon->sprite = CoinTexture();
  icon->raycastTarget = false;
  icon->gameObject->AddComponent<Animator>();
  icon->gameObject->AddComponent<CoinBlink>();

  Image* coin = MakePanel(s, iconParent, "coinsImage", {{0, 1}, iconPosition, {56, 56}}, Color::White());
  coin->sprite = CoinTexture();
  coin->raycastTarget = false;
  coin->gameObject->AddComponent<game::CurrencyAnimHandler>();
  coin->gameObject->SetActive(false);

  Object* clip = s.CreateTemplate("coinSound");
  auto* a = clip->AddComponent<AudioSource>();
  a->clip = Sound("coin");
  a->SetVolume(0.8f);
  clip->AddComponent<OneShotGone>();

  Object* o = s.CreateObject("SpawnerManager");
  auto* m = o->AddComponent<game::SpawnerManager>();
  m->myCanvas = canvas;
  m->coinsImage = coin;
  m->currency_Coin = icon;
  m->deathClipPref = clip;
  return m;
}

void DecorateHealthBar(Scene& s, Image* healthFill) {
  if (!healthFill) return;
  Object* bar = healthFill->gameObject->Parent();
  if (!bar) return;
  // A red heart over the bar's left end and a plain word just above it, so the bar reads at a
  // glance; both stay inside the bar's own width, which starts near the screen's edge.
  Text* heart = MakeText(s, bar, "healthHeart", {{0, 0.5f}, {8, 0}, {34, 34}}, "\u2665", 30,
                         TextAnchor::MiddleCenter, {0.93f, 0.22f, 0.26f, 1});
  heart->bold = true;
  heart->raycastTarget = false;
  // The word stands over the sky, so it sits on a small panel of its own to read on snow.
  MakePanel(s, bar, "healthLabelPanel", {{0, 0.5f}, {51, 19}, {66, 18}}, palette::kPanel)->raycastTarget = false;
  Text* label = MakeText(s, bar, "healthLabel", {{0, 0.5f}, {90, 19}, {130, 18}}, "HEALTH", 14,
                         TextAnchor::MiddleLeft, palette::kMuted);
  label->bold = true;
  label->raycastTarget = false;
  Image* flash = MakePanel(s, bar, "healthFlash", {}, {1, 1, 1, 0});
  Stretch(flash->gameObject);
  flash->raycastTarget = false;
  Object* src = s.CreateObject("hitSound", bar);
  auto* hit = src->AddComponent<AudioSource>();
  hit->clip = GhostSound("ghostHit");
  hit->playOnAwake = false;
  hit->SetVolume(0.9f);
  auto* f = bar->AddComponent<HealthFlash>();
  f->fill = healthFill;
  f->flash = flash;
  f->hitSound = hit;
}

// How the level's spawner is tuned. A ghost rises when the train is within its smell range (45 m),
// climbs for 1.5 s, then drifts at 1 to 1.5 m/s and charges at 2 to 5 m/s once within 12 m.
// Ghosts appear 70 to 110 m ahead and up to 7 m to either side: far enough that a player sees one
// climb out and has a few seconds to tap it, near enough that a ghost left alone usually reaches
// the train. One comes every 6 s, and from level 2 on every dead ghost comes back ahead of the
// train 5 s later, so the ghosts grow in number as a level goes on. A hit costs 5 of 100: left
// alone, the ghosts hit the train 15 to 30 times on level 2 and 50 to 90 times on the longer,
// slower levels, so an idle player loses those within a minute or two; a player who taps the
// ghosts as they rise takes only the odd hit.
void AddGhostsToInGame(Scene& s) {
  Object* train = s.FindByPath("Train");
  Object* canvasObj = s.FindByPath("Canvas");
  Canvas* canvas = canvasObj ? canvasObj->GetComponent<Canvas>() : nullptr;
  GhostKit kit = BuildGhostKit(s);

  if (train) {
    Object* holder = s.CreateObject("Ghosts", train);
    // The spawner stands on the ground under the rails, so ghosts appear at ground height.
    holder->SetLocalPosition({0, -0.35f, 0});
    game::CreateZombieAround* spawner = AddSpawner(s, holder, kit, SpawnTuning{});
    holder->AddComponent<SpawnWithoutPanel>()->spawner = spawner;

    // The train's colliders carry the names the ghosts react to: the body (a hit costs health)
    // and four wheel boxes low at the corners (a ghost caught there just bursts).
    auto addBox = [&](const char* name, Vec3 center, Vec3 size) {
      if (train->Find(name)) return;
      Object* o = s.CreateObject(name, train);
      auto* b = o->AddComponent<BoxCollider>();
      b->center = center;
      b->size = size;
    };
    addBox("colBody", {0, 1.6f, 0.2f}, {2.6f, 3.2f, 9.0f});
    addBox("colLF", {0.9f, 0.5f, 2.3f}, {0.4f, 1.0f, 1.4f});
    addBox("colRF", {-0.9f, 0.5f, 2.3f}, {0.4f, 1.0f, 1.4f});
    addBox("colLB", {0.9f, 0.5f, -3.0f}, {0.4f, 1.0f, 1.4f});
    addBox("colRB", {-0.9f, 0.5f, -3.0f}, {0.4f, 1.0f, 1.4f});
  }

  // Taps look through the train (the chase camera sees ghosts over its roof) and through every
  // trigger volume that is not a ghost; the train's own colliders never report against its own
  // triggers.
  std::vector<Collider*> trainSolids, trainTriggers;
  s.ForEachObject(
      [&](Object* o) {
        for (Collider* c : o->GetComponents<Collider>()) {
          bool onTrain = train && (o == train || o->IsChildOf(train));
          if ((c->isTrigger || onTrain) && !o->GetComponent<game::zombie>()) o->layer = kNoTapLayer;
          if (onTrain) (c->isTrigger ? trainTriggers : trainSolids).push_back(c);
        }
      },
      true);
  for (Collider* a : trainSolids)
    for (Collider* b : trainTriggers) Physics::IgnoreCollision(a, b);
  if (WorldTap* tap = WorldTap::Current()) tap->layerMask = kAllLayers & ~(1u << kNoTapLayer);

  // Coins fly to a coin icon at the left end of the dollar counter.
  if (Object* dollarPanel = s.FindByPath("Canvas/HUD/TopBar/inDollarTxtPanel")) {
    Object* parent = dollarPanel->Parent();
    RectTransform* rt = RectTransform::Of(dollarPanel);
    // A coin badge on the counter's left edge, clear of its "$" and its figure.
    Vec2 at = rt->anchoredPosition + Vec2{-rt->sizeDelta.Get().x / 2 + 2, 0};
    AddCoinFlights(s, canvas, parent, at);
  } else if (canvasObj) {
    AddCoinFlights(s, canvas, canvasObj, {60, -40});
  }

  // Every level's line is built up piece by piece when that level is played.
  if (Object* levels = s.FindByPath("Levels")) {
    for (auto& child : levels->Children()) {
      Object* root = child.get();
      auto* loader = root->AddComponent<game::TracksLoader>();
      loader->GetTracksMesh(root);
      root->AddComponent<GroundForProbes>();
    }
  }

  if (auto* gm = s.FindObjectOfType<game::GameManager>(true)) {
    gm->reduceHealthBy = SpawnTuning{}.reduceHealthBy;
    DecorateHealthBar(s, gm->healthInt.Get());
  }
}

}  // namespace content
