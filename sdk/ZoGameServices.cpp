/*
 * Passes sign-in, score and achievement requests to the current GameServices object and handles
 * the answers that arrive by callback. SignIn counts a request, and ProcessAuthentication takes it
 * off the count, logs the outcome and, on success, asks for the achievements, which are only
 * logged. The callbacks check their reference to the component before using it.
 */
#include "sdk/ZoGameServices.h"

#include "engine/core/Log.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoAllCalls.h"

using gameservices::GameServices;

namespace sdk {

engine::Ref<ZoGameServices> ZoGameServices::instance;

void ZoGameServices::Awake() { instance = this; }

void ZoGameServices::SignIn() {
  ++pendingSignIns_;
  engine::Ref<ZoGameServices> self(this);
  GameServices::Current().Authenticate([self](bool ok) {
    if (self) self->ProcessAuthentication(ok);
  });
}

void ZoGameServices::ProcessAuthentication(bool success) {
  // A failed answer uses up a request too. With a count of 1, a failure brings it to 0, and a
  // success that then arrives unasked loads achievements but is not reported to ZoAllCalls.
  bool asked = pendingSignIns_ > 0;
  if (asked) --pendingSignIns_;
  if (!success) {
    engine::Log("Failed to authenticate");
    return;
  }
  engine::Log("Authenticated, checking achievements");
  engine::Ref<ZoGameServices> self(this);
  GameServices::Current().LoadAchievements([self](std::vector<gameservices::Achievement> list) {
    if (self) self->ProcessLoadedAchievements(list);
  });
  if (asked)
    if (ZoAllCalls* calls = ZoAllCalls::instance.Get()) calls->CallBackSignInGoogle();
}

void ZoGameServices::ProcessLoadedAchievements(const std::vector<gameservices::Achievement>& list) {
  if (list.empty()) engine::Log("Error: no achievements found");
  else engine::Log("Got " + std::to_string(list.size()) + " achievements");
}

bool ZoGameServices::IsConnected() { return GameServices::Current().IsAuthenticated(); }

void ZoGameServices::ShowLeaderBoard() { GameServices::Current().ShowLeaderboardUI(); }

void ZoGameServices::ShowAchivements() { GameServices::Current().ShowAchievementsUI(); }

void ZoGameServices::SubmitScore(int score) {
  GameServices::Current().ReportScore(static_cast<long long>(score), ZoAds::googleLeaderBoardAndroidID, nullptr);
}

// An index outside the configured list is ignored; 100.0 reports the achievement as complete.
void ZoGameServices::UnlockAchivements(int index) {
  if (index < 0 || index >= static_cast<int>(ZoAds::googleAchievementIDs.size())) return;
  GameServices::Current().ReportProgress(ZoAds::googleAchievementIDs[index], 100.0, nullptr);
}

}  // namespace sdk
