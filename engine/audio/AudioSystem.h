// Keeps the audio backend's clock in step with the frame loop: it moves by the unscaled frame
// time (sound does not stop while the game is paused), so the headless backend ends clips on the
// same frame a device would and "is it playing?" answers alike everywhere.
#pragma once
#include "engine/core/Engine.h"

namespace engine {

class AudioSystem : public EngineSystem {
 public:
  static constexpr int kOrder = -80;
  int Order() const override { return kOrder; }
  void BeginFrame() override;
};

}  // namespace engine
