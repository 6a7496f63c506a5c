// Small components that give the menus their motion and fit: page elements that play their
// entry and exit when their animator's "In" flag changes, the menu camera's swing between the
// page view and the locomotive view, canvases that keep a readable scale in portrait windows,
// buttons that open another scene, and a gentle bob for things on display.
#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace content {

// Eases its object between its resting place (where the scene put it) and an "out" pose: an
// offset and a scale. The element is fully out while "In" is false, and answers no taps then.
class InSlide : public engine::Component {
  LR_COMPONENT(InSlide)
 public:
  engine::Ref<engine::Animator> anim;
  engine::Vec2 outOffset{0, 0};
  float outScale = 0;
  float seconds = 0.35f;
  float delay = 0;  // entry only: staggered elements come in one after another

  void Awake() override;
  void Update() override;
  float Progress() const { return progress_; }

 private:
  engine::Vec3 rest_;
  float progress_ = 0;
  float waited_ = 0;
  bool placed_ = false;
};

// The menu camera: "In" false frames the station and the pages, "In" true the locomotive.
class CameraSwing : public engine::Component {
  LR_COMPONENT(CameraSwing)
 public:
  engine::Ref<engine::Animator> anim;
  engine::Vec3 pagePosition, pageEuler;
  engine::Vec3 trainPosition, trainEuler;
  float seconds = 0.9f;

  void Awake() override;
  void Update() override;

 private:
  float progress_ = 0;
};

// Portrait windows match the canvas to the width, landscape ones blend width and height, so a
// 1280-unit layout stays whole on a phone held upright.
class FitCanvas : public engine::Component {
  LR_COMPONENT(FitCanvas)
 public:
  void Awake() override { Fit(); }
  void Update() override { Fit(); }
  void Fit();
};

// Keeps at least the horizontal view a 16:9 window has, so a portrait window still shows the
// whole locomotive instead of a close-up of its boiler.
class KeepWideView : public engine::Component {
  LR_COMPONENT(KeepWideView)
 public:
  float baseFieldOfView = 50;  // vertical, at 16:9 and wider
  void Update() override;
};

// A button that loads a scene by name.
class SceneLink : public engine::Component {
  LR_COMPONENT(SceneLink)
 public:
  std::string scene;
  void Awake() override;
  void Open();
};

// A slow rise and fall (the menu's glowing lanterns, the play button's pulse).
class Pulse : public engine::Component {
  LR_COMPONENT(Pulse)
 public:
  float amount = 0.05f;
  float speed = 2.5f;
  void Awake() override { base_ = gameObject->LocalScale(); }
  void Update() override;

 private:
  engine::Vec3 base_{1, 1, 1};
};

// Hides a child ("content") while its object is parked far from where the scene put it, so a
// page slid only part of the way off screen does not leave a strip of itself at the edge.
class AwayHide : public engine::Component {
  LR_COMPONENT(AwayHide)
 public:
  engine::Ref<engine::Object> content;
  float beyond = 600;  // canvas units from the resting place

  void LateUpdate() override;
};

}  // namespace content
