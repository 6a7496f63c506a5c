/*
 * Switches between hidden and standing by the car's distance and the camera's view, and can be
 * smashed only while standing. Update turns the figure, picks the state and eases the visual's
 * height towards it. A hit switches the object off and sets off the effect, and comeBack later
 * returns it hidden, ready to pop up again.
 */
#include "game/demo/snowman.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "game/demo/DemoCommon.h"

using namespace engine;

namespace game {

void snowman::Awake() {
  anim = gameObject->GetComponentInChildren<Animator>(true);
  rend = gameObject->GetComponentInChildren<MeshRenderer>(true);
  hidden = true;
  if (anim) anim->SetBool("hidden", true);
}

void snowman::Show() {
  hidden = false;
  if (anim) {
    anim->SetBool("hidden", false);
    anim->Play("idle");
  }
}

void snowman::Hide() {
  hidden = true;
  if (anim) {
    anim->SetBool("hidden", true);
    anim->Play("snowman_hide");
  }
}

void snowman::Update() {
  float dt = static_cast<float>(Time::Delta());
  Object* target = targetObj.Get();
  if (target) {
    // Turn to watch the car like the ghosts do: ease towards the look rotation, heading only.
    Vec3 to = target->Position() - gameObject->Position();
    if (to.SqrLength() > 1e-6f) {
      Quat look = Quat::LookRotation(to, Vec3::Up());
      Quat q = Quat::Slerp(gameObject->Rotation(), look, Clamp01(dt * 5));
      // Dropping the vertical part keeps the figure upright; a direction that is almost vertical
      // leaves no heading, so the old one stays.
      Vec3 f = q * Vec3::Forward();
      f.y = 0;
      if (f.SqrLength() > 1e-8f) gameObject->SetRotation(Quat::LookRotation(f.Normalized(), Vec3::Up()));
    }
    float d = Distance(target->Position(), gameObject->Position());
    bool seen = IsVisible(rend.Get());
    // Hiding needs both out of view and out of range, so a snowman behind the camera but near the
    // car stays up.
    if (hidden && seen && d <= seeDistance) Show();
    else if (!hidden && !seen && d > seeDistance) Hide();
  }
  // The visual pops out of the snow and sinks back with the "hidden" parameter.
  float goal = (anim ? !anim->GetBool("hidden") : !hidden) ? 1.0f : 0.0f;
  popScale += (goal - popScale) * Clamp01(dt * 6);
  // Only a visual on a child object is squashed, never this object itself; the 0.05 floor keeps
  // its height from reaching zero.
  if (rend && rend->gameObject != gameObject)
    rend->gameObject->SetLocalScale({1, std::max(0.05f, popScale), 1});
}

void snowman::OnTriggerEnter(Collider* other) {
  if (other) Smash(other->gameObject);
}

void snowman::OnCollisionEnter(const Collision& c) { Smash(c.gameObject); }

void snowman::Smash(Object* other) {
  if (hidden || !other || !IsVehicleColliderName(other->name)) return;
  gameObject->SetActive(false);
  if (exploderObj) {
    Object* fx = Instantiate(exploderObj.Get(), gameObject->Position(), gameObject->Rotation());
    if (fx) {
      fx->SetActive(true);
      // The midpoint stands in for the contact point, which a trigger hit does not supply.
      SetOffExplosion(fx, (gameObject->Position() + other->Position()) * 0.5f);
    }
  }
  // The object is inactive by now, so its return depends on this timer still firing.
  Invoke("comeBack", 5);
}

void snowman::comeBack() {
  gameObject->SetActive(true);
  // Hide comes after reactivation because it plays an animation, and the zero scale then skips the
  // sinking.
  Hide();
  popScale = 0;
}

}  // namespace game
