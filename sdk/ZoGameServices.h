// Sign-in to the game-services account, scores and achievements. A successful sign-in is
// reported to the sign-in page through the facade, once per sign-in that was asked for.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "packages/gameservices/GameServices.h"

namespace sdk {

class ZoGameServices : public engine::Component {
  LR_COMPONENT(ZoGameServices)
 public:
  static engine::Ref<ZoGameServices> instance;
  std::string PlusUrl;

  void Awake() override;

  void SignIn();
  void ProcessAuthentication(bool success);
  void ProcessLoadedAchievements(const std::vector<gameservices::Achievement>& list);
  bool IsConnected();
  void ShowLeaderBoard();
  void ShowAchivements();
  void SubmitScore(int score);
  void UnlockAchivements(int index);
  void SignOut() {}
  void ResetAllAchivements() {}
  void ShowGPlus() {}
  void HideGplus() {}
  void SetGPlus(float, float) {}

 private:
  // Sign-ins asked for and not yet answered; each success is reported once.
  int pendingSignIns_ = 0;
};

}  // namespace sdk
