/*
 * Keeps two volume factors and a mute for the whole process, and pushes their combined result to
 * the current backend as its master volume whenever a setter changes it.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/math/Math.h"

namespace engine {
namespace {

float gameVolume = 1;
float playerVolume = 1;
bool muted = false;

float Sane(float v) { return std::isnan(v) ? 0.0f : Clamp01(v); }

// Factors of 0.5 and 0.8 give 0.4; muting sends 0 but leaves both stored.
void Apply() { Audio().SetMasterVolume(muted ? 0.0f : gameVolume * playerVolume); }

}  // namespace

void AudioListener::SetVolume(float volume) {
  gameVolume = Sane(volume);
  Apply();
}

float AudioListener::Volume() { return gameVolume; }

void AudioListener::SetPlayerVolume(float volume) {
  playerVolume = Sane(volume);
  Apply();
}

float AudioListener::PlayerVolume() { return playerVolume; }

void AudioListener::SetMuted(bool on) {
  if (on == muted) return;
  muted = on;
  Apply();
}

bool AudioListener::Muted() { return muted; }

}  // namespace engine
