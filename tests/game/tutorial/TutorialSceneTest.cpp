// The guide in the scenes as the program builds them: the ghost scene from the opening talk to the
// first level, the hunt played again without the guide, and level 1's lessons followed by a
// player who does what the guide says.
#include <gtest/gtest.h>

#include <string>

#include "app/Automation.h"
#include "content/Content.h"
#include "engine/input/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/tutorial/TutotorialController.h"
#include "game/world/zombie.h"
#include "packages/track/Cart.h"
#include "tests/content/SceneFixture.h"

namespace {

using namespace engine;
using game::GameData;
using game::TutotorialController;

struct TutorialSceneTest : scenetest::SceneFixture {
  void Load(const std::string& scene, int level, int mode) {
    GameData::SetLevel(level);
    GameData::SetMode(mode);
    GameData::SetTrainSpeed(1, 140);
    ASSERT_TRUE(LoadScene(scene));
  }
  template <class F>
  bool RunUntil(F&& done, double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      eng->Step(1.0 / 60);
    }
    return done();
  }
  std::string Said() {
    TutotorialController* tc = TutotorialController::instance.Get();
    return tc && tc->conversationText ? tc->conversationText->text : "";
  }
};

bool IsPrefixOfALine(const std::string& shown, const std::vector<std::string>& lines, size_t from) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind(shown, 0) == 0) return true;
  return false;
}

TEST_F(TutorialSceneTest, GhostSceneFromTheOpeningTalkToTheFirstLevel) {
  Load("TutorialGhost", 0, 0);
  Run(5);
  TutotorialController* tc = TutotorialController::instance.Get();
  ASSERT_NE(tc, nullptr);
  EXPECT_TRUE(tc->panel->ActiveSelf());
  EXPECT_TRUE(IsPrefixOfALine(Said(), tc->theConversation, 1)) << Said();

  // The first ghost comes with the pointing hand once the talk is over.
  Object* first = tc->skeletonObj.Get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(RunUntil([&] { return first->ActiveSelf(); }, 25));
  EXPECT_TRUE(tc->handObj->ActiveSelf());
  EXPECT_EQ(first->name, "zombie");
  Run(0.5);
  std::string why;
  ASSERT_TRUE(app::TapWorldObject(first, why)) << why;
  Run(1);
  EXPECT_EQ(GameData::GetTotalDollar(), 1);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_FALSE(tc->handObj->ActiveSelf());
  EXPECT_TRUE(IsPrefixOfALine(Said(), tc->theConversationFinal, 0)) << Said();

  // The hunt: ghosts come until the countdown ends, then the guide says goodbye.
  ASSERT_TRUE(RunUntil([&] { return !eng->FindObjectsOfType<game::zombie>().empty(); }, 15));
  EXPECT_FALSE(tc->panel->ActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return tc->panel->ActiveSelf(); }, 130));
  EXPECT_TRUE(eng->FindObjectsOfType<game::zombie>().empty());
  EXPECT_EQ(GameData::Level(), 0);
  ASSERT_TRUE(RunUntil([&] { return eng->ActiveScene().Name() != "TutorialGhost"; }, 25));
  EXPECT_EQ(eng->ActiveScene().Name(), "Menu");
  EXPECT_EQ(GameData::Level(), 1);
  EXPECT_EQ(GameData::GetStarted(), 1);
}

TEST_F(TutorialSceneTest, GhostScenePlayedAgainHuntsAtOnceWithoutTheGuide) {
  Load("TutorialGhost", 4, 0);
  Run(0.2);
  TutotorialController* tc = TutotorialController::instance.Get();
  ASSERT_NE(tc, nullptr);
  EXPECT_FALSE(tc->panel->ActiveSelf());
  EXPECT_FALSE(tc->skeletonObj->ActiveSelf());
  EXPECT_TRUE(RunUntil([&] { return !eng->FindObjectsOfType<game::zombie>().empty(); }, 5));
  EXPECT_FALSE(game::GameManager::instance->stopTimer);
}

TEST_F(TutorialSceneTest, LevelOneLessonsFollowedByAnAttentivePlayer) {
  Load("InGame", 1, 1);
  Run(0.5);
  TutotorialController* tc = TutotorialController::instance.Get();
  ASSERT_NE(tc, nullptr);
  ASSERT_TRUE(tc->isInTutorailMode);
  game::GameManager* gm = game::GameManager::instance.Get();
  Slider* throttle = gm->speedSlider.Get();
  EXPECT_FLOAT_EQ(throttle->MaxValue(), 8);
  auto* cart = eng->ActiveScene().FindByPath("Train")->GetComponent<track::Cart>();
  // Level 1's junction is thrown to the right, as its sign shows; the player holds the lever over.
  Input::FeedKey(KeyCode::Right, true);

  // The throttle hint: push it up.
  ASSERT_TRUE(RunUntil([&] { return tc->accelHelpAnim->ActiveSelf(); }, 15));
  throttle->SetValue(4);
  Run(0.1);
  EXPECT_FALSE(tc->accelHelpAnim->ActiveSelf());
  EXPECT_EQ(std::string("That\u2019s Great").rfind(Said(), 0), 0u) << Said();

  // The brake hint: hold the brake until the throttle is down.
  ASSERT_TRUE(RunUntil([&] { return tc->breakHelpAnim->ActiveSelf(); }, 15));
  std::string why;
  ASSERT_TRUE(app::PressObject(eng->ActiveScene().FindByPath("Canvas/HUD/brakeButton"), why)) << why;
  ASSERT_TRUE(RunUntil([&] { return !tc->breakHelpAnim->ActiveSelf(); }, 10));
  ASSERT_TRUE(app::ReleaseObject(eng->ActiveScene().FindByPath("Canvas/HUD/brakeButton"), why)) << why;

  // Lesson 3 shows the throttle hint again; it goes within 4 s. Then drive on.
  ASSERT_TRUE(RunUntil([&] { return tc->accelHelpAnim->ActiveSelf(); }, 15));
  EXPECT_TRUE(RunUntil([&] { return !tc->accelHelpAnim->ActiveSelf(); }, 4.1));
  // The level's countdown runs through the lessons: the player drives on at full throttle.
  throttle->SetValue(8);

  // Near the station the guide says to slow down; the player brakes when told to stop.
  ASSERT_TRUE(RunUntil([&] { return Said() == "Slow the train first"; }, 300));
  throttle->SetValue(4);
  ASSERT_TRUE(RunUntil([&] { return tc->isWaitingForStop; }, 120));
  ASSERT_TRUE(app::PressObject(eng->ActiveScene().FindByPath("Canvas/HUD/brakeButton"), why)) << why;
  ASSERT_TRUE(RunUntil([&] { return std::abs(cart->Speed()) < 0.01f; }, 60));
  EXPECT_TRUE(RunUntil([&] { return !tc->isInTutorailMode; }, 20));
  EXPECT_EQ(Said(), "Bye!  See You Around");
  EXPECT_FALSE(tc->panel->ActiveSelf());
  Input::FeedKey(KeyCode::Right, false);
  // Standing in the station, the level completes: the next level is stored and opened.
  EXPECT_TRUE(RunUntil([&] { return Prefs::GetInt("Level") == 2; }, 15)) << Prefs::GetInt("Level");
  EXPECT_EQ(Prefs::GetString("Is2UnLock"), "true");
}

}  // namespace
