// The one base of every engine and game class that sits on an object. The engine calls the
// entry points below at fixed places of the frame (see Engine.h for the order); a class only
// pays for the calls it overrides, because AddComponent records which ones it has.
#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Collider;
struct Collision;
struct PointerEventData;

enum Hook : uint32_t {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookStart = 1u << 3,
  kHookPointerEnter = 1u << 4,
  kHookPointerExit = 1u << 5,
  kHookPointerDown = 1u << 6,
  kHookPointerUp = 1u << 7,
  kHookPointerClick = 1u << 8,
  kHookBeginDrag = 1u << 9,
  kHookDrag = 1u << 10,
  kHookEndDrag = 1u << 11,
  // Any of OnTriggerEnter, OnTriggerStay and OnTriggerExit.
  kHookTrigger = 1u << 12,
};

class Component : public Entity {
 public:
  Component() = default;
  Component(const Component& o);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // The owning object; set by the engine before any entry point runs.
  Object* gameObject = nullptr;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;
  bool IsAwake() const { return awake_; }
  // Destroyed and waiting for the end of the frame: lookups by type pass it by.
  bool IsDestroyed() const { return destroyed_; }
  uint32_t Hooks() const { return hooks_; }

  // A component with nothing to do until something changes it can rest: it leaves the
  // per-frame, per-step and late calls and stays enabled, keeping its routines and delayed calls
  // and getting no OnDisable. Wake brings it back at the place in those calls it had, so the
  // order of calls is as if it had never left; woken while those calls are under way, it takes
  // its turn from the next frame on. Whatever can change a resting component must wake it.
  void Rest();
  void Wake();
  bool IsResting() const { return resting_; }
  // True for components whose system mirrors their object's transform elsewhere (colliders): a
  // system visiting moved objects finds them without asking every component for its type.
  bool MirrorsTransform() const { return mirrorsTransform_; }

  // Entry points.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnDestroy() {}
  virtual void OnPointerEnter(PointerEventData&) {}
  virtual void OnPointerExit(PointerEventData&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}

  // Copying for Instantiate; LR_COMPONENT provides it by copy construction.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual const char* TypeName() const = 0;
  virtual const MethodTable& Methods() const;

  // Routines owned by this component: they end when it is disabled or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle);
  void StopAllCoroutines();

  // Delayed calls by method name, in scaled time.
  void Invoke(const std::string& method, float delaySeconds);
  void InvokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

  // Calls a method of this component by name; false (and a log line) when it has none.
  bool CallByName(std::string_view method, const std::any& arg = {});

  template <typename T>
  T* GetComponent() const;

 protected:
  bool mirrorsTransform_ = false;

 private:
  friend class Object;
  friend class Engine;
  bool enabled_ = true;
  bool awake_ = false;
  bool registered_ = false;  // in the engine's per-frame lists
  bool started_ = false;
  bool destroyed_ = false;
  bool resting_ = false;
  uint32_t hooks_ = 0;
  uint64_t callOrder_ = 0;  // where it stands in the per-frame calls, given when it joins them
  int32_t listIndex_[3] = {-1, -1, -1};  // update, fixed, late
};

template <typename T>
constexpr uint32_t HooksOf() {
  uint32_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) h |= kHookStart;
  using P = void (Component::*)(PointerEventData&);
  if constexpr (!std::is_same_v<decltype(&T::OnPointerEnter), P>) h |= kHookPointerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerExit), P>) h |= kHookPointerExit;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), P>) h |= kHookPointerDown;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerUp), P>) h |= kHookPointerUp;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerClick), P>) h |= kHookPointerClick;
  if constexpr (!std::is_same_v<decltype(&T::OnBeginDrag), P>) h |= kHookBeginDrag;
  if constexpr (!std::is_same_v<decltype(&T::OnDrag), P>) h |= kHookDrag;
  if constexpr (!std::is_same_v<decltype(&T::OnEndDrag), P>) h |= kHookEndDrag;
  using C = void (Component::*)(Collider*);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), C> || !std::is_same_v<decltype(&T::OnTriggerStay), C> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), C>)
    h |= kHookTrigger;
  return h;
}

}  // namespace engine
