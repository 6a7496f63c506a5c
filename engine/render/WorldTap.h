// Taps on world objects. A press that no widget takes (EventSystem's world-tap hook) becomes a
// ray from the main camera through the pointer into the physics world; the object hit gets the
// pointer-down call, and the release gets pointer-up and, when it lands on the same handler,
// pointer-click. Each call goes to the first object from the one hit up through its parents
// that has an active, enabled component handling it (as widgets are routed), so a ghost's
// collider on a child part still reaches the ghost's own component. Works headless: it needs
// physics and a camera, not a window.
#pragma once
#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/physics_types.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class WorldTap : public EngineSystem {
 public:
  static constexpr int kOrder = -85;  // after the event system (-90) has routed this frame's input

  // Adds the system to the engine once and connects it to the event system (now, or on the
  // first frame if the event system is added later).
  static WorldTap* Install(Engine& eng);
  static WorldTap* Current();

  WorldTap();
  ~WorldTap() override;
  int Order() const override { return kOrder; }
  void BeginFrame() override;
  void SceneUnloading() override;

  // What taps hit: object layers and whether trigger volumes count (they do by default).
  uint32_t layerMask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Collide;

  // The object under a screen point (pixels, origin bottom-left) through the main camera, or
  // null. Fills *hit when given.
  Object* ObjectAt(Vec2 screen, RaycastHit* hit = nullptr) const;

  // The press and release of one pointer; the event system and the release watch call these.
  void Press(Vec2 screen);
  void Release(Vec2 screen);
  bool IsPressed() const { return pressed_; }
  // The object the last world press hit (null when it hit nothing).
  Object* LastPressed() const { return lastHit_.Get(); }

 private:
  void Connect(Engine& eng);

  bool connected_ = false;
  bool pressed_ = false;
  PointerEventData data_;
  Ref<Object> lastHit_;
  Ref<Object> clickHandler_;
  std::shared_ptr<WorldTap*> self_;  // what the event system's hook holds; cleared on destruction
};

}  // namespace engine
