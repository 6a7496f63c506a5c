// The scene "Menu": one name, two controllers. Which one builds it is the game's setting (see
// MenuChoice); both stand in front of the same station backdrop and share the saved state.
#include "content/scenes/MenuScene.h"

#include "content/Content.h"
#include "content/frontend/MenuChoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "content/sounds/Sounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/Prefs.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MusicOnOff.h"
#include "game/frontend/PagesController.h"

using namespace engine;

namespace content {
namespace {

// Writes a log line whenever the menu's page changes, so a run's dump shows where the player
// went (the page names are the controllers' own).
class MenuPageLog : public Component {
  LR_COMPONENT(MenuPageLog)
 public:
  void LateUpdate() override {
    std::string page;
    if (auto* m = game::Menu::instance.Get()) page = m->currentPage;
    else if (auto* p = Engine::Current().ActiveScene().FindObjectOfType<game::PagesController>()) page = p->currentPage;
    if (page == last_) return;
    last_ = page;
    Log("MENU: [" + page + "] page");
  }

 private:
  std::string last_;
};

// The page controller's menu music follows the music switch as the classic menu's does.
class MenuMusic : public Component {
  LR_COMPONENT(MenuMusic)
 public:
  void Awake() override {
    Check();
    game::MusicOnOff::onMusicChecked.AddListener(this, &MenuMusic::Check);
  }
  void Check() {
    if (auto* a = GetComponent<AudioSource>()) a->SetVolume(Prefs::GetString("Music") != "Off" ? 1.0f : 0.0f);
  }
};

}  // namespace

void AddMenuMusic(Object* controller, bool follow) {
  auto* a = controller->AddComponent<AudioSource>();
  // The level's music clip: made once (or read from the sound cache), not a second copy.
  a->clip = Sound("music");
  a->loop = true;
  a->playOnAwake = true;
  if (follow) controller->AddComponent<MenuMusic>();
}

const char* LocomotiveName(int n) {
  static constexpr const char* kNames[] = {"",         "Old Faithful", "Blue Moon",  "Starlight", "Red Pilot",
                                           "Jubilee",  "Halloweenz",   "Creator",    "Lantern King"};
  return n >= 1 && n <= 8 ? kNames[n] : kNames[1];
}

void RegisterMenu() {
  Engine::RegisterScene("Menu", [](Scene& s) {
    MenuKind kind = ChosenMenu();
    Log(std::string("MENU: [") + MenuKindName(kind) + "] controller drives the menu");
    if (kind == MenuKind::Classic) BuildClassicMenu(s);
    else BuildPagesMenu(s);
    s.CreateObject("MenuPageLog")->AddComponent<MenuPageLog>();
  });
  // Each controller also under a name of its own, so both can be opened whatever the setting.
  Engine::RegisterScene("MenuClassic", BuildClassicMenu);
  Engine::RegisterScene("MenuPages", BuildPagesMenu);
}

}  // namespace content
