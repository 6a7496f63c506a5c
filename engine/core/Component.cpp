/*
 * Keeps a component's enabled and resting flags and passes what follows from them to the current
 * Engine, which also holds its coroutines and delayed calls. Being live takes more than the
 * enabled flag: the component must not be destroyed and its object must be active in the
 * hierarchy. Resting is separate and does not enter that test.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

Component::Component(const Component& o)
    : Entity(o), mirrorsTransform_(o.mirrorsTransform_), enabled_(o.enabled_), hooks_(o.hooks_) {}

Component::~Component() = default;

// Fallback table with no entries: with it, CallByName finds nothing and returns false.
const MethodTable& Component::Methods() const {
  static const MethodTable empty;
  return empty;
}

void Component::Rest() {
  if (resting_) return;
  resting_ = true;
  // An unregistered component changes only its flag; the engine is not told.
  if (registered_ && Engine::HasCurrent()) Engine::Current().LeaveCalls(this);
}

void Component::Wake() {
  if (!resting_) return;
  resting_ = false;
  if (registered_ && Engine::HasCurrent()) Engine::Current().RejoinCalls(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject && gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Object::NoteHierarchyChange();
  // The new flag is already stored here, so it holds even with no engine or owner to notify.
  if (!Engine::HasCurrent() || !gameObject) return;
  Engine& e = Engine::Current();
  if (on) {
    if (gameObject->ActiveInHierarchy()) {
      // During a batch, a component not yet awake is queued; one already awake is activated at
      // once.
      if (e.Batching() && !awake_) e.QueueActivation(this);
      else e.Activate(this);
    }
  } else {
    e.Deactivate(this);
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!IsActiveAndEnabled()) {
    Log(std::string("ROUTINE: [") + TypeName() + "] cannot start a routine on an inactive component");
    return {};
  }
  return Engine::Current().Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle& handle) {
  if (handle) Engine::Current().Routines().Stop(handle.id);
  // Clearing the caller's handle makes a second stop with it do nothing.
  handle = {};
}

void Component::StopAllCoroutines() { Engine::Current().Routines().StopOwnedBy(this); }

void Component::Invoke(const std::string& method, float delaySeconds) {
  // The -1 fills the place where InvokeRepeating passes its interval.
  Engine::Current().AddInvoke(this, method, delaySeconds, -1);
}

void Component::InvokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds) {
  Engine::Current().AddInvoke(this, method, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() { Engine::Current().CancelInvokes(this, nullptr); }

void Component::CancelInvoke(const std::string& method) {
  Engine::Current().CancelInvokes(this, &method);
}

bool Component::IsInvoking(const std::string& method) const {
  return Engine::Current().IsInvoking(this, method);
}

bool Component::CallByName(std::string_view method, const std::any& arg) {
  if (const MethodEntry* m = Methods().Find(method)) {
    m->call(this, arg);
    return true;
  }
  return false;
}

}  // namespace engine
