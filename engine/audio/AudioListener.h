// The listener: the component a camera carries to hear the scene, and the master volume every
// source is heard through (0..1; the pause page and the loading screen set it to 0). The
// player's own volume setting is a second factor on top of it, so the game's mutes and the
// player's choice never overwrite each other.
#pragma once
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
  LR_COMPONENT(AudioListener)
 public:
  static void SetVolume(float volume);
  static float Volume();
  // The player's volume (0..1, 1 at start); what is heard is Volume() x PlayerVolume().
  static void SetPlayerVolume(float volume);
  static float PlayerVolume();
  // A mute on top of both, for overlays that own the screen (a full-screen ad): the volumes are
  // kept and heard again when the mute is lifted, and can be changed under it.
  static void SetMuted(bool muted);
  static bool Muted();
};

}  // namespace engine
