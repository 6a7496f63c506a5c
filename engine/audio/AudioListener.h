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
  // A mute on top of the volume, for overlays that own the screen (a full-screen ad): the game's
  // own volume setting is kept and comes back when the mute is lifted. Volume() keeps answering
  // the game's setting while muted.
  static void SetMuted(bool muted);
  static bool Muted();
};

}  // namespace engine
