#include "content/Content.h"

#include "content/demo/DemoScene.h"
#include "content/sounds/Sounds.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/net/Web.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/WorldTap.h"
#include "content/tutorial/Guide.h"
#include "engine/ui/EventSystem.h"
#include "game/frontend/SoundBaseOnSlider.h"
#include "packages/track/TrackSystem.h"
#include "packages/tween/TweenSystem.h"

namespace content {
namespace {

// Web replies are handed to the game at the start of a frame, on the main thread. Headless runs
// must be the same run every time for a given seed, frame time and input, so there every request
// is answered at the start of the frame after it was made, in the order the requests were made:
// the frame waits for the transfers (each bounded by its timeouts) instead of taking whatever
// has arrived.
class WebPumpSystem : public engine::EngineSystem {
 public:
  explicit WebPumpSystem(bool settleEveryFrame) : settle_(settleEveryFrame) {}
  int Order() const override { return -50; }
  void BeginFrame() override {
    if (settle_) engine::Web::Settle();
    else engine::Web::Pump();
  }
  ~WebPumpSystem() override { engine::Web::Shutdown(); }

 private:
  bool settle_;
};

// The player's stored volume applies to every scene, whichever output the platform opened.
class PlayerVolumeSystem : public engine::EngineSystem {
 public:
  void SceneLoaded() override { game::MasterVolumeSlider::ApplyStoredVolume(); }
};

}  // namespace

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSandbox();
  RegisterTrackSandbox();
  RegisterInGame();
  RegisterServicesBench();
  RegisterSplash();
  RegisterMenu();
  RegisterTutorialGhost();
  RegisterSettingsSandbox();
  RegisterDemo();
}

// A plain start shows the splash, which writes the first-run defaults and opens the menu.
std::string FirstScene() { return "Splash"; }

void InstallSystems(engine::Engine& eng, bool headless) {
  // A run that draws nothing plays nothing either: its sounds are stand-ins with the real
  // lengths, and the synthesis (a quarter of a second of start-up) never happens.
  SetSoundsSilent(headless);
  eng.AddSystem(std::make_unique<engine::InputSystem>());
  eng.AddSystem(std::make_unique<engine::EventSystem>());
  // Taps that hit no widget go into the world: a ray from the main camera.
  engine::WorldTap::Install(eng);
  eng.AddSystem(std::make_unique<WebPumpSystem>(headless));
  eng.AddSystem(std::make_unique<engine::AudioSystem>());
  eng.AddSystem(std::make_unique<PlayerVolumeSystem>());
  eng.AddSystem(std::make_unique<track::TrackSystem>());
  eng.AddSystem(std::make_unique<engine::PhysicsWorld>());
  eng.AddSystem(std::make_unique<tween::TweenSystem>());
  InstallServices(eng, headless);
}

}  // namespace content
