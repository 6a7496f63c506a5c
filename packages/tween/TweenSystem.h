// The value-animation system: owns every running tween and advances them in the frame's tween
// phase (after routines and delayed calls, before late calls). Time comes from the engine's
// clocks rather than summed frame times, so a tween of d seconds started at time t ends on the
// first frame whose clock reaches t + d, like the engine's waits. Game code uses Tween.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "packages/tween/Ease.h"

namespace tween {

class TweenSystem : public engine::EngineSystem {
 public:
  enum class Kind { Position, LocalPosition, Scale, Rotation, LocalRotation, Value };

  struct Record {
    uint64_t id = 0;
    Kind kind = Kind::Position;
    engine::Ref<engine::Object> target;
    bool hasTarget = false;
    engine::Vec3 from, to;
    float fromValue = 0, toValue = 0;
    float duration = 0;
    float speed = 0;  // > 0: duration comes from the distance when the tween starts
    float delay = 0;
    Ease ease = Ease::Linear;
    uint8_t axes = 7;
    bool unscaled = false;
    double createdAt = 0;
    bool started = false;
    bool cancelled = false;
    std::function<void(float)> onUpdate;
    engine::Ref<engine::Object> completeTarget;
    std::string completeMethod;
    std::function<void()> onComplete;
  };

  void Tween(double dt) override;
  void SceneUnloading() override;

  // The system of the current engine, or null (logged once) when none is installed.
  static TweenSystem* Find();

  Record* Add(Kind kind, engine::Object* target);
  Record* Get(uint64_t id);
  void Cancel(uint64_t id);
  void CancelAll(const engine::Object* o);
  bool IsTweening(const engine::Object* o) const;
  size_t Count() const;

 private:
  void Begin(Record& r);
  void Apply(Record& r, float eased);
  std::vector<std::unique_ptr<Record>> records_;
  std::unordered_map<uint64_t, Record*> byId_;
  uint64_t nextId_ = 1;
};

}  // namespace tween
