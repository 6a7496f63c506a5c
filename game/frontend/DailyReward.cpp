#include "game/frontend/DailyReward.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/state/GameData.h"
#include "packages/tween/Tween.h"

namespace game {

engine::Event<> DailyReward::onCoinsChanged;

void DailyRewardSP::SetReward(int day, const std::string& volume, int currentNType) {
  if (dayTxt) dayTxt->text = std::to_string(day);
  if (currentNType >= 0 && currentNType < static_cast<int>(imageType.size()) && imageType[currentNType])
    imageType[currentNType]->gameObject->SetActive(true);
  if (volumeTxt) volumeTxt->text = volume;
}

int DailyReward::GetDay() { return engine::Prefs::GetInt("GameDay", 1); }

void DailyReward::SetDay(int day) { engine::Prefs::SetInt("GameDay", day < 5 ? day : 1); }

void DailyReward::GainSomethingByTime() {
  // The timer says this on every update while the stamp has passed; the panel opens once.
  if (isLoadedPanel) return;
  isGain = true;
  isLoadedPanel = true;
  SetDailyRewardPanel();
  LoadRewardPanel();
}

void DailyReward::SetDailyRewardPanel() {
  for (auto& b : claimButton)
    if (b) b->SetInteractable(false);
  for (auto& m : todaySymbol)
    if (m) m->gameObject->SetActive(false);
  int day = GetDay();
  // A stored day the panel has no button for (an edited or damaged store) would leave the player
  // with nothing to press and the reward stuck; it starts over at day 1.
  if (day < 1 || day > 4) {
    engine::Log("DailyReward: stored GameDay " + std::to_string(day) +
                " is not one of the days 1 to 4; day 1 is offered");
    day = 1;
    SetDay(day);
  }
  if (day < static_cast<int>(claimButton.size()) && claimButton[day])
    claimButton[day]->SetInteractable(true);
  if (day < static_cast<int>(todaySymbol.size()) && todaySymbol[day])
    todaySymbol[day]->gameObject->SetActive(true);
}

void DailyReward::LoadRewardPanel() {
  if (!panel) return;
  panel->SetActive(true);
  tween::Tween::Scale(panel.Get(), {1, 1, 1}, 0.25f).Delay(0.12f).Ease(tween::Ease::InCirc);
}

void DailyReward::UnLoadRewardPanel() {
  // The panel stays active at zero size.
  if (!panel) return;
  tween::Tween::Scale(panel.Get(), {0, 0, 0}, 0.25f).Delay(0.12f).Ease(tween::Ease::InCirc);
}

void DailyReward::OnClaimReward(int coins) {
  if (!isClaimed) GameData::SetCoins(SaturatingAdd(GameData::GetCoins(), coins));
  ClaimedNow();
}

void DailyReward::AnimateToUP() { Invoke("ClaimedNow", 1); }

void DailyReward::ClaimedNow() {
  if (isClaimed) return;
  isClaimed = true;
  SetDay(GetDay() + 1);
  if (gameObject) gameObject->SendMessage("StartNextTime", false);
  isGain = false;
  onCoinsChanged.Invoke();
  UnLoadRewardPanel();
}

void DailyReward::OnClaimed() {}

}  // namespace game
