// One animated page element of the page controller: its picture (whose taps some pages switch
// on and off), its animator with the boolean "In" (true plays the entry, false the exit) and its
// object.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace game {

struct MyButton {
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Animator> Anim;
  engine::Ref<engine::Object> transform;

  void SetIn(bool in) const {
    if (Anim) Anim->SetBool("In", in);
  }
  bool In() const { return Anim && Anim->GetBool("In"); }
  void SetTaps(bool on) const {
    if (image) image->raycastTarget = on;
  }
};

}  // namespace game
