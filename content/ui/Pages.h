// The level's pages (completion, failure, the save-me offer, the reward and rating panels) and
// the carriage panel, built from the engine's UI. Every page moves: an animator on each moving
// part carries the bool "In", which the level controller sets, and `PageMotion` eases the part
// in (scale or slide) and out again; a page root that has moved out is put away (inactive), so
// it takes no taps and the next opening starts from the hidden pose.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Scene;
class Text;
class Image;
class Button;
class Animator;
}  // namespace engine

namespace content {

class PageMotion : public engine::Component {
  LR_COMPONENT(PageMotion)
 public:
  enum class Kind { Scale, Slide, Fade };
  Kind kind = Kind::Scale;
  engine::Vec2 slideFrom{0, -700};  // Slide: where the part rests while out, from its home
  float seconds = 0.3f;
  bool putAwayWhenOut = false;  // page roots: inactive once fully out

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  float Progress() const { return t_; }

 private:
  void Apply();
  engine::Ref<engine::Animator> anim_;
  engine::Vec2 home_{};
  float baseAlpha_ = 1;
  float t_ = 0;
  bool homeKnown_ = false;
};

struct LevelPages {
  engine::Object* canvas = nullptr;
  // Completion.
  engine::Object* levelCompletePage = nullptr;
  engine::Text* currentXpPoint_Com = nullptr;
  engine::Text* totalXpPoints = nullptr;
  engine::Text* coinsEarnTxt_Com = nullptr;
  std::vector<engine::Object*> stars;
  engine::Button* OnPlayLevelCom = nullptr;
  engine::Button* OnHomeLevelCom = nullptr;
  // Failure.
  engine::Object* levelFailedPage = nullptr;
  engine::Button* OnRetryFailed = nullptr;
  engine::Button* OnHomeLevelFailed = nullptr;
  // Save-me offer.
  engine::Object* saveObj = nullptr;
  engine::Object* saveMeFade = nullptr;
  engine::Image* saveMeFillBar = nullptr;
  engine::Button* OnSaveByYes = nullptr;
  engine::Button* OnCloseSaveMe = nullptr;
  // Reward and rating panels.
  engine::Object* rewardPanel = nullptr;
  engine::Text* rewardCoinsText = nullptr;
  engine::Button* OnCloseRewardPanel = nullptr;
  engine::Object* RatePanel = nullptr;
  engine::Button* OnRateNow = nullptr;
  engine::Button* OnRateLater = nullptr;
  engine::Button* OnNeverRate = nullptr;
  // Pause.
  engine::Object* pausePage = nullptr;
  engine::Button* OnClosePause = nullptr;
  engine::Button* OnRetryPause = nullptr;
  engine::Button* OnHome = nullptr;
  // Loading.
  engine::Object* loadingObj = nullptr;
  engine::Text* loadingText = nullptr;
  engine::Image* loadingImage = nullptr;
};

// Builds every page on its own canvas above the head-up display, each one inactive.
LevelPages BuildLevelPages(engine::Scene& s);

struct CarriagePanel {
  engine::Object* panel = nullptr;
  std::vector<engine::Object*> carriageObj;  // display model per type; 0 unused
  engine::Text* noOfCarriageText = nullptr;
  engine::Text* priceCarriageText = nullptr;
  engine::Button* addSprite = nullptr;
  engine::Button* buySprite = nullptr;
  engine::Button* OnNext = nullptr;
  engine::Button* OnPre = nullptr;
  engine::Button* OnCloseCarraigePanel = nullptr;
};

// The carriage panel with a drawing of each carriage type; `colors` gives each type's body
// colour (index 0 unused), so the drawing matches the carriage on the line.
CarriagePanel BuildCarriagePanel(engine::Scene& s, engine::Object* canvas,
                                 const std::vector<engine::Color>& colors,
                                 const std::vector<std::string>& names);

}  // namespace content
