// The listener: the component a camera carries to hear the scene, and the master volume every
// source is heard through (0..1; the pause page sets it to 0).
#pragma once
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
  LR_COMPONENT(AudioListener)
 public:
  static void SetVolume(float volume);
  static float Volume();
};

}  // namespace engine
