#include "packages/track/Cart.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "packages/track/TrackSystem.h"

namespace track {

using engine::Rigidbody;

namespace {
// A line of zero-length pieces (or a loop of them) must not hang a step.
constexpr int kMaxPieceHops = 256;

std::function<TrackPiece*()>& StartProvider() {
  static std::function<TrackPiece*()> provider;
  return provider;
}
}  // namespace

void Cart::SetDefaultStartProvider(std::function<TrackPiece*()> provider) {
  StartProvider() = std::move(provider);
}

Rigidbody* Cart::Body() const {
  Rigidbody* rb = body_.Get();
  if (!rb || rb->gameObject != gameObject) {
    rb = GetComponent<Rigidbody>();
    body_ = rb;
  }
  return rb;
}

bool Cart::IsParked() const {
  if (!waitForRelease || !track_) return false;
  Rigidbody* rb = Body();
  return rb && rb->isKinematic;
}

void Cart::Awake() {
  // Riding needs a kinematic body for trigger volumes to see the cart.
  if (!Body()) gameObject->AddComponent<Rigidbody>()->isKinematic = true;
}

void Cart::Start() {
  if (!track_) {
    if (StartProvider())
      if (TrackPiece* t = StartProvider()()) SetCurrentTrack(t, 0);
    return;
  }
  // Riding carts are kinematic whatever the scene left on the body.
  if (Rigidbody* rb = Body()) rb->isKinematic = true;
  PlaceObject();
}

void Cart::OnEnable() {
  if (TrackSystem* s = TrackSystem::Find()) s->Register(this);
}

void Cart::OnDisable() {
  if (TrackSystem* s = TrackSystem::Find()) s->Unregister(this);
}

void Cart::SetCurrentTrack(TrackPiece* piece, float distance) {
  track_ = piece;
  distance_ = distance;
  if (!piece) return;
  // A cart put on a piece starts at rest.
  speed_ = 0;
  if (Rigidbody* rb = Body()) {
    rb->isKinematic = true;
    rb->SetDrivenExternally(false);
  }
  PlaceObject();
}

void Cart::SetDistanceOnTrack(float s) {
  distance_ = s;
  if (track_) PlaceObject();
}

void Cart::PlaceObject() {
  TrackPiece* t = track_.Get();
  if (!t || !gameObject) return;
  TrackFrame f = t->FrameAt(distance_);
  gameObject->SetPosition(f.position);
  gameObject->SetRotation(f.rotation);
}

void Cart::Release() {
  TrackPiece* t = track_.Get();
  engine::Vec3 v = t ? t->TangentAt(distance_) * speed_ : engine::Vec3{};
  track_ = nullptr;
  if (Rigidbody* rb = Body()) {
    rb->isKinematic = false;
    rb->SetDrivenExternally(false);
    rb->SetVelocity(v);
  }
}

void Cart::DriveSpeed(float dt) {
  TrackPiece* t = track_.Get();
  Rigidbody* rb = Body();
  float mass = rb ? std::max(rb->mass.Get(), 1e-3f) : 1.0f;
  const float up = t->acceleration.targetSpeed * speedScale;
  const float down = t->brakes.targetSpeed * speedScale;
  if (speed_ < up) {
    speed_ = std::min(up, speed_ + t->acceleration.force / mass * dt);
  } else if (speed_ > down) {
    speed_ = std::max(down, speed_ - t->brakes.force / mass * dt);
  }
}

void Cart::Follow(Cart* lead, const TrackSystem* sys) {
  speed_ = lead->speed_;
  TrackPiece* t = lead->track_.Get();
  float s = lead->distance_ - spacing;
  for (int hops = 0; s < 0 && sys && hops < kMaxPieceHops; ++hops) {
    // Prefer the piece this cart is on: at a merge it is the branch the train came along.
    TrackPiece* prev = sys->PreviousOf(t, track_.Get());
    if (!prev) break;  // behind the first piece the line runs on straight
    t = prev;
    s += prev->Length();
  }
  track_ = t;
  distance_ = s;
  PlaceObject();
}

void Cart::Advance(float dt, const TrackSystem* sys) {
  TrackPiece* t = track_.Get();
  if (!t) return;
  Rigidbody* rb = Body();
  // The game turned the body dynamic: the cart leaves the line where it is.
  if (rb && !rb->isKinematic && !waitForRelease) {
    Release();
    return;
  }
  Cart* lead = leader.Get();
  if (lead && lead != this && lead->IsRiding()) {
    if (rb && waitForRelease) rb->SetDrivenExternally(!rb->isKinematic);
    Follow(lead, sys);
    return;
  }
  if (IsParked()) {
    speed_ = 0;
    rb->SetDrivenExternally(false);
    PlaceObject();
    return;
  }
  if (rb && waitForRelease) rb->SetDrivenExternally(true);
  DriveSpeed(dt);

  float s = distance_ + speed_ * dt;
  for (int hops = 0; hops < kMaxPieceHops; ++hops) {
    float len = t->Length();
    if (s > len) {
      if (TrackPiece* next = t->nextTrack.Get()) {
        s -= len;
        t = next;
        continue;
      }
      if (t->keepCartsOnTrack) {
        s = len;
        speed_ = std::min(speed_, 0.0f);
      } else if (s > len + clearingDistance) {
        track_ = t;
        distance_ = s;
        PlaceObject();
        Release();
        return;
      }
      break;
    }
    if (s < 0) {
      if (TrackPiece* prev = sys ? sys->PreviousOf(t) : nullptr) {
        t = prev;
        s += prev->Length();
        continue;
      }
      if (t->keepCartsOnTrack) {
        s = 0;
        speed_ = std::max(speed_, 0.0f);
      } else if (s < -clearingDistance) {
        track_ = t;
        distance_ = s;
        PlaceObject();
        Release();
        return;
      }
      break;
    }
    break;
  }
  track_ = t;
  distance_ = s;
  PlaceObject();
}

}  // namespace track
