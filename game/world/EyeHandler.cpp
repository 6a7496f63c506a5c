#include "game/world/EyeHandler.h"

using namespace engine;

namespace game {
namespace {
void Show(const Ref<Object>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

// Started on every enable rather than once: a ghost's face is switched off while it lies hidden,
// and switching off ends the routine.
void EyeHandler::OnEnable() { StartCoroutine(Blink()); }

Routine EyeHandler::Blink() {
  for (;;) {
    co_await NextFrame();
    Show(eyeHalf, true);
    Show(eyeFull, false);
    co_await WaitForSeconds(0.1);
    Show(eyeHalf, false);
    Show(eyeFull, true);
    co_await WaitForSeconds(0.15);
    Show(eyeHalf, false);
    Show(eyeFull, false);
    co_await WaitForSeconds(5);
  }
}

}  // namespace game
