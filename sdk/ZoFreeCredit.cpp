/*
 * Runs the free-credit page's own YouTube rewards. Opening a link records its kind and the start
 * time; the next focus gain compares the time away with that kind's minimum, pays or asks for
 * another try, and then refreshes the buttons.
 */
#include "sdk/ZoFreeCredit.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/os/OS.h"
#include "engine/ui/Button.h"
#include "game/state/GameData.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoAllCalls.h"
#include "sdk/ZoNotification.h"

namespace sdk {
namespace {
float Now() { return static_cast<float>(engine::Time::Now()); }
void Toast(const std::string& msg) {
  if (ZoNotification* n = ZoNotification::instance.Get()) n->ToastMessage(msg);
}
void AddCoins(int amount) { game::GameData::SetCoins(game::GameData::GetCoins() + amount); }
}  // namespace

void ZoFreeCredit::Start() { CheckCreditStuff(); }

void ZoFreeCredit::CheckCreditStuff() {
  // Buttons are only ever switched off here, and an unassigned one is skipped.
  if (signInF && ZoAllCalls::IsSignInFacebookCreditGet()) signInF->SetInteractable(false);
  if (signInG && ZoAllCalls::IsSignInGoogleCreditGet()) signInG->SetInteractable(false);
  if (subscribeYT && ZoAllCalls::IsSubscribeChannel()) subscribeYT->SetInteractable(false);
}

void ZoFreeCredit::OnYoutubeSubscribeBy() {
  freeCreditType = "YouTubeBy";
  nativeOutTime = Now();
  engine::OpenURL(ZoAds::youTubeSubUrl);
}

void ZoFreeCredit::WatchYouTubeVideo() {
  freeCreditType = "YouTubeVideo";
  nativeOutTime = Now();
  int pick = engine::Engine::Current().Rng().Range(0, static_cast<int>(youTubeVideoUrl.size()));
  engine::OpenURL(youTubeVideoUrl[pick]);
}

void ZoFreeCredit::OnApplicationFocus(bool focus) {
  if (!focus) return;
  float now = Now();
  if (freeCreditType == "YouTube" || freeCreditType == "YouTubeBy") {
    // A second attempt pays however short it is: back after 1, the count becomes 1 and nothing is
    // paid; back after 1 again, the count passes the test.
    if (now - nativeOutTime >= 3 || subscriptionCount > 0) {
      nativeOutTime = now;
      ZoAllCalls::SetIsSubscribeChannelTo("true");
      Toast("You just rewarded 1,000 coins for subscribing our channel");
      AddCoins(1000);
    } else {
      ++subscriptionCount;
      Toast("Must subscribe to channel, Try Again");
    }
  } else if (freeCreditType == "YouTubeVideo") {
    // A video needs 20 rather than 3, and no flag is stored, so it can pay again.
    if (now - nativeOutTime >= 20) {
      nativeOutTime = now;
      Toast("You just rewarded 50 coins for subscribing our channel");
      AddCoins(50);
    } else {
      Toast("Must watch a video, Try again");
    }
  }
  freeCreditType.clear();
  // Runs after the payout so that a credit just earned disables its button immediately.
  CheckCreditStuff();
}

}  // namespace sdk
