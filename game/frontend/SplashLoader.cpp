#include "game/frontend/SplashLoader.h"

#include "engine/core/Engine.h"
#include "game/state/GameData.h"

using namespace engine;

namespace game {

void SplashLoader::Start() {
  GameData::SetIsFrom("");
  if (GUITexture* pic = bg.Get()) {
    // The overlay rectangle is the inset alone when the transform adds no size of its own.
    pic->gameObject->SetLocalPosition({0, 0, pic->gameObject->LocalPosition().z});
    pic->gameObject->SetLocalScale({0, 0, 1});
    Engine& eng = Engine::Current();
    pic->pixelInset = Rect(0, 0, static_cast<float>(eng.ScreenWidth()),
                           static_cast<float>(eng.ScreenHeight()));
  }
  StartCoroutine(LoadMenu());
}

Routine SplashLoader::LoadMenu() {
  co_await WaitForSeconds(4);
  Engine::Current().LoadScene("Menu");
}

}  // namespace game
