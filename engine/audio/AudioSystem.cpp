/*
 * Passes each frame's unscaled time to the current backend's clock.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSystem::BeginFrame() { Audio().Advance(Time::UnscaledDelta()); }

}  // namespace engine
