// The "SettingsSandbox" scene: the front end's small pieces on one screen, away from the menu
// controllers. The sound card (music and sound switches, volume slider) can be dragged by its
// title bar; a stand-in for the menu's music follows the music switch the way the menu's own
// music does; the daily reward pops up when its stamp is due and the coin label follows a claim;
// a countdown label shows a free-gift timer that starts over by itself when it runs out.
#include <string>

#include "content/Content.h"
#include "content/frontend/DailyRewardPanel.h"
#include "content/frontend/SoundSettings.h"
#include "content/sounds/Sounds.h"
#include "content/ui/Widgets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/DailyReward.h"
#include "game/frontend/MusicOnOff.h"
#include "game/frontend/SubTimer.h"
#include "game/state/GameData.h"

using namespace engine;

namespace content {
namespace {

// Stands in for a menu controller: music at volume 1 unless "Music" is "Off", and a coin label.
class SettingsSandboxController : public Component {
  LR_COMPONENT(SettingsSandboxController)
 public:
  Ref<AudioSource> music;
  Ref<Text> coins;

  void Awake() override {
    game::MusicOnOff::onMusicChecked.AddListener(this, &SettingsSandboxController::CheckBgMusic);
    game::DailyReward::onCoinsChanged.AddListener(this, &SettingsSandboxController::ShowCoins);
    CheckBgMusic();
    ShowCoins();
  }
  void CheckBgMusic() {
    if (music) music->SetVolume(Prefs::GetString("Music") != "Off" ? 1.0f : 0.0f);
  }
  void ShowCoins() {
    if (coins) coins->text = std::to_string(game::GameData::GetCoins());
  }
};

void BuildSettingsSandbox(Scene& s) {
  // The controller first, so its music check runs before the switches' own creation calls.
  Object* ctl = s.CreateObject("SettingsSandboxController");
  auto* music = ctl->AddComponent<AudioSource>();
  music->clip = Sound("music");
  music->loop = true;
  auto* c = ctl->AddComponent<SettingsSandboxController>();
  c->music = music;

  Object* canvas = MakeCanvas(s, "Canvas");
  Image* backdrop = MakePanel(s, canvas, "backdrop", {}, {0.07f, 0.09f, 0.13f, 1});
  Stretch(backdrop->gameObject);
  backdrop->raycastTarget = false;

  Image* coinBox = MakePanel(s, canvas, "coinBox", {{1, 1}, {-130, -44}, {220, 56}}, palette::kPanelLight);
  c->coins = MakeText(s, coinBox->gameObject, "coins", {{0.5f, 0.5f}, {0, 0}, {200, 48}}, "0", 30,
                      TextAnchor::MiddleCenter, palette::kAccent);

  BuildSoundSettings(s, canvas, {{0.5f, 0.5f}, {-250, 0}, {520, 360}});

  // A free-gift countdown that starts over by itself.
  Image* giftBox = MakePanel(s, canvas, "giftBox", {{0.5f, 0.5f}, {330, 0}, {420, 160}}, palette::kPanel);
  MakeText(s, giftBox->gameObject, "giftTitle", {{0.5f, 1}, {0, -34}, {400, 40}}, "Free gift", 30,
           TextAnchor::MiddleCenter, palette::kText);
  Text* giftText = MakeText(s, giftBox->gameObject, "timeTextUI", {{0.5f, 0}, {0, 50}, {400, 48}}, "", 34,
                            TextAnchor::MiddleCenter, palette::kAccent);
  Object* gift = s.CreateObject("giftTimer");
  auto* timer = gift->AddComponent<game::SubTimer>();
  timer->prefString = "FreeCoinsNextTime";
  timer->dicKeyType = "gift";
  timer->keys = {"gift"};
  timer->text = "in {0}";
  timer->emptyText = "ready";
  timer->updateDelay = 1;
  timer->shouldContinuToNextTime = true;
  timer->timeTextUI = giftText;

  BuildDailyRewardPanel(s, canvas);
}

}  // namespace

void RegisterSettingsSandbox() { Engine::RegisterScene("SettingsSandbox", BuildSettingsSandbox); }

}  // namespace content
