// The daily reward: a panel of four day buttons that pops up in the menu when the countdown
// timer on the same object finds the next-reward stamp passed. Only today's button takes a
// press; it pays that day's coins, moves the day on (1, 2, 3, 4, then 1 again), restarts the
// timer and shrinks the panel away. Within one visit of the menu the panel opens at most once and
// pays at most once; the day and the stamp are kept in the save store.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

namespace engine {
class Animator;
class Button;
class Object;
class RawImage;
class Text;
}  // namespace engine

namespace game {

// A day tile of the reward strip: day number, amount and the picture of the reward kind.
class DailyRewardSP : public engine::Component {
  LR_COMPONENT(DailyRewardSP)
 public:
  engine::Ref<engine::Text> dayTxt;
  engine::Ref<engine::Text> volumeTxt;
  std::vector<engine::Ref<engine::RawImage>> imageType;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Object> claimedObj;
  engine::Ref<engine::Object> unClaimedObj;

  void SetReward(int day, const std::string& volume, int currentNType);
};

// What a day tile shows and pays, as data.
struct DailyRewardVolume {
  std::string prefValue;
  std::string volume;
  int currentNType = 0;
  int rewardAction = 0;
};

class DailyReward : public engine::Component {
  LR_COMPONENT(DailyReward)
 public:
  engine::Ref<engine::Object> panel;
  // Indexed by day number 1..4; entry 0 stays empty.
  std::vector<engine::Ref<engine::Button>> claimButton;
  std::vector<engine::Ref<engine::RawImage>> todaySymbol;
  std::string messageToVisit = "Visit daily to claim your daily rewards ";
  bool isClaimed = false;
  bool isGain = false;
  bool isLoadedPanel = false;

  // Raised after a claim so the menu controller's coin label shows the new balance at once. The
  // menu binds its refresh to it as a listener owned by the menu, so a menu that is gone is
  // never called; without a menu nobody hears it.
  static engine::Event<> onCoinsChanged;

  void GainSomethingByTime();
  void OnClaimReward(int coins);
  void AnimateToUP();
  void ClaimedNow();
  static int GetDay();
  static void SetDay(int day);
  void SetDailyRewardPanel();
  void LoadRewardPanel();
  void UnLoadRewardPanel();
  void OnClaimed();

  LR_METHODS(LR_METHOD(GainSomethingByTime), LR_METHOD_ARG(OnClaimReward, int),
             LR_METHOD(AnimateToUP), LR_METHOD(ClaimedNow), LR_METHOD(SetDailyRewardPanel),
             LR_METHOD(LoadRewardPanel), LR_METHOD(UnLoadRewardPanel), LR_METHOD(OnClaimed))
};

}  // namespace game
