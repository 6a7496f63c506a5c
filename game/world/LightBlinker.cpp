#include "game/world/LightBlinker.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void LightBlinker::OnEnable() { lightRoutine = StartCoroutine(Blink()); }

void LightBlinker::OnDisable() {
  if (lightRoutine) StopCoroutine(lightRoutine);
}

engine::Routine LightBlinker::Blink() {
  co_await engine::WaitForSeconds(0.5);
  // Each renderer owns its material, so changing it here changes this lamp only.
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->material.texture = lightOn;
  co_await engine::WaitForSeconds(0.5);
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->material.texture = lightOff;
  lightRoutine = StartCoroutine(Blink());
}

}  // namespace game
