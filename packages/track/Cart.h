// A cart riding the track pieces. While it rides, the track package moves its object along the
// line on every physics step and its Rigidbody is kinematic, so trigger volumes beside the line
// see its colliders. The lead cart's speed is driven towards the current piece's acceleration
// target when below it and its brakes target when above it (m/s, see TrackPiece.h); a cart with
// a `leader` keeps `spacing` metres of line behind it instead, across pieces and round curves.
//
// Leaving the line ("release"): past an open end (no next piece) the cart runs on straight and
// is released once it is `clearingDistance` beyond the end, unless the piece keeps its carts,
// in which case it stops at the end. Turning the body's `isKinematic` off also releases a
// riding cart. A released cart has no current track; its body is dynamic, keeps the velocity
// it had on the line, and physics moves it from then on. SetCurrentTrack puts it back.
//
// A parked cart (`waitForRelease`) stands still where it was put while its body is kinematic;
// turning `isKinematic` off then starts it riding (the package keeps Bullet moving it as a
// kinematic body while the flag reads false), which is how computer-driven trains wait for
// their cue.
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "packages/track/TrackPiece.h"

namespace engine {
class Rigidbody;
}

namespace track {

class TrackSystem;

class Cart : public engine::Component {
  LR_COMPONENT(Cart)
 public:
  bool isAI = false;  // computer-driven: set in the scene on computer trains
  engine::Ref<Cart> leader;
  float spacing = 4.0f;           // metres of line between this cart and its leader
  float clearingDistance = 2.0f;  // metres past an open end before the cart leaves the line
  bool waitForRelease = false;
  // Metres per second this cart runs for each unit of a piece's target speed (1: the target is
  // m/s). Lets one line's target speeds move carts of different gearing at their own pace.
  float speedScale = 1.0f;

  TrackPiece* CurrentTrack() const { return track_.Get(); }
  // Puts the cart on a piece at a distance from its start (0 by default), moves its object
  // there and makes its body kinematic. Null takes it off the line without releasing the body.
  void SetCurrentTrack(TrackPiece* piece, float distance = 0);
  float DistanceOnTrack() const { return distance_; }
  void SetDistanceOnTrack(float s);
  // Speed along the line, m/s (negative runs backwards).
  float Speed() const { return speed_; }
  void SetSpeed(float v) { speed_ = v; }
  bool IsRiding() const { return track_.Get() != nullptr; }
  bool IsParked() const;
  engine::Rigidbody* Body() const;

  // Where carts without a track are put on their first frame (the game points it at the
  // current level's first piece). Empty by default: such carts then wait for SetCurrentTrack.
  static void SetDefaultStartProvider(std::function<TrackPiece*()> provider);

  // Advances the cart by one physics step; the track system calls it, leaders first.
  void Advance(float dt, const TrackSystem* system);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlaceObject();
  void Release();
  void DriveSpeed(float dt);
  void Follow(Cart* lead, const TrackSystem* system);
  engine::Ref<TrackPiece> track_;
  mutable engine::Ref<engine::Rigidbody> body_;  // found once; looked up again if it goes
  float distance_ = 0;
  float speed_ = 0;
  bool registered_ = false;
};

}  // namespace track
