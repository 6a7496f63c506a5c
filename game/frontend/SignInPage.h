// The sign-in page: sign in to the game-services account (a one-time credit of 250 coins on the
// first success) or go on as a guest. Both end in the menu.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SignInPage : public engine::Component {
  LR_COMPONENT(SignInPage)
 public:
  LR_METHODS(LR_METHOD(onSigIn), LR_METHOD(OnCallBackSignWithGoogle), LR_METHOD(OnGuest))

  static engine::Ref<SignInPage> instance;
  engine::Ref<engine::Object> loadingObj;

  void Awake() override;
  void onSigIn();
  void OnCallBackSignWithGoogle();
  void OnGuest();

 private:
  void GoToMenu();
};

}  // namespace game
