/*
 * Owns the tween records and moves them forward once per frame. Add stores a record; each pass of
 * Tween skips those still in their delay, calls Begin on first use to fix the start value and
 * duration, and lets Apply write the eased value. Cancelling and finishing only set a flag, and
 * flagged records are erased after the loop. Callbacks can therefore add or cancel tweens in the
 * middle of a pass.
 */
#include "packages/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace tween {

using engine::Object;
using engine::Vec3;

namespace {
// Same slack as the engine's waits: summed frame times are not exact.
constexpr double kSlack = 1e-6;

// The result lies above -180 and up to 180: 270 becomes -90, -190 becomes 170 and -180 becomes
// 180.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// Kinds with the same channel replace one another, so a local move ends a world move of the same
// object. Value tweens get -1 and replace nothing.
int Channel(TweenSystem::Kind k) {
  switch (k) {
    case TweenSystem::Kind::Position:
    case TweenSystem::Kind::LocalPosition: return 0;
    case TweenSystem::Kind::Scale: return 1;
    case TweenSystem::Kind::Rotation:
    case TweenSystem::Kind::LocalRotation: return 2;
    case TweenSystem::Kind::Value: return -1;
  }
  return -1;
}

Vec3 Masked(Vec3 current, Vec3 wanted, uint8_t axes) {
  return {axes & 1 ? wanted.x : current.x, axes & 2 ? wanted.y : current.y,
          axes & 4 ? wanted.z : current.z};
}
}  // namespace

TweenSystem* TweenSystem::Find() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  TweenSystem* s = engine::Engine::Current().GetSystem<TweenSystem>();
  // The flag is static, so the message appears once per process, even if the engine is replaced.
  static bool logged = false;
  if (!s && !logged) {
    logged = true;
    engine::Log("TWEEN: no tween system installed; tweens do nothing");
  }
  return s;
}

TweenSystem::Record* TweenSystem::Add(Kind kind, Object* target) {
  auto r = std::make_unique<Record>();
  r->id = nextId_++;
  r->kind = kind;
  r->target = target;
  // Remembers that there was a target, which later tells a destroyed object from a tween that
  // never had one.
  r->hasTarget = target != nullptr;
  const engine::TimeState& ts = engine::Time::State();
  r->createdAt = ts.time;
  // The record lives on the heap, so this pointer survives growth of records_ and stays valid
  // until the pass that erases the record.
  Record* raw = r.get();
  byId_[raw->id] = raw;
  records_.push_back(std::move(r));
  return raw;
}

TweenSystem::Record* TweenSystem::Get(uint64_t id) {
  auto it = byId_.find(id);
  // A cancelled record counts as missing even before it is erased.
  return it == byId_.end() || it->second->cancelled ? nullptr : it->second;
}

void TweenSystem::Cancel(uint64_t id) {
  if (Record* r = Get(id)) r->cancelled = true;
}

void TweenSystem::CancelAll(const Object* o) {
  if (!o) return;
  for (auto& r : records_)
    if (r->hasTarget && r->target.Get() == o) r->cancelled = true;
}

bool TweenSystem::IsTweening(const Object* o) const {
  if (!o) return false;
  for (auto& r : records_)
    if (!r->cancelled && r->hasTarget && r->target.Get() == o) return true;
  return false;
}

size_t TweenSystem::Count() const {
  return std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->cancelled; });
}

// Tween has already checked that a target, if there was one, still exists; o can be null only for
// a Value tween, which does not use it.
void TweenSystem::Begin(Record& r) {
  r.started = true;
  Object* o = r.target.Get();
  float distance = 0;
  switch (r.kind) {
    case Kind::Position: r.from = o->Position(); break;
    case Kind::LocalPosition: r.from = o->LocalPosition(); break;
    case Kind::Scale: r.from = o->LocalScale(); break;
    case Kind::Rotation:
    case Kind::LocalRotation: {
      r.from = r.kind == Kind::Rotation ? o->EulerAngles() : o->LocalEulerAngles();
      // Each angle turns the short way round.
      Vec3 d{WrapDegrees(r.to.x - r.from.x), WrapDegrees(r.to.y - r.from.y),
             WrapDegrees(r.to.z - r.from.z)};
      // The target is rewritten relative to the start, so plain interpolation takes the short way:
      // from 350 to 10 the difference wraps to 20 and the target becomes 370.
      r.to = r.from + d;
      break;
    }
    case Kind::Value: distance = std::fabs(r.toValue - r.fromValue); break;
  }
  if (r.kind != Kind::Value) {
    Vec3 d = r.to - r.from;
    distance = Vec3{r.axes & 1 ? d.x : 0, r.axes & 2 ? d.y : 0, r.axes & 4 ? d.z : 0}.Length();
  }
  // A distance of 10 at speed 4 gives 2.5 seconds; a distance of 0 gives 0, and the tween ends in
  // this same pass.
  if (r.speed > 0) r.duration = distance / r.speed;
  // The newer animation of the same property wins.
  int channel = Channel(r.kind);
  // Only started tweens are cancelled. One still in its delay survives and takes over when it
  // begins.
  if (channel >= 0)
    for (auto& other : records_)
      if (other.get() != &r && !other->cancelled && other->started && other->hasTarget &&
          other->target.Get() == o && Channel(other->kind) == channel)
        other->cancelled = true;
}

void TweenSystem::Apply(Record& r, float e) {
  // At the end the stored target is used directly, since interpolating with 1 could miss it by a
  // rounding error.
  bool end = e == 1.0f;
  if (r.kind == Kind::Value) {
    float v = end ? r.toValue : r.fromValue + (r.toValue - r.fromValue) * e;
    if (r.onUpdate) r.onUpdate(v);
    return;
  }
  Object* o = r.target.Get();
  Vec3 v = end ? r.to : r.from + (r.to - r.from) * e;
  switch (r.kind) {
    // Components outside the mask are read afresh on each update, so other code may change them
    // meanwhile. Rotations are written whole, without the mask.
    case Kind::Position: o->SetPosition(Masked(o->Position(), v, r.axes)); break;
    case Kind::LocalPosition: o->SetLocalPosition(Masked(o->LocalPosition(), v, r.axes)); break;
    case Kind::Scale: o->SetLocalScale(Masked(o->LocalScale(), v, r.axes)); break;
    case Kind::Rotation: o->SetEulerAngles(v); break;
    case Kind::LocalRotation: o->SetLocalEulerAngles(v); break;
    case Kind::Value: break;
  }
}

void TweenSystem::Tween(double) {
  const engine::TimeState& ts = engine::Time::State();
  // Completion calls may start tweens; those wait for the next frame.
  size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    // Callbacks may make records_ reallocate, so the loop uses an index and a pointer to the
    // record itself, not an iterator.
    Record* r = records_[i].get();
    if (r->cancelled) continue;
    if (r->hasTarget && !r->target) {
      r->cancelled = true;  // its object is gone: end without a word
      continue;
    }
    double now = r->unscaled ? ts.unscaledTime : ts.time;
    // Created at 10 with delay 0.5 and duration 2, a tween has elapsed 1 at time 11.5, which is
    // half way, and ends at 12.5.
    double elapsed = now - r->createdAt - r->delay;
    if (elapsed < -kSlack) continue;
    if (!r->started) Begin(*r);
    // Must follow Begin, which may set the duration. A zero duration is always done here, so the
    // division below never sees it.
    bool done = elapsed >= r->duration - kSlack;
    float t = done ? 1.0f : static_cast<float>(std::clamp(elapsed / r->duration, 0.0, 1.0));
    Apply(*r, done ? 1.0f : Evaluate(r->ease, t));
    // onUpdate may have cancelled the tween, in which case no completion calls are made.
    if (!done || r->cancelled) continue;
    // Flagged before the calls, so the tween already counts as ended inside them.
    r->cancelled = true;
    if (!r->completeMethod.empty()) {
      if (Object* target = r->completeTarget.Get()) target->SendMessage(r->completeMethod, false);
    }
    if (r->onComplete) {
      auto fn = std::move(r->onComplete);
      fn();
    }
  }
  // Erasing waits until the loop is over so that indices stay valid, and the id entry goes
  // together with its record.
  std::erase_if(records_, [this](const std::unique_ptr<Record>& r) {
    if (!r->cancelled) return false;
    byId_.erase(r->id);
    return true;
  });
}

void TweenSystem::SceneUnloading() {
  // A value tween without an owner has nothing that tells it the scene is going; its callback
  // most likely points into that scene.
  for (auto& r : records_)
    if (!r->hasTarget) r->cancelled = true;
}

}  // namespace tween
