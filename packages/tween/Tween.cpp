/*
 * Turns calls on the small tween handle into changes on records owned by TweenSystem. A factory
 * adds a record, fills it in and returns a handle that holds only the id. Setters and queries look
 * the record up again by that id, so a handle whose tween has ended or been cancelled is harmless:
 * setters change nothing and still return the handle for chaining.
 */
#include "packages/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "packages/tween/TweenSystem.h"

namespace tween {

using engine::Object;
using Kind = TweenSystem::Kind;

namespace {
// Callers fill either seconds or speed and pass 0 for the other. A positive speed makes
// TweenSystem::Begin replace the duration, so 10 units at speed 5 take 2 seconds. If both end up
// 0, the target is reached on the first update after the delay.
Tween Make(Kind kind, Object* o, Vec3 target, float seconds, float speed) {
  if (!o) {
    engine::Log("TWEEN: no object to animate");
    return {};
  }
  TweenSystem* s = TweenSystem::Find();
  if (!s) return {};
  TweenSystem::Record* r = s->Add(kind, o);
  r->to = target;
  r->duration = std::max(0.0f, seconds);
  r->speed = std::max(0.0f, speed);
  return Tween(r->id);
}

TweenSystem::Record* Lookup(uint64_t id) {
  // Ids start at 1, so 0 marks the empty handle that a failed factory returns.
  if (id == 0) return nullptr;
  TweenSystem* s = TweenSystem::Find();
  return s ? s->Get(id) : nullptr;
}
}  // namespace

Tween Tween::Move(Object* o, Vec3 t, float seconds) { return Make(Kind::Position, o, t, seconds, 0); }
Tween Tween::Move(Object* o, Vec3 t, Speed v) { return Make(Kind::Position, o, t, 0, v.unitsPerSecond); }
Tween Tween::MoveLocal(Object* o, Vec3 t, float seconds) { return Make(Kind::LocalPosition, o, t, seconds, 0); }
Tween Tween::MoveLocal(Object* o, Vec3 t, Speed v) { return Make(Kind::LocalPosition, o, t, 0, v.unitsPerSecond); }
Tween Tween::Scale(Object* o, Vec3 t, float seconds) { return Make(Kind::Scale, o, t, seconds, 0); }
Tween Tween::Scale(Object* o, Vec3 t, Speed v) { return Make(Kind::Scale, o, t, 0, v.unitsPerSecond); }
Tween Tween::Rotate(Object* o, Vec3 t, float seconds) { return Make(Kind::Rotation, o, t, seconds, 0); }
Tween Tween::Rotate(Object* o, Vec3 t, Speed v) { return Make(Kind::Rotation, o, t, 0, v.unitsPerSecond); }
Tween Tween::RotateLocal(Object* o, Vec3 t, float seconds) { return Make(Kind::LocalRotation, o, t, seconds, 0); }
Tween Tween::RotateLocal(Object* o, Vec3 t, Speed v) { return Make(Kind::LocalRotation, o, t, 0, v.unitsPerSecond); }

// A null owner is accepted here, unlike in Make: the tween is then tied to no object and is
// cancelled when the scene unloads.
Tween Tween::Value(Object* owner, float from, float to, float seconds, std::function<void(float)> onUpdate) {
  TweenSystem* s = TweenSystem::Find();
  if (!s) return {};
  TweenSystem::Record* r = s->Add(Kind::Value, owner);
  r->fromValue = from;
  r->toValue = to;
  r->duration = std::max(0.0f, seconds);
  r->onUpdate = std::move(onUpdate);
  return Tween(r->id);
}

Tween& Tween::Delay(float seconds) {
  // The delay counts from the tween's creation, not from this call.
  if (auto* r = Lookup(id_)) r->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::Ease(tween::Ease e) {
  if (auto* r = Lookup(id_)) r->ease = e;
  return *this;
}

Tween& Tween::Ease(std::string_view name) {
  tween::Ease e;
  // On failure e is still unset, so it must not be used; the record keeps the curve it had.
  if (!EaseFromName(name, &e)) {
    engine::Log("TWEEN: [" + std::string(name) + "] unknown easing, keeping linear");
    return *this;
  }
  return Ease(e);
}

Tween& Tween::OnComplete(Object* target, std::string method) {
  // The message and the function are stored separately, so a tween may have both; the message is
  // sent first.
  if (auto* r = Lookup(id_)) {
    r->completeTarget = target;
    r->completeMethod = std::move(method);
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* r = Lookup(id_)) r->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::UseUnscaledTime(bool unscaled) {
  if (auto* r = Lookup(id_)) {
    // The start time is read from the clock the tween runs on.
    if (unscaled != r->unscaled) {
      const engine::TimeState& ts = engine::Time::State();
      // The two clocks can be far apart: with scaled time 10 and unscaled time 50, keeping the old
      // stamp would make the tween 40 seconds old at once. Switching clocks therefore restarts the
      // count from now.
      r->createdAt = unscaled ? ts.unscaledTime : ts.time;
    }
    r->unscaled = unscaled;
  }
  return *this;
}

Tween& Tween::Axes(uint8_t mask) {
  if (auto* r = Lookup(id_)) r->axes = mask & XYZ;
  return *this;
}

// Also true while the tween is still waiting out its delay.
bool Tween::IsRunning() const { return Lookup(id_) != nullptr; }

void Tween::Cancel() const { Cancel(id_); }

void Tween::Cancel(uint64_t id) {
  // Only marks the record, which TweenSystem removes at the end of its next pass; no completion
  // calls follow.
  if (auto* r = Lookup(id)) r->cancelled = true;
}

void Tween::CancelAll(const Object* o) {
  if (TweenSystem* s = TweenSystem::Find()) s->CancelAll(o);
}

bool Tween::IsTweening(const Object* o) {
  TweenSystem* s = TweenSystem::Find();
  return s && s->IsTweening(o);
}

}  // namespace tween
