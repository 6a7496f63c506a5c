// The value-animation package's game-facing API. A factory starts a tween at once and returns a
// small handle whose setters finish describing it in the same statement:
//
//   tween::Tween::MoveLocal(cam, {2.07f, 0, 13.03f}, 2).OnComplete(gameObject, "LoadLevelFailed");
//   tween::Tween::RotateLocal(cam, {0, -164.127f, 0}, tween::Speed{120});
//   tween::Tween::Scale(panel, {1, 1, 1}, 0.25f).Delay(0.12f).Ease(tween::Ease::InCirc);
//
// A tween reads its start value when its delay is over, reaches the target exactly at its end
// and then makes its completion calls: a message by method name to a target object (no
// receiver needed, as with SendMessage) and/or a function. A tween whose object is destroyed
// ends quietly with no calls. Tweens run on scaled time and stand still while the time scale
// is 0, unless UseUnscaledTime() is asked for. A new tween of the same kind (move, scale or
// rotate) on the same object replaces the older one when it starts.
//
// Speeds: metres per second for moves, scale units per second, degrees per second for
// rotations (the distance is measured between the start and target Euler angles, each taken
// the short way round).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Math.h"
#include "packages/tween/Ease.h"

namespace engine {
class Object;
}

namespace tween {

using engine::Vec3;

// Pass instead of a duration to go at a fixed speed.
struct Speed {
  float unitsPerSecond;
};

// Components a move or scale may change; the others keep their value.
enum Axis : uint8_t { X = 1, Y = 2, Z = 4, XY = X | Y, XYZ = X | Y | Z };

class Tween {
 public:
  Tween() = default;
  explicit Tween(uint64_t id) : id_(id) {}

  // World position / local position.
  static Tween Move(engine::Object* o, Vec3 target, float seconds);
  static Tween Move(engine::Object* o, Vec3 target, Speed speed);
  static Tween MoveLocal(engine::Object* o, Vec3 target, float seconds);
  static Tween MoveLocal(engine::Object* o, Vec3 target, Speed speed);
  // Local scale.
  static Tween Scale(engine::Object* o, Vec3 target, float seconds);
  static Tween Scale(engine::Object* o, Vec3 target, Speed speed);
  // Euler angles in degrees, world or local.
  static Tween Rotate(engine::Object* o, Vec3 eulerTarget, float seconds);
  static Tween Rotate(engine::Object* o, Vec3 eulerTarget, Speed speed);
  static Tween RotateLocal(engine::Object* o, Vec3 eulerTarget, float seconds);
  static Tween RotateLocal(engine::Object* o, Vec3 eulerTarget, Speed speed);
  // A number from `from` to `to`, handed to onUpdate every frame (fades, counters). With an
  // owner, the tween ends quietly when the owner is destroyed.
  static Tween Value(engine::Object* owner, float from, float to, float seconds,
                     std::function<void(float)> onUpdate);

  Tween& Delay(float seconds);
  Tween& Ease(tween::Ease e);
  // A name from the easing list ("easeInOutSine"); an unknown name is logged and ignored.
  Tween& Ease(std::string_view easeName);
  Tween& OnComplete(engine::Object* target, std::string method);
  Tween& OnComplete(std::function<void()> fn);
  Tween& UseUnscaledTime(bool unscaled = true);
  Tween& Axes(uint8_t mask);

  uint64_t Id() const { return id_; }
  bool IsRunning() const;
  void Cancel() const;

  static void Cancel(uint64_t id);
  // Every tween that animates the object.
  static void CancelAll(const engine::Object* o);
  static bool IsTweening(const engine::Object* o);

 private:
  uint64_t id_ = 0;
};

}  // namespace tween
