/*
 * Turns the audio sources of the current engine into one JSON object for the run's dump, reading
 * each source's live state and working out how loud it is heard.
 */
#include "app/AudioDump.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace app {
namespace {

double Round4(double v) { return std::round(v * 1e4) / 1e4; }

}  // namespace

nlohmann::ordered_json CollectAudio() {
  nlohmann::ordered_json out;
  const float master = engine::Audio().MasterVolume();
  out["master"] = Round4(master);
  nlohmann::ordered_json sources = nlohmann::ordered_json::array();
  // Without a current engine the array stays empty, yet both keys are still written.
  if (engine::Engine::HasCurrent()) {
    for (engine::AudioSource* a : engine::FindObjectsOfType<engine::AudioSource>(true)) {
      const bool enabled = a->IsActiveAndEnabled();
      const bool playing = a->IsPlaying();
      nlohmann::ordered_json s;
      s["path"] = a->gameObject->Path();
      s["clip"] = a->clip ? a->clip->name : "";
      s["enabled"] = enabled;
      s["playing"] = playing;
      s["volume"] = Round4(a->Volume());
      s["mute"] = a->Mute();
      // Volume 0.5 under a master of 0.8 gives 0.4; a muted source gives 0.
      s["heard"] = enabled && playing && !a->Mute() ? Round4(a->Volume() * master) : 0.0;
      sources.push_back(std::move(s));
    }
  }
  out["sources"] = std::move(sources);
  return out;
}

}  // namespace app
