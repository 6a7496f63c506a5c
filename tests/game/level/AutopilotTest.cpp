// The autopilot in the level scene as the program builds it, on small lines written for each
// case: it keeps under every limit it can see (signs ahead, and a section whose message names no
// number but whose limit the display shows), sounds the horn for a
// horn task, waits at a closed crossing, throws the junction lever (or, told not to, crashes),
// taps an awake ghost on screen, waits for the guide's hints on level 1, and is off unless asked
// for, with F2 switching it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/Content.h"
#include "content/levels/LevelLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/Autopilot.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/tutorial/TutotorialController.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/zombie.h"
#include "packages/track/Cart.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using game::Autopilot;
using game::GameData;
using game::GameManager;

struct AutopilotTest : ::testing::Test {
  std::unique_ptr<Store> store = Store::OpenInMemory();
  std::unique_ptr<Engine> eng;
  fs::path dir;

  void SetUp() override {
    Prefs::SetCurrent(store.get());
    char tmpl[] = "/tmp/lr-autopilot-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    eng.reset();
    Autopilot::SetStartMode(Autopilot::Mode::Off);
    content::SetLevelDirectory("");
    Prefs::SetCurrent(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Level 1's line replaced by `pieces` and `markers` (JSON arrays); other levels are plain.
  void WriteLine(const std::string& pieces, const std::string& markers) {
    std::ofstream(dir / "level01.json") << R"({"format": 1, "level": 1, "name": "Test", "setting": "meadow",
      "start": {"position": [0, 0, 0], "heading": 0}, "pieces": )"
                                        << pieces << R"(, "markers": )" << markers << "}";
    content::SetLevelDirectory(dir.string());
  }
  void Load(Autopilot::Mode mode, int level = 1, int playMode = 0) {
    GameData::SetLevel(level);
    GameData::SetMode(playMode);
    GameData::SetTrainSpeed(1, 140);  // 7 km/h per throttle step
    Autopilot::SetStartMode(mode);
    ClearLog();
    content::RegisterAll();
    eng = std::make_unique<Engine>();
    content::InstallSystems(*eng, true);
    ASSERT_TRUE(eng->LoadSceneNow("InGame"));
  }
  template <class F>
  void RunWhile(double seconds, F&& each) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      eng->Step(1.0 / 60);
      if (!each()) return;
    }
  }
  void Run(double seconds) {
    RunWhile(seconds, [] { return true; });
  }
  GameManager* Gm() { return GameManager::instance.Get(); }
  Slider* Throttle() { return Gm()->speedSlider.Get(); }
  Slider* Lever() { return eng->ActiveScene().FindByPath("Canvas/HUD/turnnerSlider")->GetComponent<Slider>(); }
  track::Cart* Cart() { return eng->ActiveScene().FindByPath("Train")->GetComponent<track::Cart>(); }
  bool Completed() { return Gm()->levelCompletePage->ActiveSelf(); }
  bool Failed() { return Gm()->levelFailedPage->ActiveSelf(); }
  bool Logged(const std::string& start) {
    for (const auto& l : LogLines())
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
};

TEST_F(AutopilotTest, KeepsUnderEverySignAndSectionSoundsTheHornAndStopsInTheStation) {
  WriteLine(R"([{"id": "p1", "type": "straight", "length": 700}])",
            R"([{"id": "m1", "type": "message", "piece": "p1", "at": 20, "text": "Sound the horn!", "kind": "Horn"},
                {"id": "s1", "type": "speedLimit", "piece": "p1", "at": 120, "speedLimit": 40},
                {"id": "m2", "type": "message", "piece": "p1", "at": 200, "text": "Slow past the school",
                 "kind": "SpeedLimit", "value": 30},
                {"id": "s2", "type": "speedLimit", "piece": "p1", "at": 260, "speedLimit": 50},
                {"id": "m3", "type": "message", "piece": "p1", "at": 330, "text": "School passed", "kind": "SpeedLimitEnd"},
                {"id": "s3", "type": "speedLimit", "piece": "p1", "at": 360, "speedLimit": 70},
                {"id": "d1", "type": "destination", "piece": "p1", "at": 560, "length": 60}])");
  Load(Autopilot::Mode::Drive);
  EXPECT_TRUE(Logged("AUTOPILOT: on (drive), level 1"));
  bool red = false, inSection = false, overInSection = false, moved = false;
  double sectionFrom = 0;
  float fastest = 0;
  std::string lastText;
  RunWhile(170, [&] {
    GameManager* gm = Gm();
    float kmh = Throttle()->Value() * 7;
    fastest = std::max(fastest, kmh);
    moved = moved || Cart()->Speed() > 1;
    // The limit sign on the display turns red when the shown speed is over the posted limit.
    red = red || gm->speedLimitText->color == Color::Red();
    const std::string& text = gm->messageTxt->text;
    if (text != lastText) {
      if (text == "Slow past the school") {
        inSection = true;
        sectionFrom = Time::Now();
      }
      if (text == "You Gain 250XP" || text.rfind("You lose", 0) == 0) inSection = false;
      lastText = text;
    }
    // The task allows three seconds to slow down; a driver reading the message needs less.
    overInSection = overInSection || (inSection && Time::Now() - sectionFrom > 0.5 && kmh > 30);
    return !Completed();
  });
  ASSERT_TRUE(Completed()) << "at " << Cart()->DistanceOnTrack() << " m";
  EXPECT_TRUE(moved);
  EXPECT_FALSE(red);
  EXPECT_FALSE(overInSection);
  EXPECT_GE(fastest, 63) << "it should use what the 70 sign allows";
  // The first view, the horn task, the section and the completion bonus.
  EXPECT_EQ(Gm()->currentXp, 50 + 100 + 250 + 100);
  EXPECT_TRUE(Logged("AUTOPILOT: level 1 completed:"));
  // Done: standing in the station with the throttle at 0, and it stays there.
  Run(3);
  EXPECT_EQ(Throttle()->Value(), 0);
  EXPECT_LT(std::abs(Cart()->Speed()), 0.01f);
  EXPECT_NEAR(Cart()->DistanceOnTrack(), 590, 12);
}

// A faster locomotive shows more km/h per step and runs faster per step: the stop still comes
// in the middle of the station.
TEST_F(AutopilotTest, StopsInTheStationWhateverTheLocomotive) {
  for (int topSpeed : {140, 280}) {
    SCOPED_TRACE(topSpeed);
    TearDown();
    SetUp();
    WriteLine(R"([{"id": "p1", "type": "straight", "length": 500}])",
              R"([{"id": "s1", "type": "speedLimit", "piece": "p1", "at": 20, "speedLimit": 100},
                  {"id": "d1", "type": "destination", "piece": "p1", "at": 400, "length": 60}])");
    Load(Autopilot::Mode::Drive);
    GameData::SetTrainSpeed(1, topSpeed);
    eng->LoadSceneNow("InGame");
    RunWhile(170, [&] { return !Completed(); });
    ASSERT_TRUE(Completed());
    EXPECT_NEAR(Cart()->DistanceOnTrack(), 430, 8);
  }
}

TEST_F(AutopilotTest, StandsBeforeAClosedCrossingAndGoesOnWhenItOpens) {
  WriteLine(R"([{"id": "p1", "type": "straight", "length": 500}])",
            R"([{"id": "g1", "type": "trigger", "piece": "p1", "at": 10, "kind": "Gate", "target": "x1"},
                {"id": "x1", "type": "crossing", "piece": "p1", "at": 150, "delay": 30},
                {"id": "d1", "type": "destination", "piece": "p1", "at": 400, "length": 60}])");
  Load(Autopilot::Mode::Drive);
  double stood = 0;
  float nearest = 1e9f;
  RunWhile(170, [&] {
    // The line starts on a 70 m lead-in before the file's first piece.
    float front = Cart()->DistanceOnTrack() + 4.7f - (Cart()->CurrentTrack()->gameObject->name == "p1" ? 0 : 70);
    bool closed = eng->ActiveScene().FindByPath("Levels/Level01/Markers/x1/obstacle")->ActiveSelf();
    if (closed) nearest = std::min(nearest, 150 - front);
    if (closed && std::abs(Cart()->Speed()) < 0.01f && Time::Now() > 5) stood += 1.0 / 60;
    return !Completed() && !Failed();
  });
  EXPECT_TRUE(Completed());
  EXPECT_FALSE(Logged("At this point"));
  EXPECT_GT(stood, 2) << "it should have waited at the red lamps";
  EXPECT_GT(nearest, 1);
  EXPECT_LT(nearest, 25) << "it should wait close to the crossing, not far back";
}

TEST_F(AutopilotTest, ThrowsTheLeverThroughTheZoneOrToldNotToRunsIntoTheDeadEnd) {
  for (Autopilot::Mode mode : {Autopilot::Mode::Drive, Autopilot::Mode::NoJunction}) {
    SCOPED_TRACE(Autopilot::ModeName(mode));
    TearDown();
    SetUp();
    WriteLine(R"([{"id": "p1", "type": "straight", "length": 200}, {"id": "p2", "type": "straight", "length": 300}])",
              R"([{"id": "j1", "type": "junction", "piece": "p1", "at": 150, "length": 45, "direction": -1,
                   "spur": {"radius": 150, "angle": 9, "length": 45}},
                  {"id": "d1", "type": "destination", "piece": "p2", "at": 200, "length": 60}])");
    Load(mode);
    float leftmost = 0;
    RunWhile(170, [&] {
      leftmost = std::min(leftmost, Lever()->Value());
      return !Completed() && !Failed();
    });
    bool drive = mode == Autopilot::Mode::Drive;
    EXPECT_EQ(Completed(), drive);
    EXPECT_EQ(Failed(), !drive);
    EXPECT_EQ(Logged("At this point j1-crashPoint"), !drive);
    EXPECT_EQ(leftmost, drive ? -1.0f : 0.0f);
    // Past the zone the lever is let go again.
    EXPECT_EQ(Lever()->Value(), 0);
  }
}

TEST_F(AutopilotTest, TapsAnAwakeGhostOnScreenUnlessToldToLeaveGhosts) {
  for (Autopilot::Mode mode : {Autopilot::Mode::Drive, Autopilot::Mode::NoGhosts}) {
    SCOPED_TRACE(Autopilot::ModeName(mode));
    TearDown();
    SetUp();
    WriteLine(R"([{"id": "p1", "type": "straight", "length": 600}])",
              R"([{"id": "d1", "type": "destination", "piece": "p1", "at": 500, "length": 60}])");
    Load(mode);
    Run(1);
    // A ghost a little ahead of the train, beside the line, where the driver sees it.
    auto* spawner = eng->ActiveScene().FindByPath("Train/Ghosts/zombieSpawner")->GetComponent<game::CreateZombieAround>();
    ASSERT_NE(spawner, nullptr);
    Object* train = eng->ActiveScene().FindByPath("Train");
    Object* ghost = Instantiate(spawner->ghostTemplates[0].Get(), train->Position() + Vec3{5, 0, 35}, Quat::Identity());
    ghost->SetActive(true);
    auto* z = ghost->GetComponent<game::zombie>();
    z->targetBrains = train;
    int dollars = GameData::GetTotalDollar();
    RunWhile(6, [&] { return ghost->ActiveSelf(); });
    bool tap = mode == Autopilot::Mode::Drive;
    EXPECT_NE(z->behaviour, "hidden");
    // A tapped ghost pays a coin; one that reaches the train only costs health.
    Run(2);
    EXPECT_EQ(GameData::GetTotalDollar() > dollars, tap);
  }
}

TEST_F(AutopilotTest, OnLevelOneItWaitsForTheGuideAndFollowsEachHint) {
  Load(Autopilot::Mode::Drive, 1, 1);
  Run(0.5);
  game::TutotorialController* tc = game::TutotorialController::instance.Get();
  ASSERT_NE(tc, nullptr);
  ASSERT_TRUE(tc->isInTutorailMode);
  // While the guide talks, the throttle is left alone; the throttle hint has it pushed up.
  RunWhile(20, [&] {
    if (!tc->accelHelpAnim->ActiveSelf()) {
      EXPECT_EQ(Throttle()->Value(), 0);
    }
    return !tc->accelHelpAnim->ActiveSelf() && !tc->isWaitingForBreak;
  });
  Run(0.1);
  EXPECT_GT(Throttle()->Value(), 0);
  // The brake hint has the throttle brought to 0; the guide talks again before driving on.
  RunWhile(20, [&] { return !tc->breakHelpAnim->ActiveSelf(); });
  ASSERT_TRUE(tc->breakHelpAnim->ActiveSelf());
  RunWhile(1, [&] { return Throttle()->Value() > 0; });
  EXPECT_EQ(Throttle()->Value(), 0);
  RunWhile(20, [&] {
    if (!tc->accelHelpAnim->ActiveSelf()) {
      EXPECT_EQ(Throttle()->Value(), 0);
    }
    return !tc->accelHelpAnim->ActiveSelf();
  });
  Run(0.1);
  EXPECT_GT(Throttle()->Value(), 0);
}

// Switched on while the guide waits for the brake, it follows from that hint on.
TEST_F(AutopilotTest, SwitchedOnDuringTheLessonsItJoinsWhereTheGuideIs) {
  Load(Autopilot::Mode::Off, 1, 1);
  Run(0.5);
  game::TutotorialController* tc = game::TutotorialController::instance.Get();
  ASSERT_NE(tc, nullptr);
  // The player follows the first hint alone.
  RunWhile(20, [&] { return !tc->isWaitingforCallBackAccel; });
  Throttle()->SetValue(4);
  RunWhile(20, [&] { return !tc->isWaitingForBreak; });
  ASSERT_TRUE(tc->isWaitingForBreak);
  Input::FeedKey(KeyCode::F2, true);
  Run(0.1);
  Input::FeedKey(KeyCode::F2, false);
  RunWhile(1, [&] { return Throttle()->Value() > 0; });
  EXPECT_EQ(Throttle()->Value(), 0);
  // The guide goes on to the next lesson, whose throttle hint has it drive.
  RunWhile(20, [&] { return !tc->accelHelpAnim->ActiveSelf(); });
  Run(0.1);
  EXPECT_GT(Throttle()->Value(), 0);
}

TEST_F(AutopilotTest, IsOffUnlessAskedForAndF2SwitchesIt) {
  WriteLine(R"([{"id": "p1", "type": "straight", "length": 600}])",
            R"([{"id": "d1", "type": "destination", "piece": "p1", "at": 500, "length": 60}])");
  Load(Autopilot::Mode::Off);
  Run(3);
  EXPECT_EQ(Throttle()->Value(), 0);
  EXPECT_FALSE(Logged("AUTOPILOT"));
  Input::FeedKey(KeyCode::F2, true);
  Run(0.1);
  Input::FeedKey(KeyCode::F2, false);
  Run(1);
  EXPECT_TRUE(Logged("AUTOPILOT: on (drive), level 1"));
  EXPECT_GT(Throttle()->Value(), 0);
  Input::FeedKey(KeyCode::F2, true);
  Run(0.1);
  Input::FeedKey(KeyCode::F2, false);
  Run(0.1);
  EXPECT_TRUE(Logged("AUTOPILOT: off"));
  // Off, it leaves the throttle where the player (or it) last put it.
  float left = Throttle()->Value();
  Run(3);
  EXPECT_EQ(Throttle()->Value(), left);
}

}  // namespace
