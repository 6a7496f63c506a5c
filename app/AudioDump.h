// The sound part of the automation dump: which audio sources the scene has and how loud each is
// heard, so a headless run can show that a switched-off music source is silent.
#pragma once
#include <nlohmann/json.hpp>

namespace app {

// {"master": listener volume, "sources": [{"path", "clip", "enabled", "playing", "volume",
// "mute", "heard"}]}; "heard" is what reaches the speakers: 0 unless the source is enabled,
// playing and not muted, else its volume times the master volume.
nlohmann::ordered_json CollectAudio();

}  // namespace app
