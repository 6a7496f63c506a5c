#include "game/level/Autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldTap.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/level/AttachCarriage.h"
#include "game/level/ConnecterHandler.h"
#include "game/level/DestinationHandler.h"
#include "game/level/DriveKeys.h"
#include "game/level/GameManager.h"
#include "game/level/SpeedControl.h"
#include "game/level/SpeedLimitZoneArea.h"
#include "game/level/TurnerHandler.h"
#include "game/state/GameData.h"
#include "game/tutorial/TutotorialController.h"
#include "game/world/RailWayGate.h"
#include "game/world/RailWayGateTrain.h"
#include "game/world/zombie.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"

namespace game {

using engine::Vec3;

namespace {

Autopilot::Mode gStartMode = Autopilot::Mode::Off;

// The train's trigger volume reaches this far ahead of and behind the locomotive's cart: what
// it meets along the line, it meets that much earlier (or leaves that much later).
constexpr float kReachAhead = 4.7f;
constexpr float kReachBehind = 4.3f;
// Where a careful driver stands before a closed crossing: the cart this far short of it.
constexpr float kCrossingStandOff = 14;
// Short of the buffer stop at the very end of a line.
constexpr float kEndStandOff = 8;
// A locomotive whose stored top speed is unknown shows 0 km/h; the first locomotive's pace.
constexpr int kDefaultKmhPerStep = 7;
// How long the horn is held for a horn task: the task pays for more than 0.8 s.
constexpr double kHornHold = 1.2;
// A guide lesson that never shows its hint does not keep the train standing for ever.
constexpr double kLessonPatience = 40;
constexpr double kSectionPatience = 120;

bool Up(const engine::Ref<engine::Object>& o) { return o && o->ActiveInHierarchy(); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The whole number written just before "km/h" in a message ("Keep under 60 km/h ..."), or -1.
int KmhIn(const std::string& lower) {
  size_t at = lower.find("km/h");
  if (at == std::string::npos) return -1;
  size_t end = at;
  while (end > 0 && lower[end - 1] == ' ') --end;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(lower[begin - 1]))) --begin;
  if (begin == end || end - begin > 4) return -1;
  return std::atoi(lower.substr(begin, end - begin).c_str());
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  out = std::atoi(s.c_str());
  return true;
}

track::Cart* PlayerCart() {
  if (SpeedControl* sc = SpeedControl::instance.Get())
    if (track::Cart* c = sc->cart.Get()) return c;
  GameManager* gm = GameManager::instance.Get();
  return gm && gm->trainAsQ ? gm->trainAsQ->GetComponent<track::Cart>() : nullptr;
}

}  // namespace

void Autopilot::SetStartMode(Mode m) { gStartMode = m; }
Autopilot::Mode Autopilot::StartMode() { return gStartMode; }

bool Autopilot::ParseMode(const std::string& text, Mode& out) {
  if (text.empty() || text == "on" || text == "drive") out = Mode::Drive;
  else if (text == "no-junction") out = Mode::NoJunction;
  else if (text == "no-ghosts") out = Mode::NoGhosts;
  else if (text == "off") out = Mode::Off;
  else return false;
  return true;
}

const char* Autopilot::ModeName(Mode m) {
  switch (m) {
    case Mode::Off: return "off";
    case Mode::Drive: return "drive";
    case Mode::NoJunction: return "no-junction";
    case Mode::NoGhosts: return "no-ghosts";
  }
  return "off";
}

void Autopilot::Awake() {
  onMode_ = gStartMode == Mode::Off ? Mode::Drive : gStartMode;
  if (gStartMode != Mode::Off) SwitchTo(gStartMode);
}

void Autopilot::SwitchTo(Mode m) {
  if (m == mode_) return;
  if (m == Mode::Off) {
    ReleaseAll();
    mode_ = m;
    engine::Log("AUTOPILOT: off");
    return;
  }
  mode_ = m;
  onMode_ = m;
  engine::Log(fmt::format("AUTOPILOT: on ({}), level {}", ModeName(m), GameData::Level()));
}

void Autopilot::OnDisable() { ReleaseAll(); }

// ---- what the line ahead holds ----

void Autopilot::Survey() {
  surveyed_ = true;
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  int level = gm->PlayedLevel();
  level_ = level;
  if (level < 0 || level >= static_cast<int>(gm->levelObj.size())) return;
  track::TrackPiece* first = gm->levelObj[level].track.Get();
  auto junctions = engine::FindObjectsOfType<ConnecterHandler>();
  // The line as the driver means to take it: at a junction, the branch the lever connects.
  float at = 0;
  for (track::TrackPiece* p = first; p && route_.size() < 1000;) {
    route_.push_back({p, at});
    at += p->Length();
    track::TrackPiece* next = p->nextTrack.Get();
    for (ConnecterHandler* j : junctions)
      if (j->currentTrack.Get() == p && j->NextconnectingTrack) next = j->NextconnectingTrack.Get();
    if (next == first) break;
    p = next;
  }
  routeLength_ = at;
  for (const RoutePiece& r : route_) {
    float len = r.piece->Length();
    for (float s = 0; s < len; s += 2) samples_.push_back({r.piece->PositionAt(s), r.start + s});
    samples_.push_back({r.piece->PositionAt(len), r.start + len});
  }
  auto zoneLength = [](engine::Object* o) {
    auto* box = o->GetComponent<engine::BoxCollider>();
    return box ? box->size.Get().z : 0.0f;
  };
  float lateral = 0;
  for (SpeedLimitZoneArea* s : engine::FindObjectsOfType<SpeedLimitZoneArea>()) {
    float d = RouteDistanceOf(s->gameObject->Position(), &lateral);
    if (lateral < 8) signs_.push_back({d, s->gameObject, s->speedLimit});
  }
  std::sort(signs_.begin(), signs_.end(), [](const Sign& a, const Sign& b) { return a.at < b.at; });
  for (ConnecterHandler* j : junctions) {
    float d = RouteDistanceOf(j->gameObject->Position(), &lateral);
    if (lateral > 8) continue;
    // The board by the zone shows which way to push the lever.
    int side = j->direction;
    if (engine::Object* arrow = j->gameObject->Find("arrow"))
      if (auto* t = arrow->GetComponent<engine::TextMesh>()) {
        if (Contains(t->text, "\u2192")) side = 1;
        else if (Contains(t->text, "\u2190")) side = -1;
      }
    junctions_.push_back({d, d + zoneLength(j->gameObject), side});
  }
  for (RailWayGate* g : engine::FindObjectsOfType<RailWayGate>()) {
    float d = RouteDistanceOf(g->gameObject->Position(), &lateral);
    if (lateral < 8) crossings_.push_back({d, g, nullptr});
  }
  for (RailWayGateTrain* g : engine::FindObjectsOfType<RailWayGateTrain>()) {
    float d = RouteDistanceOf(g->gameObject->Position(), &lateral);
    if (lateral < 8) crossings_.push_back({d, nullptr, g});
  }
  for (DestinationHandler* h : engine::FindObjectsOfType<DestinationHandler>()) {
    float d = RouteDistanceOf(h->gameObject->Position(), &lateral);
    if (lateral > 8 || (destFrom_ >= 0 && d > destFrom_)) continue;
    destFrom_ = d;
    destTo_ = d + std::max(zoneLength(h->gameObject), 1.0f);
  }
  if (GameData::GetMode() == 1 && GameData::Level() == 1)
    if (TutotorialController* tc = TutotorialController::instance.Get(); tc && tc->isInTutorailMode) {
      // From the start it follows every lesson; switched on later, it joins where the guide is.
      bool fromStart = engine::Time::Now() < 1;
      lesson_ = fromStart || tc->isWaitingforCallBackAccel ? Lesson::WaitFirstHint
                : tc->isWaitingForBreak                    ? Lesson::WaitBrakeHint
                                                           : Lesson::Driving;
      lessonSince_ = engine::Time::Now();
    }
  if (DriveKeys* keys = gameObject->GetComponent<DriveKeys>()) {
    throttle_ = keys->throttle;
    brakeButton_ = keys->brake;
    hornButton_ = keys->horn;
    carriagePanel_ = keys->carriagePanel;
    pausePage_ = keys->pausePage;
  }
  if (!throttle_) throttle_ = gm->speedSlider;
  if (TurnerHandler* turner = engine::FindObjectOfType<TurnerHandler>()) lever_ = turner->turnnerSlider;
}

float Autopilot::RouteDistanceOf(Vec3 p, float* lateral) const {
  float best = 1e18f, at = 0;
  for (const auto& [q, d] : samples_) {
    float dx = q.x - p.x, dz = q.z - p.z;
    float dd = dx * dx + dz * dz;
    if (dd < best) {
      best = dd;
      at = d;
    }
  }
  if (lateral) *lateral = std::sqrt(best);
  return at;
}

float Autopilot::Along() const {
  track::Cart* c = PlayerCart();
  if (!c || !c->CurrentTrack()) return lastAlong_;
  for (const RoutePiece& r : route_)
    if (r.piece == c->CurrentTrack()) return r.start + c->DistanceOnTrack();
  return lastAlong_;
}

// ---- the controls, as a player works them ----

void Autopilot::SetThrottle(int v) {
  engine::Slider* s = throttle_.Get();
  if (!s || !s->IsActiveAndEnabled() || !s->IsInteractable()) return;
  float f = std::clamp(static_cast<float>(v), s->MinValue(), s->MaxValue());
  // A hand leaves the throttle alone when it already stands at the step it wants; fractions
  // below a step are the game's own (a junction nudges it to apply the new line's speed).
  if (std::fabs(s->Value() - f) >= 0.5f) s->SetValue(f);
}

void Autopilot::HoldBrake(bool on) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || on == braking_) return;
  if (on && !Up(brakeButton_)) return;
  braking_ = on;
  if (on) gm->StopButtonEnter();
  else gm->StopButtonExit();
}

void Autopilot::HoldHorn(bool on) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || on == horning_) return;
  if (on && !Up(hornButton_)) return;
  horning_ = on;
  hornSince_ = engine::Time::Now();
  if (on) gm->Horn_OnPointerEnter();
  else gm->Horn_OnPointerExit();
}

void Autopilot::HoldLever(int side) {
  engine::Slider* s = lever_.Get();
  if (!s || side == leverSide_) return;
  if (side != 0 && (!s->IsActiveAndEnabled() || !s->IsInteractable())) return;
  leverSide_ = side;
  s->SetValue(static_cast<float>(side));
}

void Autopilot::ReleaseAll() {
  HoldBrake(false);
  HoldHorn(false);
  HoldLever(0);
}

// ---- reading the display ----

int Autopilot::KmhPerStep() const {
  GameManager* gm = GameManager::instance.Get();
  return gm && gm->maxSliderValue > 0 ? gm->maxSliderValue : kDefaultKmhPerStep;
}

int Autopilot::ThrottleFor(int limitKmh) const {
  int steps = static_cast<int>(std::floor((static_cast<float>(limitKmh) - marginKmh) / static_cast<float>(KmhPerStep())));
  return std::max(1, steps);
}

int Autopilot::PostedLimit() const {
  GameManager* gm = GameManager::instance.Get();
  int v = 0;
  if (gm && gm->speedLimitText && ParseInt(gm->speedLimitText->text, v)) return v;
  return gm ? GameManager::SpeedLimitFor(gm->PlayedLevel()) : 60;
}

void Autopilot::ReadMessages() {
  GameManager* gm = GameManager::instance.Get();
  static const std::string kNone;
  // Read in place: the message line is looked at every frame and rarely changes.
  const std::string& text = gm && gm->messageTxt ? gm->messageTxt->text : kNone;
  if (horning_ && engine::Time::Now() - hornSince_ >= kHornHold) HoldHorn(false);
  // A section whose end went unseen does not hold the train back for the rest of the line.
  if (sectionOpen_ && engine::Time::Now() - sectionSince_ > kSectionPatience) sectionOpen_ = false;
  int hud = PostedLimit();
  bool hudChanged = hud != lastHudLimit_;
  lastHudLimit_ = hud;
  if (text == lastMessage_) return;
  lastMessage_ = text;
  if (text.empty()) return;
  std::string lower = Lower(text);
  if (Contains(lower, "250") && (Contains(lower, "gain") || Contains(lower, "lose"))) {
    sectionOpen_ = false;  // the section's result: it is over
    return;
  }
  if (Contains(lower, "you gain") || Contains(lower, "you lose") || text == "Speed Limit Change") return;
  // A section to drive under a limit: the limit sign on the display changes as its message
  // appears, with no sign passed (or the message names the number the display shows).
  int kmh = KmhIn(lower);
  if (hudChanged || (kmh > 0 && kmh == hud)) {
    sectionOpen_ = true;
    sectionLimit_ = hud;
    sectionSince_ = engine::Time::Now();
  }
  if (Contains(lower, "horn") || Contains(lower, "whistle") || Contains(lower, "hoot") || Contains(lower, "toot"))
    HoldHorn(true);
}

// ---- driving ----

void Autopilot::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::F2)) SwitchTo(mode_ == Mode::Off ? onMode_ : Mode::Off);
  if (mode_ == Mode::Off) return;
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  if (!surveyed_) Survey();
  float along = Along();
  if (along == lastAlong_) {
    // Off the planned line (a dead end taken): carry on counting from the speed.
    if (track::Cart* c = PlayerCart(); c && c->CurrentTrack())
      along = lastAlong_ + std::max(0.0f, c->Speed()) * static_cast<float>(engine::Time::Delta());
  }
  lastAlong_ = along;
  ReportEnd();
  if (Up(gm->levelCompletePage)) {
    // Done: the train stands, the throttle stays at 0.
    HoldHorn(false);
    HoldLever(0);
    HoldBrake(throttle_ && throttle_->Value() > 0);
    return;
  }
  if (gm->isPageThere || Up(pausePage_)) {
    ReleaseAll();
    return;
  }
  // From level 2 on the carriage panel comes up first: a moment to look, then close it and go.
  if (Up(carriagePanel_)) {
    if (panelSeenAt_ < 0) panelSeenAt_ = engine::Time::Now();
    if (engine::Time::Now() - panelSeenAt_ > 0.8)
      if (auto* panel = carriagePanel_->GetComponent<AttachCarriage>()) panel->OnCloseCarraigePanel();
    return;
  }
  ReadMessages();
  if (lesson_ != Lesson::None && lesson_ != Lesson::Driving) {
    Tutorial();
  } else {
    Drive();
  }
  if (mode_ != Mode::NoJunction) HandleLever(along);
  if (mode_ != Mode::NoGhosts) TapGhosts();
}

void Autopilot::Tutorial() {
  TutotorialController* tc = TutotorialController::instance.Get();
  engine::Slider* s = throttle_.Get();
  double now = engine::Time::Now();
  if (!tc || !s || now - lessonSince_ > kLessonPatience) {
    if (lesson_ != Lesson::Driving) engine::Log("AUTOPILOT: the guide's lessons did not go on; driving");
    lesson_ = Lesson::Driving;
    return;
  }
  auto next = [&](Lesson l) {
    lesson_ = l;
    lessonSince_ = now;
  };
  switch (lesson_) {
    case Lesson::WaitFirstHint:
      // The guide talks first; the throttle hint says when to push it up.
      if (Up(tc->accelHelpAnim)) {
        SetThrottle(ThrottleFor(PostedLimit()));
        next(Lesson::WaitBrakeHint);
      }
      break;
    case Lesson::WaitBrakeHint:
      if (Up(tc->breakHelpAnim)) {
        HoldBrake(true);
        next(Lesson::Braking);
      }
      break;
    case Lesson::Braking:
      if (s->Value() == 0) {
        HoldBrake(false);
        next(Lesson::WaitSecondHint);
      }
      break;
    case Lesson::WaitSecondHint:
      if (Up(tc->accelHelpAnim)) next(Lesson::Driving);
      break;
    default:
      break;
  }
}

void Autopilot::Drive() {
  GameManager* gm = GameManager::instance.Get();
  engine::Slider* s = throttle_.Get();
  if (!gm || !s) return;
  float d = lastAlong_;
  int limit = PostedLimit();
  if (sectionOpen_) limit = std::min(limit, sectionLimit_);
  int target = ThrottleFor(limit);
  const int cruise = target;
  // Metres per second the train runs for each throttle step (its locomotive's gearing).
  const float perStep = SpeedControl::LocomotivePace(gm->maxSliderValue);

  // A lower limit ahead: be under it before the train reaches its sign.
  for (Sign& sign : signs_) {
    float gap = sign.at - kReachAhead - d;
    // Until the display has taken the sign's limit (the trigger meets it a little past here).
    if (gap <= -2 || gap > sightDistance) continue;
    int shown = sign.fallbackLimit;
    if (engine::Object* o = sign.obj.Get()) {
      // Which face a sign shows changes only with the hierarchy.
      if (sign.faceVersion != engine::Object::HierarchyVersion()) {
        sign.face = o->GetComponentInChildren<engine::TextMesh>();
        sign.faceVersion = engine::Object::HierarchyVersion();
      }
      if (engine::TextMesh* t = sign.face.Get()) ParseInt(t->text, shown);
    }
    int t = ThrottleFor(shown);
    if (t >= target) continue;
    // Judged from the pace the current limit allows, not the train's speed of the moment, so
    // the decision does not undo itself as the train slows.
    float from = static_cast<float>(cruise) * perStep, to = static_cast<float>(t) * perStep;
    float need = (from * from - to * to) / (2 * stopDeceleration) + 20;
    if (gap <= need) target = t;
  }

  // Places to stand: before a closed crossing, in the station, short of the buffer stop.
  auto standAt = [&](float stop) {
    float gap = stop - d;
    if (gap > sightDistance) return;
    float allowed = std::sqrt(2 * stopDeceleration * std::max(0.0f, gap));
    int t = static_cast<int>(std::floor(allowed / perStep));
    t = gap > 1 ? std::max(t, 1) : 0;
    target = std::min(target, t);
  };
  for (const Crossing& c : crossings_) {
    bool closed = false;
    if (RailWayGate* g = c.gate.Get()) {
      // Red lamps lit: the road has the crossing.
      for (auto& lamp : g->lightRed)
        if (Up(lamp)) closed = true;
      if (Up(g->obstacle)) closed = true;
    }
    if (RailWayGateTrain* g = c.gateTrain.Get()) closed = Up(g->obstacle);  // its barriers are down
    if (closed && c.at - kReachAhead > d) standAt(c.at - kCrossingStandOff);
  }
  if (destFrom_ >= 0) standAt((destFrom_ + destTo_) / 2);
  standAt(routeLength_ - kEndStandOff);

  // The guide's last lessons on level 1: slow down, then stop.
  if (TutotorialController* tc = TutotorialController::instance.Get(); tc && tc->isInTutorailMode && tc->conversationText) {
    const std::string& said = tc->conversationText->text;
    // Told to stop, the train stays stopped while the guide has the last word.
    if (tc->isWaitingForStop || said.rfind("Stop Now", 0) == 0) holdAtZero_ = true;
    else if (said == "Slow the train first") target = std::min(target, 4);
  }
  // Once standing in the station, the throttle stays at 0.
  if (destFrom_ >= 0 && d >= destFrom_ - kReachAhead && d <= destTo_ + kReachBehind && target == 0) holdAtZero_ = true;
  if (holdAtZero_) target = 0;

  target = std::clamp(target, 0, static_cast<int>(s->MaxValue()));
  if (target == 0) {
    if (s->Value() > 0) HoldBrake(true);
    else HoldBrake(false);
    return;
  }
  HoldBrake(false);
  SetThrottle(target);
}

void Autopilot::HandleLever(float d) {
  int side = 0;
  for (const Zone& z : junctions_)
    if (d + kReachAhead >= z.from - 2 && d - kReachBehind <= z.to + 2) side = z.side;
  HoldLever(side);
}

std::vector<zombie*> Autopilot::GhostsInSceneOrder() {
  engine::Engine& e = engine::Engine::Current();
  const engine::Scene* scenes[2] = {&e.ActiveScene(), &e.Persistent()};
  struct Keyed {
    // Scene, root's place, then 1 + the sibling index of each object down to the ghost's, then
    // 0 and the component's place on it: an object's own components sort before its children.
    std::vector<size_t> key;
    const engine::Object* root;
    zombie* z;
  };
  std::vector<Keyed> found;
  for (zombie* z : zombie::Awakened()) {
    engine::Object* o = z->gameObject;
    if (!o || o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
    const engine::Scene* s = o->GetScene();
    size_t sceneIndex = s == scenes[0] ? 0 : s == scenes[1] ? 1 : 2;
    if (sceneIndex == 2) continue;
    std::vector<size_t> up;
    const auto& comps = o->Components();
    size_t ci = 0;
    while (ci < comps.size() && comps[ci].get() != z) ++ci;
    up.push_back(ci);
    up.push_back(0);
    const engine::Object* at = o;
    for (; at->Parent(); at = at->Parent()) {
      const auto& sib = at->Parent()->Children();
      size_t i = 0;
      while (i < sib.size() && sib[i].get() != at) ++i;
      up.push_back(i + 1);
    }
    up.push_back(0);  // the root's place, filled in below
    up.push_back(sceneIndex);
    std::reverse(up.begin(), up.end());
    found.push_back({std::move(up), at, z});
  }
  if (found.empty()) return {};
  // Root places: one walk over each scene's roots, whatever the number of ghosts.
  std::unordered_map<const engine::Object*, size_t> rootPlace;
  for (const Keyed& k : found) rootPlace.emplace(k.root, 0);
  for (const engine::Scene* s : scenes) {
    const auto& sceneRoots = s->Roots();
    for (size_t r = 0; r < sceneRoots.size(); ++r)
      if (auto it = rootPlace.find(sceneRoots[r].get()); it != rootPlace.end()) it->second = r;
  }
  for (Keyed& k : found) k.key[1] = rootPlace[k.root];
  std::sort(found.begin(), found.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<zombie*> out;
  out.reserve(found.size());
  for (auto& k : found) out.push_back(k.z);
  return out;
}

void Autopilot::TapGhosts() {
  double now = engine::Time::Now();
  if (now < nextGhostLook_ || now < nextTap_) return;
  nextGhostLook_ = now + 0.1;
  engine::Camera* cam = engine::Camera::Main();
  engine::EventSystem* es = engine::EventSystem::Current();
  engine::WorldTap* world = engine::WorldTap::Current();
  if (!cam || !es || !world) return;
  engine::Engine& eng = engine::Engine::Current();
  float w = static_cast<float>(eng.ScreenWidth()), h = static_cast<float>(eng.ScreenHeight());
  Vec3 eye = cam->gameObject->Position();
  // The ghosts are made by the spawner and come back after a burst rather than being made
  // anew: looking for new ones now and then is enough.
  if (now >= nextGhostSurvey_) {
    nextGhostSurvey_ = now + 1;
    ghosts_.clear();
    for (zombie* z : GhostsInSceneOrder()) ghosts_.emplace_back(z);
  }
  for (auto& ref : ghosts_) {
    zombie* z = ref.Get();
    if (!z || !z->IsActiveAndEnabled() || z->behaviour == "hidden") continue;
    engine::Object* ghost = z->gameObject;
    Vec3 p = ghost->Position();
    if ((p - eye).Length() > 90) continue;
    for (float up : {1.0f, 0.5f, 1.6f}) {
      Vec3 sp = cam->WorldToScreenPoint(p + Vec3{0, up, 0});
      if (sp.z <= 0 || sp.x < 0 || sp.y < 0 || sp.x >= w || sp.y >= h) continue;
      engine::Vec2 at{sp.x, sp.y};
      // Not through a button or panel, and only where the finger would land on the ghost.
      if (es->Raycast(at)) continue;
      engine::Object* hit = world->ObjectAt(at);
      if (!hit || !(hit == ghost || hit->IsChildOf(ghost))) continue;
      es->Tap(at);
      nextTap_ = now + 0.15;
      return;
    }
  }
}

void Autopilot::ReportEnd() {
  GameManager* gm = GameManager::instance.Get();
  if (reported_ || !gm) return;
  double used = engine::Time::Now() - gm->_startTime;
  if (Up(gm->levelCompletePage)) {
    reported_ = true;
    int stars = 0;
    for (auto& st : gm->stars)
      if (Up(st)) ++stars;
    engine::Log(fmt::format("AUTOPILOT: level {} completed: {:.1f} s of {:.0f}, {} / {} points, {} stars",
                            level_, used, GameManager::LevelTimeFor(level_), gm->currentXp,
                            gm->targetXpPoint, stars));
  } else if (Up(gm->levelFailedPage)) {
    reported_ = true;
    engine::Log(fmt::format("AUTOPILOT: level {} failed after {:.1f} s (health {:.0f})", level_, used,
                            gm->currentHealth));
  }
}

}  // namespace game
