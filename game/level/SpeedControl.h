// Carries the throttle to the train: whenever a throttle slider moves, the new value becomes the
// target speed of every track piece of its line, and the track package accelerates or brakes
// the carts towards it. Also plays the lowering sound, keeps the wheel animations in step and
// puts the player's cart back on the line if it is on none of its pieces.
#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Animator;
class Object;
class Slider;
}  // namespace engine

namespace track {
class Cart;
class TrackPiece;
}  // namespace track

namespace game {

// A line driven by one slider.
struct Course {
  engine::Ref<engine::Slider> speedSlider;
  float lastSliderValue = 0;  // the value last applied to the line
  engine::Ref<track::TrackPiece> track;  // the line's first piece
};

class SpeedControl : public engine::Component {
  LR_COMPONENT(SpeedControl)
 public:
  static engine::Ref<SpeedControl> instance;

  std::vector<Course> courses;  // the level drives the first one
  engine::Ref<track::Cart> cart;
  // Sounds whose loudness follows the throttle. They belong to the sound settings, so they are
  // told by name ("ChangeOfVolue") rather than through the settings' own header.
  std::vector<engine::Ref<engine::Component>> allSoundBase;
  engine::Ref<engine::Object> stopat1Template;
  std::vector<engine::Ref<engine::Animator>> allWheelAnim;
  std::vector<engine::Ref<track::Cart>> carts;  // by locomotive number, when none was found

  void Awake() override;
  void Start() override;
  void Update() override;

  // Nudges the throttle so the next frame applies it again, to a line that has just changed.
  void UpdateTrackSpeed();

  // The wheels' playback speed for a throttle value: slow values still turn visibly.
  static float WheelSpeed(float value, float maxValue);

  // The throttle shows km/h per step by locomotive (140 km/h gives 7), while the line's target
  // speed is the bare throttle value. The player's cart is geared by that ratio to the first
  // locomotive, so a posted limit read off the display means the same real speed whatever the
  // locomotive, and a faster locomotive at the same step is faster. Levels are timed for the
  // first locomotive; without this a faster one could not keep to the signs and finish in time.
  static constexpr float kFirstLocomotiveKmhPerStep = 7;
  static float LocomotivePace(int kmhPerStep);

  LR_METHODS(LR_METHOD(UpdateTrackSpeed))

 private:
  void Apply(Course& course, float v);
};

}  // namespace game
