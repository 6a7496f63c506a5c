// How the services layer reaches the game without knowing its classes: the game fills these at
// boot with "if the receiver exists in this scene, call it". An empty slot means the game has
// no such receiver, and the call is skipped.
#pragma once
#include <functional>

namespace sdk {

struct GameCallbacks {
  std::function<void()> menuOnCallBackVideo;                // Menu.OnCallBackVideo
  std::function<void()> gameManagerOnCallBackVideo;         // GameManager.OnCallBackVideo
  std::function<void(int)> menuOnCallBackPurchasedItem;     // Menu.OnCallBackPurchasedItem(n)
  std::function<void(int)> gameManagerOnCallBackPurchasedItem;  // GameManager.OnCallBackPurchasedItem(n)
  std::function<void()> signInPageOnCallBackSignWithGoogle;  // SignInPage.OnCallBackSignWithGoogle
  std::function<void()> menuCallBackOnYouTubeSubscripe;     // Menu.CallBackOnYouTubeSubscripe

  static GameCallbacks& Get() {
    static GameCallbacks c;
    return c;
  }
};

}  // namespace sdk
