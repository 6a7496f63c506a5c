// The level scene as the program builds it: the level table, the line laid from the level file,
// driving with the throttle, the brake button and the keys, and the signs along the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "content/Content.h"
#include "content/levels/LevelLoader.h"
#include "content/models/Locomotives.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/HelpPoint.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/zombie.h"
#include "game/level/ConnecterHandler.h"
#include "game/level/CrashPoint.h"
#include "game/level/DestinationHandler.h"
#include "game/level/TriggerController.h"
#include "game/world/AITrainActivator.h"
#include "game/world/RailWayGate.h"
#include "game/world/RailWayGateTrain.h"
#include "game/level/MessageSender.h"
#include "game/level/SpeedLimitZoneArea.h"
#include "game/state/GameData.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"
#include "packages/track/TrackSystem.h"
#include "packages/tween/TweenSystem.h"
#include "tests/content/SceneFixture.h"

namespace {

using namespace engine;
using game::GameData;
using game::GameManager;

struct InGameSceneTest : scenetest::SceneFixture {
  void Load(int level, int trainSpeed = 140, int train = 1) {
    GameData::SetLevel(level);
    GameData::SetCurrentTrainNo(train);
    GameData::SetTrainSpeed(train, trainSpeed);
    ASSERT_TRUE(LoadScene("InGame", content::RegisterInGame));
  }
  std::string TextAt(const std::string& path) {
    Object* o = At(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  Slider* Throttle() { return At("Canvas/HUD/speedSlider")->GetComponent<Slider>(); }
  track::Cart* TrainCart() { return At("Train")->GetComponent<track::Cart>(); }
};

TEST_F(InGameSceneTest, LevelTableHasEveryLevelAndOnlyThePlayedOneIsAlive) {
  Load(2);
  GameManager* gm = GameManager::instance.Get();
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(gm->levelObj.size(), 21u);
  for (int n = 0; n <= 20; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(gm->levelObj[n].levelObj);
    ASSERT_TRUE(gm->levelObj[n].track);
    EXPECT_EQ(gm->levelObj[n].levelObj->ActiveSelf(), n == 2);
  }
  Run(0.1);
  EXPECT_EQ(TrainCart()->CurrentTrack(), gm->levelObj[2].track.Get());
  // Scenery is made for the level being played only.
  EXPECT_NE(At("Levels/Level02/Ground"), nullptr);
  EXPECT_EQ(At("Levels/Level05/Ground"), nullptr);
}

TEST_F(InGameSceneTest, LineIsLaidFromTheLevelFileAndSignsSitOnIt) {
  Load(2);
  content::LevelLoadResult r = content::LoadLevelFile(content::LevelFilePath(2));
  ASSERT_TRUE(r.ok) << r.error;
  GameManager* gm = GameManager::instance.Get();
  // A straight lead-in comes first, so the whole consist stands on rails; the file's line
  // starts where it ends.
  track::TrackPiece* p = gm->levelObj[2].track.Get();
  ASSERT_EQ(p->gameObject->name, "leadIn");
  EXPECT_NEAR(Distance(p->PositionAt(p->Length()), r.line.startPosition), 0, 1e-3);
  p = p->nextTrack.Get();
  std::map<std::string, track::TrackPiece*> byId;
  track::TrackPiece* last = nullptr;
  for (const auto& def : r.line.pieces) {
    SCOPED_TRACE(def.id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject->name, def.id);
    EXPECT_NEAR(p->Length(), def.length, 0.01f * def.length);
    byId[def.id] = last = p;
    // At a junction the line goes on where the lever would connect it; the default is the spur.
    track::TrackPiece* next = p->nextTrack.Get();
    for (auto* j : eng->ActiveScene().FindObjectsOfType<game::ConnecterHandler>(true)) {
      if (j->currentTrack.Get() != p) continue;
      EXPECT_EQ(next, j->alreadyConnectedTrack.Get());
      ASSERT_NE(j->crashObj.Get(), nullptr);
      EXPECT_NE(j->crashObj->GetComponent<game::CrashPoint>(), nullptr);
      next = j->NextconnectingTrack.Get();
    }
    p = next;
  }
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(last->keepCartsOnTrack);
  // The file's own geometry and the laid line end up within a rail's width of each other.
  EXPECT_LT(Distance(last->PositionAt(last->Length()), r.line.pieces.back().path.back()), 0.5);
  for (const auto& m : r.line.markers) {
    SCOPED_TRACE(m.id);
    Object* o = At("Levels/Level02/Markers/" + m.id);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(Distance(o->Position(), byId[m.piece]->PositionAt(m.at)), 0, 1e-3);
    if (m.type == "speedLimit") {
      ASSERT_NE(o->GetComponent<game::SpeedLimitZoneArea>(), nullptr);
      EXPECT_EQ(o->GetComponent<game::SpeedLimitZoneArea>()->speedLimit, m.speedLimit);
    } else if (m.type == "junction") {
      ASSERT_NE(o->GetComponent<game::ConnecterHandler>(), nullptr);
      EXPECT_EQ(o->GetComponent<game::ConnecterHandler>()->direction, m.direction);
    } else if (m.type == "message") {
      ASSERT_NE(o->GetComponent<game::MessageSender>(), nullptr);
      EXPECT_EQ(o->GetComponent<game::MessageSender>()->typeOfMsg, m.kind);
    } else if (m.type == "crossing") {
      auto* gate = o->GetComponent<game::RailWayGate>();
      ASSERT_NE(gate, nullptr);
      ASSERT_NE(gate->obstacle.Get(), nullptr);
      EXPECT_EQ(gate->obstacle->GetComponent<game::CrashPoint>()->gate.Get(), gate);
      EXPECT_EQ(gate->allSupportingAnimator.size(), 2u);
    } else if (m.type == "trigger") {
      auto* tc = o->GetComponent<game::TriggerController>();
      ASSERT_NE(tc, nullptr);
      EXPECT_EQ(tc->typeOfTrigger, m.kind);
      EXPECT_EQ(tc->messageTo.Get(), At("Levels/Level02/Markers/" + m.target));
    } else {
      EXPECT_NE(o->GetComponent<game::DestinationHandler>(), nullptr);
    }
  }
}

// A level file of its own: a straight with a station halfway, a help point past it and its own
// ghost density.
TEST_F(InGameSceneTest, ALevelsGhostDensityAndHelpPointComeFromItsFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("lr-helppoint-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "level04.json") << R"({"format": 1, "level": 4,
      "start": {"position": [0, 0, 0], "heading": 0},
      "pieces": [{"id": "a", "type": "straight", "length": 500}],
      "markers": [{"id": "d", "type": "destination", "piece": "a", "at": 200, "length": 60},
                  {"id": "h", "type": "helpPoint", "piece": "a", "at": 300, "text": "Overran the station"}],
      "ghosts": {"period": 2.5, "min": [-9, 0, 50], "max": [9, 0, 80], "smellDistance": 40,
                 "exciteDistance": 10, "reduceHealthBy": 8}})";
  content::SetLevelDirectory(dir.string());
  Load(4, 140);
  GameManager* gm = GameManager::instance.Get();
  EXPECT_FLOAT_EQ(gm->reduceHealthBy, 8);
  auto* spawner = At("Train/Ghosts/zombieSpawner")->GetComponent<game::CreateZombieAround>();
  EXPECT_FLOAT_EQ(spawner->timeToSpawnEachGhost, 2.5f);
  EXPECT_FLOAT_EQ(spawner->distanceFromMeMin.z, 50);
  EXPECT_FLOAT_EQ(spawner->distanceFromMeMax.x, 9);
  ASSERT_FALSE(spawner->ghostTemplates.empty());
  auto* ghost = spawner->ghostTemplates[0]->GetComponent<game::zombie>();
  EXPECT_FLOAT_EQ(ghost->smellDistance, 40);
  EXPECT_FLOAT_EQ(ghost->exciteDistance, 10);

  auto* help = At("Levels/Level04/Markers/h")->GetComponent<game::HelpPoint>();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->helpMsg, "Overran the station");
  // A train that runs through the station crashes at the help point, short of the buffer stop.
  Run(0.5);
  Throttle()->SetValue(20);
  for (int i = 0; i < 60 * 40 && !help->isMessaged; ++i) eng->Step(1.0 / 60);
  EXPECT_TRUE(help->isMessaged);
  EXPECT_TRUE(gm->_trainCam);
  EXPECT_GT(TrainCart()->DistanceOnTrack(), 280);
  content::SetLevelDirectory("");
  fs::remove_all(dir);
}

TEST_F(InGameSceneTest, ThrottleMovesTheTrainAndTheCountdownRuns) {
  Load(2, 140);
  Run(1);
  EXPECT_EQ(GameData::IsFrom(), "Com");
  Throttle()->SetValue(8);
  EXPECT_EQ(TextAt("Canvas/HUD/speedText"), "56");
  Run(9.5);
  EXPECT_EQ(TextAt("Canvas/HUD/TopBar/timerPanel/timerText"), "2:49");
  EXPECT_NEAR(TrainCart()->Speed(), 8, 0.05);
  EXPECT_GT(TrainCart()->DistanceOnTrack(), 40);
  // View 1 of the train camera pays its points on the first frame.
  EXPECT_EQ(TextAt("Canvas/HUD/TopBar/xpTextPanel/xpText"), "50");
}

TEST_F(InGameSceneTest, SignsChangeThePostedLimitAsTheTrainPasses) {
  Load(1, 140);
  Run(0.5);
  GameManager* gm = GameManager::instance.Get();
  EXPECT_EQ(gm->speedLimit, 60);
  Throttle()->SetValue(20);  // 140 km/h: above every sign on the line
  Text* limit = At("Canvas/HUD/speedLimitSign/speedLimitText")->GetComponent<Text>();
  EXPECT_EQ(limit->color, Color::Red());
  // The first sign (40) stands 130 m along the line.
  for (int i = 0; i < 60 * 20 && gm->speedLimit == 60; ++i) eng->Step(1.0 / 60);
  EXPECT_EQ(gm->speedLimit, 40);
  EXPECT_EQ(limit->text, "40");
  EXPECT_EQ(limit->color, Color::Red());
  eng->Step(1.0 / 60);
  EXPECT_EQ(TextAt("Canvas/HUD/messageTxt"), "Speed Limit Change");
  // The train's trigger reaches the sign's volume about 4.7 m before its middle does.
  ASSERT_NE(TrainCart()->CurrentTrack(), nullptr);
  EXPECT_EQ(TrainCart()->CurrentTrack()->gameObject->name, "l01-p02");
  EXPECT_NEAR(TrainCart()->DistanceOnTrack(), 5.3, 2);
}

// The HUD's two small animations: the posted-limit sign pulses only while the train is over the
// limit, and the coin icon swells once for every blink it is given, however many follow.
TEST_F(InGameSceneTest, TheLimitSignPulsesWhileOverAndTheCoinIconSwellsOnEveryBlink) {
  Load(1);
  Run(0.5);
  auto largest = [&](Object* o, double seconds) {
    float most = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      eng->Step(1.0 / 60);
      most = std::max(most, o->LocalScale().x);
    }
    return most;
  };
  Object* sign = At("Canvas/HUD/speedLimitSign");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(largest(sign, 0.5), 1.0f);
  Throttle()->SetValue(20);  // 140 km/h under a 60 sign
  EXPECT_GT(largest(sign, 0.5), 1.08f);
  Throttle()->SetValue(1);
  eng->Step(1.0 / 60);
  EXPECT_EQ(sign->LocalScale().x, 1.0f);
  EXPECT_EQ(largest(sign, 0.5), 1.0f);

  // The top bar waits for the level's opening to end; the icon is shown here at once.
  At("Canvas/HUD/TopBar")->SetActive(true);
  Object* icon = At("Canvas/HUD/TopBar/currency_Coin");
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->ActiveInHierarchy());
  Animator* blink = icon->GetComponent<Animator>();
  ASSERT_NE(blink, nullptr);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(icon->LocalScale().x, 1.0f);
    blink->SetTrigger("Blink");
    EXPECT_GT(largest(icon, 0.2), 1.3f);
    EXPECT_FALSE(blink->GetTrigger("Blink")) << "the blink is used up";
    Run(0.3);
    EXPECT_EQ(icon->LocalScale().x, 1.0f) << "and back at rest";
  }
}

TEST_F(InGameSceneTest, HoldingTheBrakeButtonRunsTheThrottleDown) {
  Load(2);
  Run(3.5);
  Throttle()->SetValue(12);
  EventSystem* es = EventSystem::Current();
  ASSERT_NE(es, nullptr);
  std::string why;
  ASSERT_TRUE(es->Press(At("Canvas/HUD/brakeButton"), &why)) << why;
  Run(0.1);
  float during = Throttle()->Value();
  EXPECT_LT(during, 12);
  EXPECT_GT(during, 0);
  ASSERT_TRUE(es->Release(At("Canvas/HUD/brakeButton"), &why)) << why;
  Run(0.1);
  float after = Throttle()->Value();
  Run(0.5);
  EXPECT_EQ(Throttle()->Value(), after);
  EXPECT_GT(after, 0);
}

TEST_F(InGameSceneTest, KeysMoveTheThrottleAndHoldTheBrake) {
  Load(2);
  Run(0.5);
  for (int i = 0; i < 3; ++i) {
    Input::FeedKey(KeyCode::Up, true);
    Run(1.0 / 60);
    Input::FeedKey(KeyCode::Up, false);
    Run(1.0 / 60);
  }
  Input::FeedKey(KeyCode::W, true);
  Run(1.0 / 60);
  Input::FeedKey(KeyCode::W, false);
  Run(1.0 / 60);
  EXPECT_EQ(Throttle()->Value(), 4);
  Input::FeedKey(KeyCode::S, true);
  Run(1.0 / 60);
  Input::FeedKey(KeyCode::S, false);
  Run(1.0 / 60);
  EXPECT_EQ(Throttle()->Value(), 3);
  Input::FeedKey(KeyCode::Space, true);
  Run(0.2);
  EXPECT_EQ(Throttle()->Value(), 0);
  Input::FeedKey(KeyCode::Space, false);
  Run(0.1);
  EXPECT_FALSE(GameManager::instance->trainRoutine);
}

TEST_F(InGameSceneTest, TheJunctionLeverGoesFullyOverWhileAKeyIsHeldAndSpringsBack) {
  struct Case {
    KeyCode key;
    float held;
  };
  Load(2);
  Run(3.5);
  Slider* lever = At("Canvas/HUD/turnnerSlider")->GetComponent<Slider>();
  EXPECT_EQ(lever->Value(), 0);
  for (Case c : {Case{KeyCode::Left, -1}, Case{KeyCode::A, -1}, Case{KeyCode::Right, 1}, Case{KeyCode::D, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.key));
    Input::FeedKey(c.key, true);
    Run(0.5);
    EXPECT_EQ(lever->Value(), c.held);
    Input::FeedKey(c.key, false);
    Run(1.0 / 60);
    EXPECT_EQ(lever->Value(), 0);
  }
  // A drag holds it where the finger is; letting go brings it back to the middle.
  EventSystem* es = EventSystem::Current();
  std::string why;
  ASSERT_TRUE(es->DragSlider(lever, 1, 8, &why)) << why;
  Run(1.0 / 60);
  EXPECT_EQ(lever->Value(), 0);
}

// Level 2's crossing: red, its lorry parked, until the train reaches the trigger point; then the
// lorry crosses, and the crossing turns green 8 s later. A driver who waits goes over it; one who
// does not hits the obstacle, and the lorry stops where it is.
TEST_F(InGameSceneTest, LevelTwosCrossingMustBeWaitedFor) {
  for (bool wait : {true, false}) {
    SCOPED_TRACE(wait);
    eng.reset();
    Load(2, 140);
    Run(0.5);
    auto* gate = At("Levels/Level02/Markers/l02-x01")->GetComponent<game::RailWayGate>();
    ASSERT_NE(gate, nullptr);
    Object* lorry = gate->objToMove.Get();
    Vec3 parked = lorry->Position();
    EXPECT_TRUE(gate->obstacle->ActiveSelf());
    EXPECT_TRUE(gate->lightRed[0]->ActiveSelf());
    Throttle()->SetValue(20);
    auto* tc = At("Levels/Level02/Markers/l02-g01")->GetComponent<game::TriggerController>();
    for (int i = 0; i < 60 * 30 && !tc->isMessaged; ++i) eng->Step(1.0 / 60);
    ASSERT_TRUE(tc->isMessaged);
    if (wait) Throttle()->SetValue(0);
    Run(2.5);
    EXPECT_GT(Distance(lorry->Position(), parked), 10);
    if (wait) {
      EXPECT_TRUE(gate->obstacle->ActiveSelf());
      Run(5.7);
      EXPECT_FALSE(gate->obstacle->ActiveSelf());
      EXPECT_TRUE(gate->lightGreen[0]->ActiveSelf());
      Throttle()->SetValue(20);
      Run(10);
      EXPECT_FALSE(GameManager::instance->isPageThere);
      EXPECT_EQ(TrainCart()->CurrentTrack()->gameObject->name, "l02-p03");
    } else {
      for (int i = 0; i < 60 * 10 && !GameManager::instance->_trainCam; ++i) eng->Step(1.0 / 60);
      ASSERT_TRUE(GameManager::instance->_trainCam) << "no crash at the closed crossing";
      Vec3 frozen = lorry->Position();
      Run(3);
      EXPECT_NEAR(Distance(lorry->Position(), frozen), 0, 1e-4);
      EXPECT_TRUE(GameManager::instance->levelFailedPage->ActiveSelf());
    }
  }
}

// Level 1's train crossing: barriers down across the rails for the first 8 s of the level, then
// up, well before a train at full throttle gets there.
TEST_F(InGameSceneTest, LevelOnesTrainCrossingIsClosedForTheFirstSeconds) {
  Load(1, 140);
  Run(0.1);
  auto* gate = At("Levels/Level01/Markers/l01-x01")->GetComponent<game::RailWayGateTrain>();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->obstacle->ActiveSelf());
  EXPECT_EQ(gate->obstacle->GetComponent<game::CrashPoint>()->gateTrain.Get(), gate);
  // Its barrier arms lie across the rails until the gate lifts them, then stand up and stay.
  std::vector<Object*> arms;
  for (auto* a : gate->gameObject->GetComponentsInChildren<Animator>())
    if (Object* arm = a->gameObject->Find("arm")) arms.push_back(arm);
  ASSERT_FALSE(arms.empty());
  auto armsAt = [&](float deg) {
    for (Object* arm : arms) {
      float x = arm->LocalEulerAngles().x;  // 0..360
      EXPECT_NEAR(std::fabs(x > 180 ? x - 360 : x), deg, 0.5f) << arm->Path();
    }
  };
  // Down or up, an arm and its animator rest once it stands; the gate's "Out" wakes the arm.
  auto resting = [&](bool expected) {
    for (Object* arm : arms)
      for (const auto& c : arm->Parent()->Components())
        if (std::string_view(c->TypeName()) == "BarrierArm" || std::string_view(c->TypeName()) == "Animator")
          EXPECT_EQ(c->IsResting(), expected) << arm->Path() << " " << c->TypeName();
  };
  Throttle()->SetValue(20);
  Run(7.8);
  EXPECT_TRUE(gate->obstacle->ActiveSelf());
  armsAt(0);
  resting(true);
  Run(0.2);
  EXPECT_FALSE(gate->obstacle->ActiveSelf());
  Run(0.5);
  for (Object* arm : arms) {
    float x = arm->LocalEulerAngles().x;
    float deg = std::fabs(x > 180 ? x - 360 : x);
    EXPECT_GT(deg, 10) << arm->Path();  // on its way up
    EXPECT_LT(deg, 75) << arm->Path();
  }
  Run(1.5);
  armsAt(80);
  resting(true);
  Input::FeedKey(KeyCode::Right, true);  // the junction on the way
  Run(20);
  Input::FeedKey(KeyCode::Right, false);
  EXPECT_FALSE(GameManager::instance->isPageThere);
  EXPECT_FALSE(GameManager::instance->_trainCam);
}

// Level 3's computer train waits beside the line until the player passes its trigger point,
// then rolls along its own track; the player's crash checks leave it alone.
TEST_F(InGameSceneTest, LevelThreesComputerTrainStartsWhenThePlayerPasses) {
  Load(3, 140);
  Run(0.5);
  Object* loco = At("Levels/Level03/Markers/aiTrain/aiLoco");
  ASSERT_NE(loco, nullptr);
  auto* cart = loco->GetComponent<track::Cart>();
  EXPECT_TRUE(cart->isAI);
  Vec3 parked = loco->Position();
  Throttle()->SetValue(20);
  Input::FeedKey(KeyCode::Left, true);  // the lever held over for the junction on the way
  Run(5);
  EXPECT_NEAR(Distance(loco->Position(), parked), 0, 1e-3);
  auto* tc = At("Levels/Level03/Markers/l03-g01")->GetComponent<game::TriggerController>();
  for (int i = 0; i < 60 * 60 && !tc->isMessaged; ++i) eng->Step(1.0 / 60);
  ASSERT_TRUE(tc->isMessaged);
  Run(6);
  EXPECT_GT(Distance(loco->Position(), parked), 20);
  EXPECT_NEAR(cart->Speed(), 9, 0.5);
  Object* wagon = At("Levels/Level03/Markers/aiTrain/aiWagon1");
  // The locomotive is longer than a wagon, so the first wagon rides a little further back.
  EXPECT_NEAR(Distance(wagon->Position(), loco->Position()), 8.5f, 0.3f);
  EXPECT_FALSE(GameManager::instance->isPageThere);
  Input::FeedKey(KeyCode::Left, false);
}

// A stored level the scene has no entry for keeps the tables' "any other" rows and the log
// line, but plays level 1's scenery and line instead of an empty sky.
TEST_F(InGameSceneTest, AStoredLevelWithoutAnEntryPlaysLevelOnesLine) {
  for (int level : {999, -5}) {
    SCOPED_TRACE(level);
    eng.reset();
    ClearLog();
    Load(level);
    Run(0.2);
    GameManager* gm = GameManager::instance.Get();
    EXPECT_TRUE(gm->levelObj[1].levelObj->ActiveSelf());
    EXPECT_EQ(TrainCart()->CurrentTrack(), gm->levelObj[1].track.Get());
    EXPECT_EQ(gm->levelTime, 220);
    EXPECT_EQ(gm->speedLimit, 80);
    int named = 0;
    for (const auto& l : LogLines()) named += l.find("no entry for this level") != std::string::npos;
    EXPECT_EQ(named, 1);
    Throttle()->SetValue(10);
    Run(3);
    EXPECT_GT(TrainCart()->Speed(), 5);  // and it drives
  }
}

// The consist starts on the lead-in, every wheel over a rail.
TEST_F(InGameSceneTest, TheTrainStartsOnItsRailsWithItsWheelsOnTheGauge) {
  Load(2, 140, 1);
  Run(0.1);
  GameManager* gm = GameManager::instance.Get();
  track::TrackPiece* lead = gm->levelObj[2].track.Get();
  ASSERT_EQ(TrainCart()->CurrentTrack(), lead);
  // The whole locomotive, buffers to buffers, stands on the lead-in.
  EXPECT_GT(TrainCart()->DistanceOnTrack() - 4.5f, 0);
  EXPECT_LT(TrainCart()->DistanceOnTrack() + 5.5f, lead->Length());
  Object* set = At("Train/Wheels/Wheels1");
  int wheels = 0;
  for (auto& w : set->Children()) {
    EXPECT_NEAR(std::fabs(w->LocalPosition().x), 1.435f / 2, 1e-4) << w->name;
    ++wheels;
  }
  EXPECT_EQ(wheels, 8);
}

TEST_F(InGameSceneTest, ChosenLocomotiveAndItsWheelsAreShown) {
  Load(2, 200, 3);
  Run(0.1);
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(At("Train/Locomotives/Loco" + std::to_string(n))->ActiveSelf(), n == 3);
    EXPECT_EQ(At("Train/Wheels/Wheels" + std::to_string(n))->ActiveSelf(), n == 3);
  }
  EXPECT_EQ(GameManager::instance->maxSliderValue, 10);
}

// WCAG's relative luminance of a colour.
double Luminance(Color c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The throttle's label stands high against the sky: it reads on a panel of its own, even where
// the sky behind is as bright as it gets.
TEST_F(InGameSceneTest, TheThrottleLabelReadsOnItsOwnPanelOverTheBrightestSky) {
  Load(6);
  Run(0.1);
  Object* label = At("Canvas/HUD/throttleLabel");
  Object* panel = At("Canvas/HUD/throttlePanel");
  ASSERT_TRUE(label && panel);
  EXPECT_EQ(label->Parent(), panel->Parent());
  const auto& order = label->Parent()->Children();
  auto index = [&](Object* o) {
    return std::find_if(order.begin(), order.end(), [o](const auto& c) { return c.get() == o; }) - order.begin();
  };
  EXPECT_LT(index(panel), index(label));  // drawn first, so behind
  RectTransform* lr = RectTransform::Of(label);
  RectTransform* pr = RectTransform::Of(panel);
  EXPECT_EQ(pr->anchorMin.Get().x, lr->anchorMin.Get().x);
  EXPECT_EQ(pr->anchorMin.Get().y, lr->anchorMin.Get().y);
  EXPECT_NEAR(Distance(Vec3{pr->anchoredPosition.Get().x, pr->anchoredPosition.Get().y, 0},
                       Vec3{lr->anchoredPosition.Get().x, lr->anchoredPosition.Get().y, 0}), 0, 1e-3);
  EXPECT_GE(pr->sizeDelta.Get().y, lr->sizeDelta.Get().y);
  Color back = panel->GetComponent<Image>()->color;
  Color ink = label->GetComponent<Text>()->color;
  // The panel seen over a white sky.
  Color seen{back.r * back.a + (1 - back.a), back.g * back.a + (1 - back.a), back.b * back.a + (1 - back.a), 1};
  double ratio = (Luminance(ink) + 0.05) / (Luminance(seen) + 0.05);
  EXPECT_GE(ratio, 4.5);
}

// The small left-aligned words of the top bar stand over the sky too: each sits on a panel of
// its own, drawn first, that holds the words as laid out, and reads over the brightest sky.
TEST_F(InGameSceneTest, TheHealthAndHelpLabelsReadOnPanelsOfTheirOwnOverTheBrightestSky) {
  Load(9);
  Run(0.1);
  struct Case {
    const char* label;
    const char* panel;
  };
  for (const Case& c : {Case{"Canvas/HUD/TopBar/healthBar/healthLabel", "Canvas/HUD/TopBar/healthBar/healthLabelPanel"},
                        Case{"Canvas/HUD/TopBar/helpLabel", "Canvas/HUD/TopBar/helpPanel"}}) {
    SCOPED_TRACE(c.label);
    Object* label = At(c.label);
    Object* panel = At(c.panel);
    ASSERT_TRUE(label && panel);
    ASSERT_EQ(label->Parent(), panel->Parent());
    const auto& order = label->Parent()->Children();
    auto index = [&](Object* o) {
      return std::find_if(order.begin(), order.end(), [o](const auto& ch) { return ch.get() == o; }) - order.begin();
    };
    EXPECT_LT(index(panel), index(label));
    RectTransform* lr = RectTransform::Of(label);
    RectTransform* pr = RectTransform::Of(panel);
    ASSERT_EQ(pr->anchorMin.Get().x, lr->anchorMin.Get().x);
    ASSERT_EQ(pr->anchorMin.Get().y, lr->anchorMin.Get().y);
    // Where the words are drawn: from the left of the label's box, centred in its height.
    Text* text = label->GetComponent<Text>();
    TextLayoutParams p;
    p.text = text->text;
    p.pixelSize = text->fontSize;
    p.bold = text->bold;
    Vec2 size;
    LayoutText(p, &size);
    ASSERT_GT(size.x, 0);
    float left = lr->anchoredPosition.Get().x - lr->sizeDelta.Get().x / 2, mid = lr->anchoredPosition.Get().y;
    EXPECT_LE(pr->anchoredPosition.Get().x - pr->sizeDelta.Get().x / 2, left);
    EXPECT_GE(pr->anchoredPosition.Get().x + pr->sizeDelta.Get().x / 2, left + size.x);
    EXPECT_LE(pr->anchoredPosition.Get().y - pr->sizeDelta.Get().y / 2, mid - text->fontSize * 0.5f);
    EXPECT_GE(pr->anchoredPosition.Get().y + pr->sizeDelta.Get().y / 2, mid + text->fontSize * 0.5f);
    Color back = panel->GetComponent<Image>()->color;
    Color ink = text->color;
    Color seen{back.r * back.a + (1 - back.a), back.g * back.a + (1 - back.a), back.b * back.a + (1 - back.a), 1};
    EXPECT_GE((Luminance(ink) + 0.05) / (Luminance(seen) + 0.05), 4.5);
  }
}

// The level rides the menu's locomotive model, in pieces: a crash gives each its own body.
TEST_F(InGameSceneTest, TheLocomotiveIsTheDisplayModelInPiecesThatACrashThrowsApart) {
  Load(2, 200, 5);
  Run(0.1);
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    Object* loco = At("Train/Locomotives/Loco" + std::to_string(n));
    ASSERT_NE(loco, nullptr);
    size_t triangles = 0;
    for (const char* piece : {"frame", "boiler", "cab"}) {
      Object* o = loco->Find(piece);
      ASSERT_NE(o, nullptr) << piece;
      ASSERT_NE(o->GetComponent<BoxCollider>(), nullptr) << piece;
      auto* r = o->GetComponent<MeshRenderer>();
      ASSERT_TRUE(r && r->mesh) << piece;
      triangles += r->mesh->TriangleCount();
    }
    EXPECT_EQ(triangles, content::LocomotiveMesh(n)->TriangleCount());
    EXPECT_NE(loco->Find("boiler")->Find("lamp"), nullptr);  // the head lamp goes with the boiler
  }
  GameManager::instance->EnableDummyCollider();
  Object* chosen = At("Train/Locomotives/Loco5");
  for (const char* piece : {"frame", "boiler", "cab"})
    EXPECT_NE(chosen->Find(piece)->GetComponent<Rigidbody>(), nullptr) << piece;
  EXPECT_EQ(At("Train/Locomotives/Loco4")->Find("cab")->GetComponent<Rigidbody>(), nullptr);
}

// Two coupled carriages ride level 2's curves behind the locomotive: the gaps stay what the
// coupling set, and each vehicle stays on the rails.
TEST_F(InGameSceneTest, CoupledCarriagesFollowThroughCurvesWithoutDriftingOrTouching) {
  GameData::SetTotalCarriage(1, 1);
  GameData::SetTotalCarriage(4, 1);
  Load(2, 140);
  Run(0.2);
  Object* panel = At("PanelCanvas/carriagePanel");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->ActiveSelf());
  EventSystem* es = EventSystem::Current();
  std::string why;
  auto tap = [&](const std::string& name) {
    ASSERT_TRUE(es->TapObject(At("PanelCanvas/carriagePanel/" + name), &why)) << name << ": " << why;
    Run(0.1);
  };
  tap("addSprite");
  for (int i = 0; i < 3; ++i) tap("OnNext");
  tap("addSprite");
  tap("OnCloseCarraigePanel");
  GameManager* gm = GameManager::instance.Get();
  ASSERT_EQ(gm->carraigeQ.size(), 3u);
  EXPECT_FALSE(panel->ActiveSelf());
  Run(3);
  Throttle()->SetValue(14);
  std::vector<track::Cart*> carts;
  for (auto& o : gm->carraigeQ) carts.push_back(o->GetComponent<track::Cart>());
  float minGap = 1e9f, maxGap = 0;
  for (int f = 0; f < 60 * 40; ++f) {  // through the first bend and the spline
    eng->Step(1.0 / 60);
    if (f % 30) continue;
    for (size_t k = 1; k < carts.size(); ++k) {
      ASSERT_TRUE(carts[k]->IsRiding()) << k;
      float gap = Distance(carts[k - 1]->gameObject->Position(), carts[k]->gameObject->Position());
      minGap = std::min(minGap, gap);
      maxGap = std::max(maxGap, gap);
    }
  }
  // Round a 100 m bend the chord between centres is a hair shorter than the line's spacing.
  EXPECT_GT(minGap, 7.5f);
  EXPECT_LT(maxGap, 7.71f);
  EXPECT_NE(carts[0]->CurrentTrack()->gameObject->name, "leadIn");
}

}  // namespace
