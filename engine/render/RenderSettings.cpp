/*
 * Keeps one shared settings object, built on first use and reset in place.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

RenderSettingsData& RenderSettings::Get() {
  static RenderSettingsData data;
  return data;
}

void RenderSettings::Reset() { Get() = RenderSettingsData{}; }

}  // namespace engine
