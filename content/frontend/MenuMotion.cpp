/*
 * Turns per-frame state into object poses, visibility and camera settings. InSlide and CameraSwing
 * move a 0..1 progress by unscaled time toward the end their animator's "In" flag asks for, then
 * rebuild the pose from fixed endpoints, so rounding errors do not pile up from frame to frame.
 * FitCanvas and KeepWideView instead derive their values afresh from the screen's shape.
 */
#include "content/frontend/MenuMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "packages/tween/Ease.h"

using namespace engine;

namespace content {

void InSlide::Awake() {
  if (!anim) anim = GetComponent<Animator>();
  // Layout elements get their place from their rectangle; read it once it is laid out.
  if (auto* rt = GetComponent<RectTransform>()) rt->Refresh();
  rest_ = gameObject->LocalPosition();
}

void InSlide::Update() {
  Animator* a = anim.Get();
  bool in = a && a->GetBool("In");
  float dt = static_cast<float>(Time::UnscaledDelta());
  // The delay holds progress still until enough time has gathered; waited_ is cleared whenever
  // "In" is false, so the next entry waits again.
  if (in && progress_ < 1 && waited_ < delay) {
    waited_ += dt;
  } else {
    // With seconds at 0.35, a 0.035 s frame moves progress by 0.1; zero or negative seconds finish
    // the move in one step instead of dividing by zero.
    float step = seconds > 0 ? dt / seconds : 1;
    progress_ = std::clamp(progress_ + (in ? step : -step), 0.0f, 1.0f);
  }
  if (!in) waited_ = 0;
  // OutBack runs past 1 before settling, so an entering element briefly overshoots its resting
  // place and full size.
  float e = tween::Evaluate(in ? tween::Ease::OutBack : tween::Ease::InCubic, progress_);
  if (!placed_ || progress_ > 0 || e != 0) {
    float k = outScale + (1 - outScale) * e;
    gameObject->SetLocalPosition({rest_.x + outOffset.x * (1 - e), rest_.y + outOffset.y * (1 - e), rest_.z});
    gameObject->SetLocalScale({k, k, 1});
    placed_ = true;
  }
}

void CameraSwing::Awake() {
  if (!anim) anim = GetComponent<Animator>();
}

void CameraSwing::Update() {
  Animator* a = anim.Get();
  // A missing animator counts as "In" false, which leads to the page view.
  bool in = a && a->GetBool("In");
  float step = static_cast<float>(Time::UnscaledDelta()) / std::max(0.01f, seconds);
  progress_ = std::clamp(progress_ + (in ? step : -step), 0.0f, 1.0f);
  float e = tween::Evaluate(tween::Ease::InOutSine, progress_);
  gameObject->SetLocalPosition(Lerp(pagePosition, trainPosition, e));
  gameObject->SetLocalRotation(Quat::Slerp(Quat::Euler(pageEuler), Quat::Euler(trainEuler), e));
}

void FitCanvas::Fit() {
  auto* c = GetComponent<Canvas>();
  if (!c) return;
  Vec2 s = Canvas::ScreenSize();
  float aspect = s.x / std::max(1.0f, s.y);
  // Below the reference's 16:9 the width decides, so nothing is cut at the sides.
  c->matchWidthOrHeight = aspect < 1.7f ? 0.0f : 0.5f;
}

void KeepWideView::Update() {
  auto* cam = GetComponent<Camera>();
  if (!cam) return;
  Vec2 size = Canvas::ScreenSize();
  float aspect = size.x / std::max(1.0f, size.y);
  constexpr float kWide = 16.0f / 9.0f;
  float fov = baseFieldOfView;
  if (aspect < kWide) {
    // Widens the vertical angle so the horizontal extent matches 16:9. At a base of 50 degrees, a
    // square window gets about 79; a 9:16 one would need about 112 and is held at 100.
    float half = std::tan(baseFieldOfView * 0.5f * kDeg2Rad) * kWide / aspect;
    fov = std::min(2 * std::atan(half) * kRad2Deg, 100.0f);
  }
  cam->fieldOfView = fov;
}

void SceneLink::Awake() {
  if (auto* b = GetComponent<Button>()) b->onClick.AddListener(this, &SceneLink::Open);
}

void SceneLink::Open() { Engine::Current().LoadScene(scene); }

void Pulse::Update() {
  float k = 1 + amount * std::sin(static_cast<float>(Time::Unscaled()) * speed);
  gameObject->SetLocalScale({base_.x * k, base_.y * k, base_.z});
}

void AwayHide::LateUpdate() {
  if (!content) return;
  Vec3 at = gameObject->LocalPosition();
  // Comparing squares avoids a root; the distance is measured from local (0, 0), with z ignored.
  bool near = at.x * at.x + at.y * at.y < beyond * beyond;
  if (content->ActiveSelf() != near) content->SetActive(near);
}

}  // namespace content
