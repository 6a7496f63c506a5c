// The frame's first system: applies the input fed since the last frame (see Input.h) before
// anything else runs, so pointer routing and every component see the same state all frame.
#pragma once
#include "engine/core/Engine.h"

namespace engine {

class InputSystem : public EngineSystem {
 public:
  static constexpr int kOrder = -100;
  // A new engine starts with nothing pressed and nothing queued.
  InputSystem();
  ~InputSystem() override;
  int Order() const override { return kOrder; }
  void BeginFrame() override;
};

}  // namespace engine
