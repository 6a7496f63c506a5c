// The carriage panel: counts of owned and coupled carriages, buying with gems, browsing the types
// and closing, which starts the ghosts by message.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/AttachCarriage.h"

namespace leveltest {
namespace {

using game::AttachCarriage;

// Stands in for the ghost spawner: counts the message the panel sends on closing.
class SpawnCounter : public Component {
  LR_COMPONENT(SpawnCounter)
 public:
  int spawns = 0;
  void SpawnMany() { ++spawns; }
  // Listing the method here lets a message sent by name reach it.
  LR_METHODS(LR_METHOD(SpawnMany))
};

struct AttachCarriageTest : LevelFixture {
  AttachCarriage* panel = nullptr;
  Text *countText = nullptr, *priceText = nullptr;
  Object *addSprite = nullptr, *buySprite = nullptr;
  std::vector<Object*> views;
  SpawnCounter* spawner = nullptr;

  // Carriage counts and gems must be stored before this call, because the frame at its end already
  // fills the panel's labels from them. Without a spawner, both the panel's reference and the
  // fixture's pointer stay empty.
  void BuildPanel(int level, bool withSpawner = true) {
    Build({.level = level});
    eng->BeginBatch();
    Object* p = eng->CreateObject("carriagePanel");
    panel = p->AddComponent<AttachCarriage>();
    countText = MakeText("noOfCarriageText", p);
    priceText = MakeText("priceCarriageText", p);
    addSprite = eng->CreateObject("addSprite", p);
    buySprite = eng->CreateObject("buySprite", p);
    panel->noOfCarriageText = countText;
    panel->priceCarriageText = priceText;
    panel->addSprite = addSprite;
    panel->buySprite = buySprite;
    // Slot 0 is a null filler here, in carriageObj and in the templates, so that carriage type n
    // sits at index n, from 1 to 6.
    views = {nullptr};
    panel->carriageObj.emplace_back(nullptr);
    std::vector<Ref<Object>> templates{nullptr};
    Object* store = eng->CreateObject("Carriages");
    for (int n = 1; n <= 6; ++n) {
      Object* v = eng->CreateObject("carriage" + std::to_string(n), p);
      // Only the first model starts visible, matching the panel, which opens on type 1.
      v->SetActive(n == 1);
      views.push_back(v);
      panel->carriageObj.emplace_back(v);
      Object* t = eng->CreateObject("template" + std::to_string(n), store);
      t->AddComponent<Rigidbody>()->isKinematic = true;
      t->AddComponent<BoxCollider>();
      t->SetActive(false);
      templates.emplace_back(t);
    }
    gm->carraigeObj = templates;
    if (withSpawner) {
      Object* s = eng->CreateObject("zombieSpawner");
      spawner = s->AddComponent<SpawnCounter>();
      panel->zombieSpawner = s;
    }
    eng->EndBatch();
    Frames(1);
  }
};

TEST_F(AttachCarriageTest, OnLevelsZeroAndOneThePanelNeverShows) {
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    TearDown();
    SetUp();
    BuildPanel(level);
    EXPECT_FALSE(panel->gameObject->ActiveSelf());
    Run(5);
    EXPECT_EQ(spawner->spawns, 0);
    // One entry is the length with nothing coupled; each coupling adds one more.
    EXPECT_EQ(gm->carraigeQ.size(), 1u);
  }
}

TEST_F(AttachCarriageTest, CouplingOwnedCarriagesCountsDownAndTheNextLevelOffersThemAgain) {
  GameData::SetTotalCarriage(3, 2);
  // If this leftover were counted, the label could not show the 2 owned carriages. The panel has
  // to clear it when the level starts.
  GameData::SetNoOfAddedCarriage(3, -4);  // left over from an earlier level
  BuildPanel(2);
  EXPECT_TRUE(panel->gameObject->ActiveSelf());
  EXPECT_FALSE(hud->ActiveSelf());
  panel->OnNext();
  panel->OnNext();
  ASSERT_EQ(panel->currentCarriage, 3);
  EXPECT_EQ(countText->text, "2");
  EXPECT_EQ(priceText->text, "3");
  EXPECT_TRUE(addSprite->ActiveSelf());
  EXPECT_FALSE(buySprite->ActiveSelf());
  // The label shows owned carriages less those coupled on this level: 2, then 1, then 0. At 0 the
  // add button gives way to the buy button.
  panel->OnAddCarraige();
  EXPECT_EQ(countText->text, "1");
  panel->OnAddCarraige();
  EXPECT_EQ(countText->text, "0");
  EXPECT_FALSE(addSprite->ActiveSelf());
  EXPECT_TRUE(buySprite->ActiveSelf());
  EXPECT_EQ(gm->carraigeQ.size(), 3u);
  EXPECT_EQ(GameData::GetTotalCarriage(3), 2);  // owned carriages are never used up

  TearDown();
  SetUp();
  GameData::SetTotalCarriage(3, 2);
  // The second level starts with a leftover again, and both owned carriages must still be on
  // offer.
  GameData::SetNoOfAddedCarriage(3, -2);
  BuildPanel(3);
  panel->OnNext();
  panel->OnNext();
  EXPECT_EQ(countText->text, "2");
}

TEST_F(AttachCarriageTest, BuyingNeedsTheGemsOfTheType) {
  struct Case {
    int type;
    int gems;
    int gemsAfter, owned;
  };
  // A type costs as many gems as its number. Type 3 is refused with 2 gems and the balance stays;
  // type 2 with exactly 2 succeeds and leaves 0.
  for (Case c : {Case{3, 2, 2, 0}, Case{2, 2, 0, 1}, Case{6, 6, 0, 1}, Case{1, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " with " << c.gems << " gems");
    TearDown();
    SetUp();
    GameData::SetGems(c.gems);
    BuildPanel(2);
    // The panel opens on type 1, so type n takes n - 1 steps.
    for (int i = 1; i < c.type; ++i) panel->OnNext();
    panel->BuyCarriage();
    EXPECT_EQ(GameData::GetTotalGems(), c.gemsAfter);
    EXPECT_EQ(GameData::GetTotalCarriage(c.type), c.owned);
    EXPECT_EQ(countText->text, std::to_string(c.owned));
    // A purchase must bring up the add button at once, without browsing away and back.
    EXPECT_EQ(addSprite->ActiveSelf(), c.owned > 0);
  }
}

TEST_F(AttachCarriageTest, BrowsingStopsAtBothEndsAndAlwaysShowsTheCurrentModel) {
  BuildPanel(2);
  panel->OnPre();
  EXPECT_EQ(panel->currentCarriage, 1);
  EXPECT_TRUE(views[1]->ActiveSelf());
  // Eight steps from type 1 would reach 9, so this runs past the end and must stop at 6.
  for (int i = 0; i < 8; ++i) panel->OnNext();
  EXPECT_EQ(panel->currentCarriage, 6);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(views[n]->ActiveSelf(), n == 6) << n;
  EXPECT_EQ(priceText->text, "6");
  // Hidden by hand, so that only a refresh inside OnNext can bring it back.
  views[6]->SetActive(false);
  panel->OnNext();  // no move, but the model comes back
  EXPECT_TRUE(views[6]->ActiveSelf());
  panel->OnPre();
  EXPECT_EQ(panel->currentCarriage, 5);
  EXPECT_FALSE(views[6]->ActiveSelf());
}

TEST_F(AttachCarriageTest, ClosingHandsTheScreenBackAndStartsTheGhosts) {
  BuildPanel(2);
  panel->OnCloseCarraigePanel();
  EXPECT_FALSE(panel->gameObject->ActiveSelf());
  // The panel hides the HUD while it is open, so closing must restore it as well as send the
  // message once.
  EXPECT_TRUE(hud->ActiveSelf());
  EXPECT_EQ(spawner->spawns, 1);
}

TEST_F(AttachCarriageTest, ClosingWithNoSpawnerOnTheTrainIsHarmless) {
  // The panel's zombieSpawner is left unset, and closing must still hide the panel.
  BuildPanel(2, false);
  panel->OnCloseCarraigePanel();
  EXPECT_FALSE(panel->gameObject->ActiveSelf());
}

TEST_F(AttachCarriageTest, DamagedCountsShowAsNumbersAndNeverOfferACouple) {
  // A count is shown as stored, but only one above zero offers a coupling: -7 does not, while
  // 2147483647 does. The latter is the largest int, so adding even one to it would overflow.
  GameData::SetTotalCarriage(1, -7);
  GameData::SetTotalCarriage(2, 2147483647);
  GameData::SetGems(-3);
  BuildPanel(2);
  EXPECT_EQ(countText->text, "-7");
  EXPECT_FALSE(addSprite->ActiveSelf());
  panel->BuyCarriage();  // a negative balance buys nothing
  EXPECT_EQ(GameData::GetTotalGems(), -3);
  panel->OnNext();
  EXPECT_EQ(countText->text, "2147483647");
  EXPECT_TRUE(addSprite->ActiveSelf());
}

}  // namespace
}  // namespace leveltest
