// Coin flights of tapped ghosts: a coin starts under the finger, pays a dollar only when it lands
// on the coin icon, flights run side by side, and every fiftieth pays a gem.
#include <gtest/gtest.h>

#include "content/ui/Widgets.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/world/CurrencyAnimHandler.h"
#include "game/world/SpawnerManager.h"
#include "tests/game/level/LevelFixture.h"

namespace {

using namespace leveltest;
using game::SpawnerManager;

// Launches coins from a small canvas and checks what they pay and when. Each call of
// SpawnCoinsAnimation copies the hidden coin image to the pointer's position, and the copy travels
// to the coin icon for about 0.6 s. The launch raises the manager's counter, while dollars and
// gems are booked on landing, so the tests read the counter right after a launch and the money
// only after a run longer than the flight.
struct CoinFlightTest : LevelFixture {
  SpawnerManager* manager = nullptr;
  Image* icon = nullptr;
  Object* sound = nullptr;

  void BuildCoins() {
    Build({.level = 2});
    // A fixed screen size gives the pointer positions in the tests a known meaning: {640, 360} is
    // the middle.
    eng->SetScreenSize(1280, 720);
    Scene& s = eng->ActiveScene();
    eng->BeginBatch();
    Object* canvasObj = content::MakeCanvas(s, "Canvas");
    Object* bar = s.CreateObject("TopBar", canvasObj);
    content::Stretch(bar);
    icon = content::MakePanel(s, bar, "currency_Coin", {{0, 1}, {80, -40}, {40, 40}});
    icon->gameObject->AddComponent<Animator>();
    Image* coin = content::MakePanel(s, bar, "coinsImage", {{0, 1}, {80, -40}, {56, 56}});
    coin->gameObject->AddComponent<game::CurrencyAnimHandler>();
    // Inactive, so the search by type in Flights() passes over the original and finds only flying
    // copies.
    coin->gameObject->SetActive(false);
    sound = s.CreateTemplate("coinSound");
    manager = s.CreateObject("SpawnerManager")->AddComponent<SpawnerManager>();
    manager->myCanvas = canvasObj->GetComponent<Canvas>();
    manager->coinsImage = coin;
    manager->currency_Coin = icon;
    manager->deathClipPref = sound;
    eng->EndBatch();
    Frames(1);
  }
  int Flights() { return static_cast<int>(eng->FindObjectsOfType<game::CurrencyAnimHandler>().size()); }
  // The frame after feeding lets the new position take effect before a coin is launched from it.
  void PointerAt(Vec2 p) {
    Input::FeedPointer(p);
    Frames(1);
  }
};

TEST_F(CoinFlightTest, CoinStartsUnderTheFingerAndPaysOnlyOnArrival) {
  BuildCoins();
  PointerAt({640, 360});
  manager->SpawnCoinsAnimation();
  auto copies = eng->FindObjectsOfType<game::CurrencyAnimHandler>();
  ASSERT_EQ(copies.size(), 1u);
  Object* copy = copies[0]->gameObject;
  // No frame has run since the launch, so the layout is refreshed by hand before the copy's
  // position is read.
  Canvas::RefreshAll();
  Vec2 c = RectTransform::Of(copy)->ScreenCenter();
  EXPECT_NEAR(c.x, 640, 1.0f);
  EXPECT_NEAR(c.y, 360, 1.0f);
  EXPECT_EQ(CountRoots("coinSound"), 1);  // the reward sound, once per flight

  // Together with the 0.06 s below this brackets the landing: nothing is paid at 0.58 s and the
  // dollar is there at 0.64 s.
  Run(0.58);
  EXPECT_EQ(GameData::GetTotalDollar(), 0);
  EXPECT_NE(dollarText->text, "1");
  Run(0.06);
  EXPECT_EQ(GameData::GetTotalDollar(), 1);
  EXPECT_EQ(dollarText->text, "1");
  EXPECT_EQ(Flights(), 0);  // the copy is gone
  // The icon blinked.
  EXPECT_TRUE(icon->gameObject->GetComponent<Animator>()->GetTrigger("Blink"));
}

TEST_F(CoinFlightTest, TheCoinLandsOnTheIcon) {
  BuildCoins();
  PointerAt({900, 500});
  manager->SpawnCoinsAnimation();
  Object* copy = eng->FindObjectsOfType<game::CurrencyAnimHandler>()[0]->gameObject;
  Run(0.58);
  Canvas::RefreshAll();
  Vec2 at = RectTransform::Of(copy)->ScreenCenter();
  Vec2 goal = RectTransform::Of(icon->gameObject)->ScreenCenter();
  // One frame before it lands the coin has covered all but the last frame of its straight path.
  float start = (Vec2{900, 500} - goal).Length();
  // About 0.02 s of a 0.6 s flight is left, near 3 % of the way at a steady pace, so 5 % is the
  // upper limit. The lower limit shows the coin has not landed yet.
  EXPECT_LT((at - goal).Length(), start * 0.05f);
  EXPECT_GT((at - goal).Length(), 1.0f);
}

TEST_F(CoinFlightTest, QuickTapsFlySideBySideAndEachPays) {
  BuildCoins();
  PointerAt({300, 300});
  manager->SpawnCoinsAnimation();
  PointerAt({700, 200});
  manager->SpawnCoinsAnimation();
  EXPECT_EQ(Flights(), 2);
  // Both launches are counted while both coins are still in the air.
  EXPECT_EQ(manager->spawnCoinCount, 2);
  Run(0.7);
  EXPECT_EQ(Flights(), 0);
  EXPECT_EQ(GameData::GetTotalDollar(), 2);
  EXPECT_EQ(GameData::GetTotalGems(), 0);
}

// The counter reaches 51 before the 50th coin lands, so the gem cannot depend on the counter being
// exactly 50 at that moment. One gem is paid for the pair and the counter ends at 0, not 1: the
// 51st coin is not carried over into the next fifty.
TEST_F(CoinFlightTest, FiftiethCoinPaysAGemAndTheFiftyFirstUnderWayOnlyADollar) {
  BuildCoins();
  int gems = GameData::GetTotalGems();
  for (int i = 0; i < 48; ++i) manager->SpawnCoinsAnimation();
  // Longer than one flight, so the whole group has landed and been paid before the next launch.
  Run(0.7);
  EXPECT_EQ(GameData::GetTotalDollar(), 48);
  EXPECT_EQ(GameData::GetTotalGems(), gems);
  // The 49th lands alone; the 50th and 51st are in the air together.
  manager->SpawnCoinsAnimation();
  // Shows that 49 is still too few: a dollar's flight ends and the gems stay as they were.
  Run(0.7);
  EXPECT_EQ(GameData::GetTotalGems(), gems);
  manager->SpawnCoinsAnimation();
  manager->SpawnCoinsAnimation();
  EXPECT_EQ(manager->spawnCoinCount, 51);
  Run(0.7);
  EXPECT_EQ(GameData::GetTotalDollar(), 51);
  EXPECT_EQ(GameData::GetTotalGems(), gems + 1);
  EXPECT_EQ(manager->spawnCoinCount, 0);
}

TEST_F(CoinFlightTest, ACoinStillFlyingWhenTheSceneGoesPaysNothing) {
  BuildCoins();
  manager->SpawnCoinsAnimation();
  // Half-way through the flight, so the payment is still due when the scene is replaced.
  Run(0.3);
  Engine::RegisterScene("CoinFlightEmpty", [](Scene&) {});
  ASSERT_TRUE(eng->LoadSceneNow("CoinFlightEmpty"));
  // Runs far past the time of landing; a payment that outlived its scene would show up here.
  Run(1);
  EXPECT_EQ(GameData::GetTotalDollar(), 0);
}

}  // namespace
