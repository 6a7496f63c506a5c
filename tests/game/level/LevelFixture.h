// A small level built in code for the level-play tests: a controller with the head-up widgets it
// writes, a throttle, a short line of two pieces with a cart on it, and the speed control. The
// store is private to each test; frames step at a fixed 0.02 s unless a test says otherwise.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/Services.h"
#include "game/level/GameManager.h"
#include "game/level/SpeedControl.h"
#include "game/state/GameData.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"
#include "packages/track/TrackSystem.h"
#include "packages/tween/TweenSystem.h"

namespace leveltest {

using namespace engine;
using game::GameData;
using game::GameManager;
using game::SpeedControl;

struct LevelOptions {
  int level = 2;
  int trainSpeed = 140;  // km/h of locomotive 1; 0 leaves it unstored
  bool wholeNumbers = false;
  bool withSpeedControl = true;
};

struct LevelFixture : ::testing::Test {
  std::unique_ptr<Store> store;
  std::unique_ptr<Engine> eng;
  GameManager* gm = nullptr;
  SpeedControl* sc = nullptr;
  Slider* throttle = nullptr;
  Text* speedText = nullptr;
  Text* limitText = nullptr;
  Text* timerText = nullptr;
  Text* messageTxt = nullptr;
  Text* xpText = nullptr;
  Text* dollarText = nullptr;
  Image* health = nullptr;
  Animator* limitAnim = nullptr;
  AudioSource* engineSound = nullptr;
  Object* hud = nullptr;
  Object* helpStart = nullptr;
  Object* lowerTemplate = nullptr;
  track::TrackPiece* first = nullptr;
  track::TrackPiece* second = nullptr;
  track::Cart* cart = nullptr;
  Animator* wheels = nullptr;

  // Table tests call TearDown and SetUp between cases for a fresh level and a fresh store.
  void SetUp() override {
    store = Store::OpenInMemory();
    Prefs::SetCurrent(store.get());
    eng = std::make_unique<Engine>();
    eng->AddSystem(std::make_unique<InputSystem>());
    eng->AddSystem(std::make_unique<PhysicsWorld>());
    eng->AddSystem(std::make_unique<track::TrackSystem>());
    eng->AddSystem(std::make_unique<tween::TweenSystem>());
    GameManager::instance = nullptr;
    // A level scene built by an earlier test in this process wires in the services layer;
    // these tests drive a level with no services unless they install some themselves.
    game::services::CurrentHooks() = {};
  }
  void TearDown() override {
    eng.reset();
    Prefs::SetCurrent(nullptr);
  }

  Text* MakeText(const std::string& name, Object* parent = nullptr) {
    return eng->CreateObject(name, parent)->AddComponent<Text>();
  }

  void Build(const LevelOptions& o = {}) {
    GameData::SetLevel(o.level);
    if (o.trainSpeed) GameData::SetTrainSpeed(1, o.trainSpeed);
    eng->BeginBatch();
    Object* levels = eng->CreateObject("Levels");
    Object* root = eng->CreateObject("LevelRoot", levels);
    root->SetActive(false);
    first = eng->CreateObject("p1", root)->AddComponent<track::TrackPiece>();
    first->length = 100;
    second = eng->CreateObject("p2", root)->AddComponent<track::TrackPiece>();
    second->length = 100;
    second->AttachAfter(first);

    Object* train = eng->CreateObject("Train");
    cart = train->AddComponent<track::Cart>();
    Object* wheelSet = eng->CreateObject("Wheels", train);
    wheels = wheelSet->AddComponent<Animator>();

    hud = eng->CreateObject("HUD");
    Object* ctl = eng->CreateObject("Controls");
    throttle = eng->CreateObject("speedSlider", ctl)->AddComponent<Slider>();
    throttle->SetMaxValue(20);
    throttle->SetWholeNumbers(o.wholeNumbers);
    speedText = MakeText("speedText", ctl);
    limitText = MakeText("speedLimitText", ctl);
    limitAnim = limitText->gameObject->AddComponent<Animator>();
    timerText = MakeText("timerText", hud);
    messageTxt = MakeText("messageTxt", ctl);
    xpText = MakeText("xpText", hud);
    dollarText = MakeText("inDollarTxt", hud);
    health = eng->CreateObject("healthInt", hud)->AddComponent<Image>();
    helpStart = eng->CreateObject("helpStart", ctl);
    helpStart->SetActive(false);
    engineSound = eng->CreateObject("trainSource", train)->AddComponent<AudioSource>();
    engineSound->playOnAwake = false;

    Object* g = eng->CreateObject("GameManager");
    gm = g->AddComponent<GameManager>();
    gm->levelObj.resize(21);
    for (auto& e : gm->levelObj) e.levelObj = root;
    for (auto& e : gm->levelObj) e.track = first;
    gm->speedSlider = throttle;
    gm->speedText = speedText;
    gm->speedLimitText = limitText;
    gm->timerText = timerText;
    gm->messageTxt = messageTxt;
    gm->xpText = xpText;
    gm->inDollarTxt = dollarText;
    gm->healthInt = health;
    gm->helpStart = helpStart;
    gm->trainSource = engineSound;
    gm->hideIngameContentObj = {hud};
    gm->trainAsQ = train;

    if (o.withSpeedControl) {
      lowerTemplate = eng->ActiveScene().CreateTemplate("LowerSound");
      sc = eng->CreateObject("SpeedControl")->AddComponent<SpeedControl>();
      sc->courses.push_back({throttle, 0, nullptr});
      sc->stopat1Template = lowerTemplate;
      sc->allWheelAnim = {wheels};
    }
    eng->EndBatch();
  }

  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) eng->Step(dt);
  }
  // Steps whole frames until `seconds` of scaled time have passed.
  void Run(double seconds, double dt = 0.02) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }

  int CountRoots(const std::string& name) const {
    int n = 0;
    for (auto& r : eng->ActiveScene().Roots())
      if (r->name == name && !r->IsDestroyed()) ++n;
    return n;
  }
};

}  // namespace leveltest
