/*
 * Takes the player from the sign-in page to the menu scene, either directly as a guest or through
 * the callback that follows a sign-in.
 */
#include "game/frontend/SignInPage.h"

#include "engine/core/Engine.h"
#include "game/frontend/Services.h"
#include "game/state/GameData.h"

namespace game {

engine::Ref<SignInPage> SignInPage::instance;

void SignInPage::Awake() { instance = this; }

void SignInPage::onSigIn() {
  // The result comes back through OnCallBackSignWithGoogle; without the facade nothing happens.
  services::SignInGoogle();
}

void SignInPage::OnCallBackSignWithGoogle() {
  // The stored flag limits the credit to one; later sign-ins skip it and still reach the menu.
  if (!services::IsSignInGoogleCreditGet()) {
    services::SetIsSignInGoogleCreditGet("true");
    services::ToastMessage("Successfully Get 250 Coins for Sign In");
    GameData::SetCoins(GameData::GetCoins() + 250);
  }
  GoToMenu();
}

void SignInPage::OnGuest() { GoToMenu(); }

void SignInPage::GoToMenu() {
  if (loadingObj) loadingObj->SetActive(true);
  engine::Engine::Current().LoadScene("Menu");
}

}  // namespace game
