/*
 * Turns a press handed over by the event system into a raycast and pointer calls, then polls input
 * itself for the release, because the hook reports presses only. Press stores the hit, the click
 * handler and the event data that Release reads back, so a Release without a pending press does
 * nothing.
 */
#include "engine/render/WorldTap.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerDispatch.h"

namespace engine {


WorldTap::WorldTap() : self_(std::make_shared<WorldTap*>(this)) {}

WorldTap::~WorldTap() { *self_ = nullptr; }

WorldTap* WorldTap::Install(Engine& eng) {
  WorldTap* w = eng.GetSystem<WorldTap>();
  if (!w) w = eng.AddSystem(std::make_unique<WorldTap>());
  w->Connect(eng);
  return w;
}

WorldTap* WorldTap::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<WorldTap>() : nullptr;
}

void WorldTap::Connect(Engine& eng) {
  if (connected_) return;
  EventSystem* es = eng.GetSystem<EventSystem>();
  if (!es) return;
  // The handler holds a weak pointer to self_ instead of this, so a call made after this system is
  // destroyed does nothing.
  std::weak_ptr<WorldTap*> weak = self_;
  es->SetWorldTapHandler([weak](Vec2 screen) {
    if (auto s = weak.lock(); s && *s) (*s)->Press(screen);
  });
  connected_ = true;
}

void WorldTap::BeginFrame() {
  if (!connected_ && Engine::HasCurrent()) Connect(Engine::Current());
  if (!pressed_) return;
  bool fingerDown = false;
  for (const Touch& t : Input::Touches())
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) fingerDown = true;
  // The second test ends a press whose button-up was never seen, once neither the button nor a
  // finger is down.
  if (Input::GetMouseButtonUp(0) || (!Input::GetMouseButton(0) && !fingerDown))
    Release(Input::MousePosition());
}

void WorldTap::SceneUnloading() {
  // With the press dropped, a later Release returns early and sends nothing into the next scene.
  pressed_ = false;
  lastHit_ = nullptr;
  clickHandler_ = nullptr;
}

Object* WorldTap::ObjectAt(Vec2 screen, RaycastHit* out) const {
  Camera* cam = Camera::Main();
  if (!cam) return nullptr;
  Ray ray = cam->ScreenPointToRay(screen);
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin, ray.direction, cam->farClip, &hit, layerMask, triggers))
    return nullptr;
  if (out) *out = hit;
  return hit.object;
}

void WorldTap::Press(Vec2 screen) {
  data_ = PointerEventData{};
  data_.position = screen;
  data_.pressPosition = screen;
  data_.eligibleForClick = true;
  Object* hit = ObjectAt(screen);
  lastHit_ = hit;
  pressed_ = true;
  clickHandler_ = nullptr;
  if (!hit) return;
  Object* down = FindPointerHandler(hit, kHookPointerDown);
  Object* click = FindPointerHandler(hit, kHookPointerClick);
  data_.rawPointerPress = hit;
  data_.pointerEnter = hit;
  // Falling back to the click handler gives Release a target for pointer-up.
  data_.pointerPress = down ? down : click;
  clickHandler_ = click;
  SendPointerEvent(down, kHookPointerDown, data_);
}

void WorldTap::Release(Vec2 screen) {
  if (!pressed_) return;
  pressed_ = false;
  data_.delta = screen - data_.position;
  data_.position = screen;
  Object* press = data_.pointerPress.Get();
  Object* hit = lastHit_ ? ObjectAt(screen) : nullptr;
  data_.pointerEnter = hit;
  if (press) SendPointerEvent(press, kHookPointerUp, data_);
  Object* click = hit ? FindPointerHandler(hit, kHookPointerClick) : nullptr;
  // Handlers are compared, not hit objects, so sliding between two child colliders of one handler
  // still clicks.
  if (click && click == clickHandler_.Get()) {
    data_.clickCount = 1;
    data_.clickTime = Time::Unscaled();
    SendPointerEvent(click, kHookPointerClick, data_);
  }
  data_.eligibleForClick = false;
  data_.pointerPress = nullptr;
}

}  // namespace engine
