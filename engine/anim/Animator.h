// An animator as the game sees it: a store of named parameters (bool, integer, float, trigger),
// a playback speed and the state being played with its normalized time. The drawing code and
// small procedural animations read the parameters each frame and move, scale or colour things
// accordingly; nothing here plays key frames.
//
// Reading a parameter that was never set (or was set with another type) gives false / 0 without
// complaint, as code often asks before anything set it. A trigger stays set until something
// consumes it (ConsumeTrigger) or resets it. Normalized time advances by speed x frame time /
// state length every frame while the animator is enabled; frame time is scaled time unless
// unscaledTime is set (pages that animate while the game is paused).
//
// A state of length 0 has nothing to play: its clock stands. An animator playing such a state
// (by Play, so the state cannot change behind its back) rests, taking no per-frame call, until
// it plays another state or a length changes. Animators that only carry parameters for code
// (a crossing's barriers) cost nothing per frame that way, and code that reacts to their
// parameters can rest too and be woken by them (WakeOnChange).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
  LR_COMPONENT(Animator)
 public:
  float speed = 1;
  bool unscaledTime = false;
  // The state played until Play names another.
  std::string defaultState = "Default";

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  // True once per SetTrigger: reads and clears it.
  bool ConsumeTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;
  // Goes up by one on every parameter change, so readers can skip unchanged animators.
  uint64_t ParameterVersion() const { return version_; }
  // A component that reads this animator's parameters and rests while they stand: every
  // parameter change wakes it.
  void WakeOnChange(Component* reader);

  // Length in seconds of a state (1 s for states never described).
  void SetStateLength(std::string_view state, float seconds);
  float StateLength(std::string_view state) const;

  // Starts a state from the given normalized time (0 = its beginning).
  void Play(std::string_view state, float normalizedTime = 0);
  const std::string& CurrentState() const;
  bool IsPlaying(std::string_view state) const { return CurrentState() == state; }
  // 0 at the start of the state, 1 after one length; keeps counting for looping states.
  float NormalizedTime() const { return normalizedTime_; }

  void Update() override;

 private:
  enum class Kind : uint8_t { Bool, Int, Float, Trigger };
  struct Param {
    Kind kind = Kind::Bool;
    bool b = false;
    int i = 0;
    float f = 0;
  };
  const Param* Find(std::string_view name, Kind kind) const;
  Param& Slot(std::string_view name, Kind kind);
  void NoteChange();

  std::map<std::string, Param, std::less<>> params_;
  std::map<std::string, float, std::less<>> lengths_;
  std::string state_;
  bool playing_ = false;
  float normalizedTime_ = 0;
  uint64_t version_ = 0;
  // The current state's length as last looked up, with the state and lengths it came from.
  uint64_t lengthsVersion_ = 1, lengthSeen_ = 0;
  std::string lengthState_;
  float length_ = 1;
  std::vector<Ref<Component>> readers_;
};

}  // namespace engine
