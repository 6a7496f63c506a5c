// The ghosts' sounds (a rising moan as one climbs out, a dull hit when one strikes the train, the
// pop and fizz of one blowing up) are made with the game's other sounds, so they share the
// sound cache, are made on the start-up worker, and are silent stand-ins in a headless run.
#include <string>

#include "content/sounds/Sounds.h"
#include "content/world/Ghosts.h"
#include "engine/core/Log.h"

namespace content {

std::shared_ptr<const engine::AudioClip> GhostSound(const std::string& name) {
  if (name != "ghostRise" && name != "ghostHit" && name != "ghostBurst") {
    engine::Log("SOUNDS: [" + name + "] no such ghost sound");
    return nullptr;
  }
  return Sound(name);
}

}  // namespace content
