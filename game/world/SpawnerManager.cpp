#include "game/world/SpawnerManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/level/GameManager.h"
#include "packages/tween/Tween.h"

using namespace engine;

namespace game {

Ref<SpawnerManager> SpawnerManager::instance;

void SpawnerManager::Awake() { instance = this; }

Vec3 SpawnerManager::PointerOnCanvas(Canvas* canvas) {
  Vec2 screen = Input::MousePosition();
  if (Input::TouchCount() > 0) screen = Input::GetTouch(0).position;
  if (!canvas) return {screen.x, screen.y, 0};
  // A screen point inside the canvas rectangle, then through the canvas transform to the world,
  // so the coin lands under the finger whatever camera draws the canvas.
  RectTransform* rect = RectTransform::Of(canvas->gameObject);
  Vec2 local;
  if (!rect->ScreenPointToLocalPoint(screen, local)) return {screen.x, screen.y, 0};
  return canvas->gameObject->TransformPoint({local.x, local.y, 0});
}

void SpawnerManager::SpawnCoinsAnimation() {
  spawnCoinCount += 1;
  Image* source = coinsImage.Get();
  if (!source) return;
  Vec3 at = PointerOnCanvas(myCanvas.Get());
  Object* copy = Instantiate(source->gameObject, source->gameObject->Parent());
  if (!copy) return;
  copy->SetActive(true);
  // A fresh rectangle takes its layout fields on its first refresh, which would put the copy
  // back on the picture it was copied from; refresh first so the move below is kept.
  RectTransform::Of(copy)->Refresh();
  copy->SetPosition(at);
  copy->SetLocalScale(source->gameObject->LocalScale());
  if (Object* sound = deathClipPref.Get()) {
    Camera* cam = Camera::Main();
    Instantiate(sound, cam ? cam->gameObject->Position() : Vec3{}, Quat{});
  }
  Vec3 target = copy->LocalPosition();
  if (Image* icon = currency_Coin.Get()) {
    RectTransform::Of(icon->gameObject)->Refresh();
    Vec3 p = icon->gameObject->LocalPosition();
    target.x = p.x;
    target.y = p.y;
  }
  tween::Tween::MoveLocal(copy, target, 0.5f).Delay(0.1f).Ease("linear").OnComplete(copy, "CoinsFinishAnimation");
}

void SpawnerManager::CoinsFinishAnimation() {
  if (Image* icon = currency_Coin.Get())
    if (auto* a = icon->gameObject->GetComponent<Animator>()) a->SetTrigger("Blink");
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  gm->DollarTaken(1);
  gm->UpdateCurrency();
  if (spawnCoinCount >= 50) {
    gm->GemsTaken(1);
    spawnCoinCount = 0;
    gm->UpdateCurrency();
  }
}

}  // namespace game
