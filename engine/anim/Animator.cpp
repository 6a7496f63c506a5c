#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

const Animator::Param* Animator::Find(std::string_view name, Kind kind) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second.kind == kind ? &it->second : nullptr;
}

Animator::Param& Animator::Slot(std::string_view name, Kind kind) {
  auto it = params_.find(name);
  if (it == params_.end()) it = params_.emplace(std::string(name), Param{}).first;
  if (it->second.kind != kind) it->second = Param{kind};
  NoteChange();
  return it->second;
}

void Animator::NoteChange() {
  ++version_;
  for (auto& r : readers_)
    if (Component* c = r.Get()) c->Wake();
}

void Animator::WakeOnChange(Component* reader) {
  if (!reader) return;
  std::erase_if(readers_, [](const Ref<Component>& r) { return !r; });
  for (auto& r : readers_)
    if (r == reader) return;
  readers_.emplace_back(reader);
}

void Animator::SetBool(std::string_view name, bool value) { Slot(name, Kind::Bool).b = value; }

bool Animator::GetBool(std::string_view name) const {
  const Param* p = Find(name, Kind::Bool);
  return p && p->b;
}

void Animator::SetInteger(std::string_view name, int value) { Slot(name, Kind::Int).i = value; }

int Animator::GetInteger(std::string_view name) const {
  const Param* p = Find(name, Kind::Int);
  return p ? p->i : 0;
}

void Animator::SetFloat(std::string_view name, float value) { Slot(name, Kind::Float).f = value; }

float Animator::GetFloat(std::string_view name) const {
  const Param* p = Find(name, Kind::Float);
  return p ? p->f : 0.0f;
}

void Animator::SetTrigger(std::string_view name) { Slot(name, Kind::Trigger).b = true; }

void Animator::ResetTrigger(std::string_view name) { Slot(name, Kind::Trigger).b = false; }

bool Animator::GetTrigger(std::string_view name) const {
  const Param* p = Find(name, Kind::Trigger);
  return p && p->b;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto it = params_.find(name);
  if (it == params_.end() || it->second.kind != Kind::Trigger || !it->second.b) return false;
  it->second.b = false;
  NoteChange();
  return true;
}

bool Animator::HasParameter(std::string_view name) const { return params_.find(name) != params_.end(); }

void Animator::SetStateLength(std::string_view state, float seconds) {
  lengths_[std::string(state)] = seconds;
  ++lengthsVersion_;
  Wake();  // a resting animator looks at its new length
}

float Animator::StateLength(std::string_view state) const {
  auto it = lengths_.find(state);
  return it != lengths_.end() ? it->second : 1.0f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  state_ = std::string(state);
  playing_ = true;
  normalizedTime_ = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
  Wake();  // a resting animator looks at its new state
}

const std::string& Animator::CurrentState() const { return playing_ ? state_ : defaultState; }

void Animator::Update() {
  double dt = unscaledTime ? Time::UnscaledDelta() : Time::Delta();
  // The state's length is looked up again only when the state or the lengths changed: every
  // ghost's and wheel's animator advances every frame.
  const std::string& state = CurrentState();
  if (lengthSeen_ != lengthsVersion_ || state != lengthState_) {
    lengthState_ = state;
    lengthSeen_ = lengthsVersion_;
    length_ = StateLength(state);
  }
  float length = length_;
  // A played state with nothing to play keeps the clock where it is on every frame, whatever
  // the speed and the clock, until Play or SetStateLength (which wake it) change the state or
  // its length. The default state is a public field that may change unseen, so it never rests.
  if (length <= 0 && playing_) {
    Rest();
    return;
  }
  if (length <= 0 || !std::isfinite(speed)) return;
  normalizedTime_ += static_cast<float>(speed * dt / length);
}

}  // namespace engine
