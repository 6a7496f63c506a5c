// The calm background music loop (kept apart from the effects because it is by far the largest
// clip and is only built when the menu first asks for it).
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace content {

std::shared_ptr<engine::AudioClip> MakeMusicLoop();

}  // namespace content
