#include "game/world/LightBlinker.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void LightBlinker::OnEnable() { lightRoutine = StartCoroutine(Blink()); }

void LightBlinker::OnDisable() {
  if (lightRoutine) StopCoroutine(lightRoutine);
}

engine::Routine LightBlinker::Blink() {
  // One routine for as long as the lamp is on (a crossing has several lamps and a long line
  // many crossings), and the renderer looked up again only if it has gone.
  engine::Ref<engine::MeshRenderer> renderer;
  auto show = [&](const std::shared_ptr<engine::Texture2D>& texture) {
    engine::MeshRenderer* r = renderer.Get();
    if (!r) {
      r = GetComponent<engine::MeshRenderer>();
      renderer = r;
    }
    // Each renderer owns its material, so changing it here changes this lamp only.
    if (r) r->material.texture = texture;
  };
  for (;;) {
    co_await engine::WaitForSeconds(0.5);
    show(lightOn);
    co_await engine::WaitForSeconds(0.5);
    show(lightOff);
  }
}

}  // namespace game
