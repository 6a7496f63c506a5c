#include "content/tutorial/Guide.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/models/MeshParts.h"
#include "content/sounds/Sounds.h"
#include "content/ui/Widgets.h"
#include "content/world/Ghosts.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/ConnecterHandler.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/tutorial/TutotorialController.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/EyeHandler.h"
#include "game/world/SpawnerManager.h"
#include "game/world/zombie.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"

using namespace engine;

namespace content {
namespace {

// The guide breathes, sways a little and now and then waves while it is on screen.
class GuideIdle : public Component {
  LR_COMPONENT(GuideIdle)
 public:
  Ref<Object> body;
  Ref<Object> arm;
  void OnEnable() override { shownAt_ = Time::Now(); }
  void Update() override {
    float t = static_cast<float>(Time::Now() - shownAt_);
    if (Object* b = body.Get()) {
      b->SetLocalPosition({0, 0.03f * std::sin(t * 2.4f), 0});
      b->SetLocalEulerAngles({0, 6 * std::sin(t * 0.9f), 2.5f * std::sin(t * 1.3f)});
    }
    // A wave in the first second and a half, then every six seconds.
    if (Object* a = arm.Get()) {
      float phase = std::fmod(t, 6.0f);
      float wave = phase < 1.5f ? std::sin(phase / 1.5f * 3.14159f) : 0;
      a->SetLocalEulerAngles({0, 0, 20 + wave * (110 + 18 * std::sin(t * 14))});
    }
  }

 private:
  double shownAt_ = 0;
};

// A copy of a one-shot sound object goes once its clip has played.
class SoundGone : public Component {
  LR_COMPONENT(SoundGone)
 public:
  void Awake() override {
    AudioSource* src = GetComponent<AudioSource>();
    Destroy(gameObject, src && src->clip ? src->clip->Length() + 0.05 : 0.5);
  }
};

// A hint that ends itself: the turn arrows go a few seconds after they are shown.
class HideAfter : public Component {
  LR_COMPONENT(HideAfter)
 public:
  float seconds = 4;
  void OnEnable() override { Invoke("Hide", seconds); }
  void Hide() { gameObject->SetActive(false); }
  LR_METHODS(LR_METHOD(Hide))
};

// A hint that pulses so the eye finds it.
class Pulse : public Component {
  LR_COMPONENT(Pulse)
 public:
  void Update() override {
    float k = 1 + 0.07f * std::sin(static_cast<float>(Time::Now()) * 6);
    gameObject->SetLocalScale({k, k, 1});
  }
};

// The pointing hand stands just under the ghost it points at, wherever that ghost has walked.
class PointAt : public Component {
  LR_COMPONENT(PointAt)
 public:
  Ref<Object> target;
  void LateUpdate() override {
    Object* t = target.Get();
    // Once its ghost is gone there is nothing left to point at.
    if (!t || !t->ActiveInHierarchy()) {
      gameObject->SetActive(false);
      return;
    }
    Camera* cam = Camera::Main();
    if (!cam) return;
    Vec3 p = cam->WorldToScreenPoint(t->Position());
    if (p.z <= 0) return;
    RectTransform* rt = RectTransform::Of(gameObject);
    Canvas* canvas = gameObject->GetComponentInParent<Canvas>();
    float scale = canvas ? canvas->ScaleFactor() : 1;
    float bob = 10 * std::sin(static_cast<float>(Time::Now()) * 5);
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {p.x / scale + 14, p.y / scale - 44 + bob};
  }
};

// A pointing hand, finger up, drawn in code: a glove-yellow fill with a dark outline.
std::shared_ptr<Texture2D> HandTexture() {
  static std::shared_ptr<Texture2D> tex = [] {
    const int n = 96;
    auto t = Texture2D::Make(n, n, 0x00000000u);
    t->name = "hand";
    // Distance to a rounded box (centre, half size, corner radius), in units of the picture.
    auto box = [](float x, float y, float cx, float cy, float hx, float hy, float r) {
      float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
      float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
    for (int py = 0; py < n; ++py)
      for (int px = 0; px < n; ++px) {
        float x = (px + 0.5f) / n, y = (py + 0.5f) / n;  // y down
        float finger = box(x, y, 0.5f, 0.33f, 0.085f, 0.29f, 0.085f);
        float fist = box(x, y, 0.53f, 0.72f, 0.23f, 0.2f, 0.1f);
        float thumb = box(x, y, 0.3f, 0.62f, 0.1f, 0.07f, 0.07f);
        float d = std::min({finger, fist, thumb});
        uint8_t* p = t->Pixel(px, py);
        if (d > 0.0f) continue;
        bool edge = d > -0.035f;
        // The folded fingers' creases.
        bool crease = !edge && fist < -0.035f && y > 0.56f && (std::abs(x - 0.62f) < 0.01f || std::abs(x - 0.72f) < 0.01f);
        Color c = edge || crease ? Color{0.25f, 0.16f, 0.06f, 1} : Color{1.0f, 0.86f, 0.36f, 1};
        float shade = edge ? 1 : 0.92f + 0.12f * (1 - y);
        p[0] = static_cast<uint8_t>(std::min(255.0f, 255 * c.r * shade));
        p[1] = static_cast<uint8_t>(std::min(255.0f, 255 * c.g * shade));
        p[2] = static_cast<uint8_t>(std::min(255.0f, 255 * c.b * shade));
        p[3] = 255;
      }
    return t;
  }();
  return tex;
}

std::shared_ptr<Mesh> GuideBody() {
  Color coat{0.18f, 0.30f, 0.58f, 1}, trim{0.95f, 0.78f, 0.30f, 1}, skin{0.96f, 0.80f, 0.66f, 1};
  Color trousers{0.14f, 0.16f, 0.24f, 1}, boots{0.10f, 0.08f, 0.07f, 1}, cap{0.14f, 0.22f, 0.46f, 1};
  auto box = MeshGen::Box();
  auto sphere = MeshGen::Sphere(0.5f, 10, 14);
  auto cyl = MeshGen::Cylinder(0.5f, 1, 14);
  auto cone = MeshGen::Cone(0.5f, 1, 14);
  std::vector<Part> parts = {
      Painted(box, boots, {0.16f, 0.06f, 0.04f}, {}, {0.22f, 0.12f, 0.34f}),
      Painted(box, boots, {-0.16f, 0.06f, 0.04f}, {}, {0.22f, 0.12f, 0.34f}),
      Painted(cyl, trousers, {0.16f, 0.45f, 0}, {}, {0.2f, 0.7f, 0.2f}),
      Painted(cyl, trousers, {-0.16f, 0.45f, 0}, {}, {0.2f, 0.7f, 0.2f}),
      Painted(cone, coat, {0, 1.1f, 0}, {}, {0.78f, 0.9f, 0.6f}),        // coat skirt
      Painted(box, coat, {0, 1.28f, 0}, {}, {0.6f, 0.5f, 0.36f}),        // chest
      Painted(box, trim, {0, 1.28f, 0.185f}, {}, {0.06f, 0.46f, 0.02f}), // buttons strip
      Painted(sphere, coat, {0, 1.5f, 0}, {}, {0.66f, 0.22f, 0.4f}),     // shoulders
      Painted(cyl, coat, {-0.36f, 1.2f, 0}, {0, 0, -8}, {0.15f, 0.56f, 0.15f}),  // left arm
      Painted(sphere, skin, {-0.4f, 0.9f, 0}, {}, {0.14f, 0.14f, 0.14f}),
      Painted(cyl, skin, {0, 1.62f, 0}, {}, {0.16f, 0.12f, 0.16f}),      // neck
      Painted(sphere, skin, {0, 1.86f, 0}, {}, {0.46f, 0.48f, 0.44f}),   // head
      Painted(sphere, skin, {0, 1.82f, 0.22f}, {}, {0.08f, 0.07f, 0.06f}),  // nose
      Painted(sphere, {0.55f, 0.30f, 0.18f, 1}, {0, 1.98f, -0.04f}, {}, {0.47f, 0.26f, 0.45f}),  // hair
      Painted(cyl, cap, {0, 2.1f, 0}, {}, {0.46f, 0.14f, 0.46f}),        // cap
      Painted(cyl, trim, {0, 2.04f, 0}, {}, {0.47f, 0.03f, 0.47f}),      // cap band
      Painted(box, cap, {0, 2.04f, 0.24f}, {-12, 0, 0}, {0.34f, 0.03f, 0.16f}),  // peak
      Painted(sphere, {0.95f, 0.55f, 0.5f, 1}, {0.14f, 1.78f, 0.19f}, {}, {0.08f, 0.05f, 0.03f}),  // cheeks
      Painted(sphere, {0.95f, 0.55f, 0.5f, 1}, {-0.14f, 1.78f, 0.19f}, {}, {0.08f, 0.05f, 0.03f}),
      Painted(box, {0.45f, 0.18f, 0.16f, 1}, {0, 1.74f, 0.215f}, {}, {0.12f, 0.025f, 0.02f}),  // smile
  };
  return MeshGen::Merge(parts);
}

Object* BuildGuideFigure(Scene& s, Object* parent) {
  Object* root = s.CreateObject("character", parent);
  Object* body = s.CreateObject("body", root);
  AddRenderer(body, GuideBody());
  // The right arm waves from the shoulder.
  Object* arm = s.CreateObject("arm", body);
  arm->SetLocalPosition({0.33f, 1.46f, 0});
  auto cyl = MeshGen::Cylinder(0.5f, 1, 12);
  AddRenderer(s.CreateObject("mesh", arm),
              MeshGen::Merge({Painted(cyl, {0.18f, 0.30f, 0.58f, 1}, {0.02f, -0.27f, 0}, {}, {0.15f, 0.56f, 0.15f}),
                              Painted(MeshGen::Sphere(0.5f, 8, 10), {0.96f, 0.80f, 0.66f, 1}, {0.03f, -0.58f, 0}, {},
                                      {0.14f, 0.14f, 0.14f})}));
  // Eyes that blink.
  Object* face = s.CreateObject("face", body);
  face->SetLocalPosition({0, 1.9f, 0.2f});
  auto eye = MeshGen::Sphere(0.5f, 8, 10);
  AddRenderer(s.CreateObject("eyes", face),
              MeshGen::Merge({Painted(eye, {0.08f, 0.07f, 0.1f, 1}, {0.1f, 0, 0.02f}, {}, {0.07f, 0.1f, 0.04f}),
                              Painted(eye, {0.08f, 0.07f, 0.1f, 1}, {-0.1f, 0, 0.02f}, {}, {0.07f, 0.1f, 0.04f}),
                              Painted(eye, Color::White(), {0.115f, 0.025f, 0.04f}, {}, {0.025f, 0.03f, 0.01f}),
                              Painted(eye, Color::White(), {-0.085f, 0.025f, 0.04f}, {}, {0.025f, 0.03f, 0.01f})}));
  Color lid{0.96f, 0.80f, 0.66f, 1};
  Object* eyeFull = s.CreateObject("eyeFull", face);
  AddRenderer(eyeFull, MeshGen::Merge({Painted(eye, lid, {0.1f, 0, 0.04f}, {}, {0.09f, 0.12f, 0.04f}),
                                       Painted(eye, lid, {-0.1f, 0, 0.04f}, {}, {0.09f, 0.12f, 0.04f})}));
  eyeFull->SetActive(false);
  Object* eyeHalf = s.CreateObject("eyeHalf", face);
  AddRenderer(eyeHalf, MeshGen::Merge({Painted(eye, lid, {0.1f, 0.03f, 0.04f}, {}, {0.09f, 0.06f, 0.04f}),
                                       Painted(eye, lid, {-0.1f, 0.03f, 0.04f}, {}, {0.09f, 0.06f, 0.04f})}));
  eyeHalf->SetActive(false);
  auto* blink = face->AddComponent<game::EyeHandler>();
  blink->eyeFull = eyeFull;
  blink->eyeHalf = eyeHalf;
  auto* idle = root->AddComponent<GuideIdle>();
  idle->body = body;
  idle->arm = arm;
  return root;
}

Object* SoundTemplate(Scene& s, const std::string& name, const std::string& clip, float volume) {
  Object* o = s.CreateTemplate(name);
  auto* a = o->AddComponent<AudioSource>();
  a->clip = Sound(clip);
  a->SetVolume(volume);
  o->AddComponent<SoundGone>();
  return o;
}

Object* HintPanel(Scene& s, Object* parent, const std::string& name, const Place& p, const std::string& text) {
  Image* panel = MakePanel(s, parent, name, p, {0.10f, 0.13f, 0.18f, 0.92f});
  panel->raycastTarget = false;
  Text* t = MakeText(s, panel->gameObject, "text", {}, text, 24, TextAnchor::MiddleCenter, palette::kAccent);
  t->bold = true;
  t->raycastTarget = false;
  Stretch(t->gameObject, 8);
  panel->gameObject->AddComponent<Pulse>();
  panel->gameObject->SetActive(false);
  return panel->gameObject;
}

}  // namespace

game::TutotorialController* BuildGuide(Scene& s, Object* camera, Object* canvas, float panelWidth, float panelX) {
  // The guide stands to the lower left of the view, turned a little towards the player.
  Object* character = BuildGuideFigure(s, camera);
  character->SetLocalPosition({-2.25f, -1.95f, 4.8f});
  character->SetLocalEulerAngles({0, 160, 0});
  character->SetActive(false);

  Image* panel =
      MakePanel(s, canvas, "panel", {{0.5f, 0}, {panelX, 92}, {panelWidth, 120}}, {0.08f, 0.10f, 0.16f, 0.93f});
  panel->raycastTarget = false;
  Image* nameTag = MakePanel(s, panel->gameObject, "nameTag", {{0, 1}, {70, 2}, {110, 34}}, palette::kAccent);
  nameTag->raycastTarget = false;
  Text* name = MakeText(s, nameTag->gameObject, "name", {}, "Jazz", 22, TextAnchor::MiddleCenter,
                        {0.10f, 0.10f, 0.14f, 1});
  Stretch(name->gameObject);
  name->bold = true;
  Text* text = MakeText(s, panel->gameObject, "conversationText", {}, "", panelWidth < 700 ? 26 : 30,
                        TextAnchor::MiddleLeft);
  Stretch(text->gameObject, 22);
  text->raycastTarget = false;
  panel->gameObject->SetActive(false);

  Image* hand = MakePanel(s, canvas, "handObj", {{0, 0}, {0, 0}, {84, 84}}, Color::White());
  hand->sprite = HandTexture();
  hand->raycastTarget = false;
  hand->gameObject->SetActive(false);

  Object* o = s.CreateObject("TutotorialController");
  auto* tc = o->AddComponent<game::TutotorialController>();
  tc->conversationText = text;
  tc->character = character;
  tc->panel = panel->gameObject;
  tc->handObj = hand->gameObject;
  tc->typeClip = SoundTemplate(s, "typeClip", "typing", 0.5f);
  tc->HeyPref = SoundTemplate(s, "HeyPref", "chirp", 0.8f);
  tc->crashPref = SoundTemplate(s, "crashPref", "crash", 0.9f);
  tc->hornPref = SoundTemplate(s, "hornPref", "horn", 0.8f);
  return tc;
}

// ---- the ghost scene ----

namespace {

// When the hunt's countdown runs out the guide says goodbye. The hunt has begun once the field's
// animator says so (the final talk sets it) or at once when the scene is played again.
class HuntCountdown : public Component {
  LR_COMPONENT(HuntCountdown)
 public:
  Ref<Animator> field;
  void Update() override {
    if (done_) return;
    game::GameManager* gm = game::GameManager::instance.Get();
    game::TutotorialController* tc = game::TutotorialController::instance.Get();
    if (!gm || !tc || gm->stopTimer) return;
    bool begun = (field && field->GetBool("In")) || game::GameData::Level() >= 1;
    // A few frames before the level controller's own time-out, which in a level opens the
    // continue offer: here the hunt simply ends.
    if (!begun || gm->currentTime > 0.05 || Time::Now() < 1) return;
    done_ = true;
    gm->stopTimer = true;
    tc->CallBackFinsh();
  }

 private:
  bool done_ = false;
};

// The field brightens a little as the hunt begins ("In" on the field's animator).
class FieldLights : public Component {
  LR_COMPONENT(FieldLights)
 public:
  Ref<Light> moon;
  void Update() override {
    Animator* a = GetComponent<Animator>();
    float goal = a && a->GetBool("In") ? 0.75f : 0.5f;
    if (Light* l = moon.Get()) l->intensity += (goal - l->intensity) * std::min(1.0f, static_cast<float>(Time::Delta()) * 2);
  }
};

Text* Counter(Scene& s, Object* parent, const std::string& name, const std::string& label, Vec2 at, Color labelColor) {
  Image* back = MakePanel(s, parent, name + "Panel", {{0, 1}, at, {180, 54}});
  back->raycastTarget = false;
  if (!label.empty()) {
    Text* l = MakeText(s, back->gameObject, "label", {{0, 0.5f}, {36, 0}, {62, 50}}, label, 24,
                       TextAnchor::MiddleCenter, labelColor);
    l->bold = true;
  } else {
    Image* gem = MakePanel(s, back->gameObject, "icon", {{0, 0.5f}, {34, 0}, {22, 22}}, labelColor);
    gem->raycastTarget = false;
    gem->gameObject->SetLocalEulerAngles({0, 0, 45});
  }
  Text* t = MakeText(s, back->gameObject, name, {{1, 0.5f}, {-60, 0}, {110, 50}}, "0", 30, TextAnchor::MiddleRight);
  t->bold = true;
  return t;
}

void BuildStation(Scene& s, Object* root) {
  auto box = MeshGen::Box();
  Color stone{0.42f, 0.42f, 0.46f, 1}, wood{0.45f, 0.30f, 0.20f, 1}, roof{0.50f, 0.16f, 0.14f, 1};
  Color wall{0.80f, 0.72f, 0.58f, 1}, rail{0.55f, 0.55f, 0.6f, 1}, sleeper{0.30f, 0.22f, 0.16f, 1};
  std::vector<Part> parts = {
      Painted(box, stone, {-13, 0.45f, 22}, {}, {6, 0.9f, 40}),          // platform
      Painted(box, wall, {-14.5f, 2.4f, 24}, {}, {3.5f, 3.2f, 10}),      // station house
      Painted(box, roof, {-14.3f, 4.3f, 24}, {0, 0, 12}, {4.6f, 0.35f, 11.5f}),
      Painted(box, wood, {-12.7f, 1.8f, 22}, {}, {0.1f, 1.6f, 1.2f}),    // door
  };
  for (int i = 0; i < 4; ++i)
    parts.push_back(Painted(box, {0.25f, 0.22f, 0.18f, 1}, {-12.7f, 2.6f, 19.0f + 3.3f * i}, {}, {0.1f, 1, 1.2f}));
  // The rails behind the platform, running off into the night.
  for (float x : {-17.3f, -18.7f}) parts.push_back(Painted(box, rail, {x, 0.12f, 40}, {}, {0.12f, 0.12f, 120}));
  for (int i = 0; i < 60; ++i) parts.push_back(Painted(box, sleeper, {-18, 0.05f, -18 + 2.0f * i}, {}, {2.6f, 0.1f, 0.35f}));
  AddRenderer(s.CreateObject("station", root), MeshGen::Merge(parts));
  // Lit windows and platform lamps.
  std::vector<Part> glow;
  for (int i = 0; i < 4; ++i)
    glow.push_back(Painted(box, {1.0f, 0.85f, 0.5f, 1}, {-12.7f, 2.6f, 19.0f + 3.3f * i}, {}, {0.12f, 0.9f, 1.0f}));
  for (int i = 0; i < 4; ++i) {
    float z = 8 + 10.0f * i;
    glow.push_back(Painted(MeshGen::Sphere(0.5f, 8, 10), {1.0f, 0.9f, 0.6f, 1}, {-10.6f, 3.4f, z}, {}, {0.45f, 0.45f, 0.45f}));
  }
  MeshRenderer* g = AddRenderer(s.CreateObject("lamps", root), MeshGen::Merge(glow));
  g->material.emission = {1.0f, 0.85f, 0.5f, 1};
  std::vector<Part> posts;
  for (int i = 0; i < 4; ++i)
    posts.push_back(Painted(box, {0.12f, 0.12f, 0.14f, 1}, {-10.6f, 1.9f, 8 + 10.0f * i}, {}, {0.12f, 3.0f, 0.12f}));
  AddRenderer(s.CreateObject("posts", root), MeshGen::Merge(posts));
  // A few dark trees around the field.
  auto cone = MeshGen::Cone(0.5f, 1, 8);
  std::vector<Part> trees;
  const Vec3 spots[] = {{12, 0, 14}, {15, 0, 26}, {9, 0, 38}, {18, 0, 44}, {-4, 0, 50}, {4, 0, 56}, {22, 0, 18}, {-24, 0, 46}};
  for (const Vec3& p : spots) {
    trees.push_back(Painted(cone, {0.10f, 0.22f, 0.16f, 1}, p + Vec3{0, 2.6f, 0}, {}, {3.0f, 4.6f, 3.0f}));
    trees.push_back(Painted(box, {0.22f, 0.15f, 0.10f, 1}, p + Vec3{0, 0.4f, 0}, {}, {0.35f, 0.8f, 0.35f}));
  }
  AddRenderer(s.CreateObject("trees", root), MeshGen::Merge(trees));
}

void BuildTutorialGhost(Scene& s) {
  RenderSettings::Reset();
  RenderSettingsData& rs = RenderSettings::Get();
  rs.skyTop = {0.02f, 0.03f, 0.09f, 1};
  rs.skyHorizon = {0.12f, 0.14f, 0.28f, 1};
  rs.skyGround = {0.05f, 0.06f, 0.08f, 1};
  rs.sunDisc = false;
  rs.fogColor = {0.08f, 0.10f, 0.18f, 1};
  rs.fogDensity = 0.012f;
  rs.ambientSky = {0.30f, 0.34f, 0.52f, 1};
  rs.ambientGround = {0.12f, 0.12f, 0.16f, 1};
  Object* moonObj = s.CreateObject("Moon");
  moonObj->SetEulerAngles({38, 150, 0});
  auto* moon = moonObj->AddComponent<Light>();
  moon->color = {0.70f, 0.78f, 1.0f, 1};
  moon->intensity = 0.5f;

  // The field: the ground takes the ghosts' downward probes.
  Object* field = s.CreateObject("Field");
  Object* ground = s.CreateObject("Ground", field);
  AddRenderer(ground, MeshGen::Plane(160, 160, 8), {0.16f, 0.26f, 0.18f, 1});
  auto* floor = ground->AddComponent<BoxCollider>();
  floor->center = {0, -0.5f, 0};
  floor->size = {160, 1, 160};
  BuildStation(s, field);
  auto* fieldAnim = field->AddComponent<Animator>();
  field->AddComponent<FieldLights>()->moon = moon;

  Object* camObj = s.CreateObject("MainCamera");
  camObj->tag = "MainCamera";
  camObj->SetPosition({0, 3.4f, -5});
  camObj->SetEulerAngles({11, 0, 0});
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 58;
  cam->nearClip = 0.2f;
  cam->farClip = 400;
  camObj->AddComponent<AudioListener>();

  Object* canvasObj = MakeCanvas(s, "Canvas");
  Canvas* canvas = canvasObj->GetComponent<Canvas>();
  Object* topBar = s.CreateObject("TopBar", canvasObj);
  Stretch(topBar);
  Text* dollars = Counter(s, topBar, "inDollarTxt", "$", {110, -40}, palette::kGood);
  Text* gems = Counter(s, topBar, "inGesTxt", "", {300, -40}, {0.45f, 0.85f, 0.95f, 1});
  Image* timerBack = MakePanel(s, topBar, "timerPanel", {{0.5f, 1}, {0, -44}, {190, 66}});
  timerBack->raycastTarget = false;
  Text* timer = MakeText(s, timerBack->gameObject, "timerText", {}, "", 40);
  Stretch(timer->gameObject);
  timer->bold = true;
  Text* title = MakeText(s, topBar, "huntTitle", {{1, 1}, {-170, -40}, {300, 40}}, "GHOST HUNT", 26,
                         TextAnchor::MiddleCenter, {0.70f, 1.0f, 0.86f, 1});
  title->bold = true;

  GhostKit kit = BuildGhostKit(s);
  // The spawner stands at the near edge of the field; ghosts come up anywhere on it and drift
  // towards the spawner, and so towards the player.
  Object* holder = s.CreateObject("Ghosts");
  SpawnTuning tuning;
  tuning.period = 2.5f;
  tuning.min = {-9, 0, 9};
  tuning.max = {9, 0, 28};
  tuning.smellDistance = 50;
  tuning.exciteDistance = 6;
  game::CreateZombieAround* spawner = AddSpawner(s, holder, kit, tuning);
  // What a ghost of the later hunts hurts when it reaches the spawner.
  Object* dummy = s.CreateObject("DummyCol", spawner->gameObject);
  auto* dummyBox = dummy->AddComponent<BoxCollider>();
  dummyBox->size = {3, 3, 1.5f};
  dummyBox->center = {0, 1.5f, 0};

  Object* first = PlaceGhost(s, kit, {2.2f, 0, 9}, holder);
  auto* firstGhost = first->GetComponent<game::zombie>();
  firstGhost->smellDistance = tuning.smellDistance;
  firstGhost->exciteDistance = tuning.exciteDistance;
  first->SetActive(false);

  Object* ctl = s.CreateObject("GameManager");
  auto* gm = ctl->AddComponent<game::GameManager>();
  gm->inDollarTxt = dollars;
  gm->inGesTxt = gems;
  gm->timerText = timer;
  gm->levelObj.assign(21, game::LevelObj{});
  for (auto& e : gm->levelObj) e.levelObj = field;

  AddCoinFlights(s, canvas, topBar, {22, -40});

  game::TutotorialController* tc = BuildGuide(s, camObj, canvasObj);
  tc->skeletonObj = first;
  tc->currentAnim = fieldAnim;
  firstGhost->_tc = tc;
  tc->handObj->AddComponent<PointAt>()->target = first;

  s.CreateObject("HuntCountdown")->AddComponent<HuntCountdown>()->field = fieldAnim;

  Object* audio = s.CreateObject("Audio");
  auto* music = audio->AddComponent<AudioSource>();
  music->clip = Sound("music");
  music->loop = true;
  music->SetVolume(0.25f);
  if (game::GameData::GetMode() == 0 && Prefs::GetString("Music") == "Off") music->SetEnabled(false);
}

}  // namespace

void RegisterTutorialGhost() { Engine::RegisterScene("TutorialGhost", BuildTutorialGhost); }

// ---- the level scene ----

namespace {

// Where level 1's lessons meet the line. The guide's help messages come at distances along the
// line measured from its end (the station lies near the end): ready for each turn and the turn
// itself, slowing for the station, the brake, "Stop Now", and a crash if the train runs on to the
// buffer stop. The callbacks come from what the player does: the throttle moved while the guide
// waits for it, the throttle brought down to 0 by the brake, and the train standing after
// "Stop Now".
class LessonPoints : public Component {
  LR_COMPONENT(LessonPoints)
 public:
  struct Point {
    float fromStart = 0;  // metres along the line
    std::string message;
    bool done = false;
  };
  std::vector<Point> points;
  Ref<track::Cart> cart;
  Ref<Slider> throttle;

  void Start() override {
    if (game::GameData::GetMode() != 1 || game::GameData::Level() != 1) {
      SetEnabled(false);
      return;
    }
    game::GameManager* gm = game::GameManager::instance.Get();
    if (!gm || gm->levelObj.size() < 2) return;
    first_ = gm->levelObj[1].track.Get();
    // The line's pieces in order, with where each starts.
    float at = 0;
    // At a junction the line goes on where the lever connects it, not onto its dead end.
    auto junctions = FindObjectsOfType<game::ConnecterHandler>(true);
    auto next = [&](track::TrackPiece* p) {
      for (game::ConnecterHandler* j : junctions)
        if (j->currentTrack.Get() == p && j->NextconnectingTrack) return j->NextconnectingTrack.Get();
      return p->nextTrack.Get();
    };
    for (track::TrackPiece* p = first_; p && starts_.size() < 200; p = next(p)) {
      starts_.push_back({p, at});
      at += p->Length();
    }
    length_ = at;
    // The turns: a warning 90 m before each arc and the turn hint 30 m before it.
    for (auto& [piece, start] : starts_) {
      if (piece->shape != track::TrackShape::Arc || std::abs(piece->arcAngle) < 20) continue;
      bool right = piece->arcAngle > 0;
      if (start < 200) continue;  // the first lessons are still talking
      points.push_back({start - 90, right ? "ReadyForRight" : "ReadyForLeft"});
      points.push_back({start - 30, right ? "Right" : "Left"});
    }
    points.push_back({length_ - 430, "FirstTimeBreak"});
    points.push_back({length_ - 330, "Break"});
    points.push_back({length_ - 190, "StopNow"});
    points.push_back({length_ - 4, "Crash"});
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.fromStart < b.fromStart; });
  }

  void Update() override {
    game::TutotorialController* tc = game::TutotorialController::instance.Get();
    if (!tc) return;
    Slider* s = throttle.Get();
    float value = s ? s->Value() : 0;
    if (tc->isWaitingforCallBackAccel && value > 0) tc->CallbackMode1StartCFinish();
    if (tc->isWaitingForBreak && value == 0 && sawThrottle_) tc->CallbackMode1C2Finish();
    if (value > 0) sawThrottle_ = true;

    // The throttle hint of lesson 3 (shown when the guide is not waiting for it) goes within 4 s.
    bool hintUp = tc->accelHelpAnim && tc->accelHelpAnim->ActiveSelf() && !tc->isWaitingforCallBackAccel;
    if (hintUp && !hintWasUp_) tc->Invoke("DisableWithin4Sec", 3.5f);
    hintWasUp_ = hintUp;

    track::Cart* c = cart.Get();
    float speed = c ? std::abs(c->Speed()) : 0;
    if (tc->isWaitingForStop) {
      waitingFor_ += static_cast<float>(Time::Delta());
      standing_ = speed < 0.05f ? standing_ + static_cast<float>(Time::Delta()) : 0;
      // Lesson 5 sets the flag again as it ends (after "Stop Now" is typed and 2 s have gone);
      // the standing train ends the lesson only after that, or lesson 6 would start twice.
      if (waitingFor_ > 2.6f && standing_ > 0.5f) {
        waitingFor_ = 0;
        tc->CallbackWaitForStopFinish();
      }
    } else {
      waitingFor_ = 0;
    }

    float d = Along();
    for (Point& p : points) {
      if (p.done || d < p.fromStart) continue;
      p.done = true;
      tc->HelpFor(p.message);
    }
  }

  // Metres the train has come along the line.
  float Along() const {
    track::Cart* c = cart.Get();
    if (!c || !c->CurrentTrack()) return 0;
    for (auto& [piece, start] : starts_)
      if (piece == c->CurrentTrack()) return start + c->DistanceOnTrack();
    return 0;
  }

 private:
  track::TrackPiece* first_ = nullptr;
  std::vector<std::pair<track::TrackPiece*, float>> starts_;
  float length_ = 0;
  bool sawThrottle_ = false;
  bool hintWasUp_ = false;
  float waitingFor_ = 0;
  float standing_ = 0;
};

}  // namespace

void AddGuideToInGame(Scene& s) {
  Object* cam = s.FindByPath("Train/CamRig/TrainCam");
  Object* canvasObj = s.FindByPath("Canvas");
  if (!cam || !canvasObj) return;
  // Between the brake button and the speed readout.
  game::TutotorialController* tc = BuildGuide(s, cam, canvasObj, 600, -55);
  auto* gm = s.FindObjectOfType<game::GameManager>(true);
  if (gm) tc->speedSlider = gm->speedSlider;
  Object* hud = s.FindByPath("Canvas/HUD");
  Object* parent = hud ? hud : canvasObj;
  tc->accelHelpAnim = HintPanel(s, parent, "accelHelpAnim", {{1, 0.5f}, {-250, 120}, {250, 70}}, "Push the throttle up \u2192");
  tc->breakHelpAnim = HintPanel(s, parent, "breakHelpAnim", {{0, 0}, {150, 210}, {250, 70}}, "\u2193 Hold BRAKE");
  tc->rightIndicationAnim = HintPanel(s, parent, "rightIndicationAnim", {{0.5f, 0.5f}, {0, 150}, {320, 80}}, "Right turn ahead \u2192");
  tc->rightIndicationAnim->AddComponent<HideAfter>();
  tc->leftIndicationAnim = HintPanel(s, parent, "leftIndicationAnim", {{0.5f, 0.5f}, {0, 150}, {320, 80}}, "\u2190 Left turn ahead");
  tc->leftIndicationAnim->AddComponent<HideAfter>();

  auto* points = s.CreateObject("LessonPoints")->AddComponent<LessonPoints>();
  if (Object* train = s.FindByPath("Train")) points->cart = train->GetComponent<track::Cart>();
  if (gm) points->throttle = gm->speedSlider;
}

}  // namespace content
