// The "ServicesBench" scene: one panel of buttons that call the services layer through its
// facade, so the desktop ad screens, banner, sign-in and game-services screens can be tried by
// hand, by the input script and for screenshots. Each button is named after the operation it calls.
#include <functional>
#include <string>

#include "content/Content.h"
#include "content/ui/Widgets.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/GameCallbacks.h"
#include "sdk/ZoAllCalls.h"

using namespace engine;

namespace content {
namespace {

// Counts earned videos while the scene is open. It borrows the menu's callback slot in Awake and
// puts the former callback back in OnDestroy, so the normal wiring works again afterwards.
class ServicesBench : public Component {
  LR_COMPONENT(ServicesBench)
 public:
  Ref<Text> rewardText;
  int rewards = 0;

 private:
  std::function<void()> previous_;

 public:
  void Awake() override {
    // The bench stands in for the menu as the receiver of earned videos while it is open.
    auto& slot = sdk::GameCallbacks::Get().menuOnCallBackVideo;
    // Must be copied before the slot is overwritten, or there would be nothing to restore.
    previous_ = slot;
    // Captures a Ref and not a bare `this`, so a reward that arrives after the bench is destroyed
    // is ignored.
    slot = [self = Ref<ServicesBench>(this)] {
      if (self) self->OnCallBackVideo();
    };
  }
  // Puts back whatever was saved, without looking at what the slot holds now. Don't rewire the
  // slot while the bench is open, as that change would be lost.
  void OnDestroy() override { sdk::GameCallbacks::Get().menuOnCallBackVideo = previous_; }

  // The count goes up even without a label; only the display depends on it.
  void OnCallBackVideo() {
    ++rewards;
    if (rewardText) rewardText->text = "Videos rewarded: " + std::to_string(rewards);
  }
};

using Call = std::function<void(sdk::ZoAllCalls&)>;

// Lays out the panel from a table, so a new operation needs only a new row in `entries`.
void BuildServicesBench(Scene& s) {
  Object* canvas = MakeCanvas(s, "Canvas");
  Image* panel = MakePanel(s, canvas, "Panel", {{0.5f, 0.5f}, {0, -30}, {1040, 610}});
  Object* p = panel->gameObject;
  MakeText(s, p, "titleText", {{0.5f, 1}, {0, -46}, {1000, 56}}, "Services bench", 38, TextAnchor::MiddleCenter,
           palette::kAccent);
  Text* reward = MakeText(s, p, "rewardText", {{0.5f, 1}, {0, -100}, {1000, 40}}, "Videos rewarded: 0", 26,
                          TextAnchor::MiddleCenter, palette::kMuted);
  // `name` becomes the button object's name, by which a script can find it, while `label` is the
  // text shown.
  struct Entry {
    const char* name;
    const char* label;
    // Holds either a pointer to a member function, which std::function invokes on the object
    // passed in, or a lambda where the operation needs an argument, as PurchaseItem does.
    Call call;
  };
  const Entry entries[] = {
      {"ShowDirectAds", "Interstitial", &sdk::ZoAllCalls::ShowDirectAds},
      {"GiveRewards", "Rewarded video", &sdk::ZoAllCalls::GiveRewards},
      {"ShowBanner", "Show banner", &sdk::ZoAllCalls::ShowBanner},
      {"HideBanner", "Hide banner", &sdk::ZoAllCalls::HideBanner},
      {"SignInGoogle", "Sign in", &sdk::ZoAllCalls::SignInGoogle},
      {"ShowLeaderboard", "Leaderboard", &sdk::ZoAllCalls::ShowLeaderboard},
      {"ShowAchivements", "Achievements", &sdk::ZoAllCalls::ShowAchivements},
      {"ShowAfterFailRewardAds", "AppLovin interstitial", &sdk::ZoAllCalls::ShowAfterFailRewardAds},
      {"PurchaseItem", "Buy all levels", [](sdk::ZoAllCalls& c) { c.PurchaseItem(2); }},
      {"WhatsAppGroupShareToGetCoins", "Share for coins", &sdk::ZoAllCalls::WhatsAppGroupShareToGetCoins},
      {"ShowExitPage", "Exit page", &sdk::ZoAllCalls::ShowExitPage},
      {"ShowExitPage2", "Exit page 2", &sdk::ZoAllCalls::ShowExitPage2},
      {"ShowMoreGames", "More games", &sdk::ZoAllCalls::ShowMoreGames},
      {"ShowBigAd", "Big ad", &sdk::ZoAllCalls::ShowBigAd},
      {"ShowCSmallBanner", "Small banner", &sdk::ZoAllCalls::ShowCSmallBanner},
      {"ShowFreeCredit", "Free coins", &sdk::ZoAllCalls::ShowFreeCredit},
  };
  // Fills rows of three from left to right. Entry 4 lands in column 1, row 1, at x = 0 and y =
  // -236. The sixteenth entry starts row 5 at y = -540, and a further row at -616 would fall below
  // the panel's height of 610.
  for (size_t i = 0; i < std::size(entries); ++i) {
    float x = -340.0f + 340.0f * static_cast<float>(i % 3);
    float y = -160.0f - 76.0f * static_cast<float>(i / 3);
    Button* b = MakeButton(s, p, entries[i].name, {{0.5f, 1}, {x, y}, {310, 58}}, entries[i].label);
    // Copied for the click handler, because `entries` is a local array that is gone when this
    // function returns.
    Call call = entries[i].call;
    b->onClick.AddListener([call] {
      if (sdk::ZoAllCalls* c = sdk::ZoAllCalls::instance.Get()) call(*c);
    });
  }
  // The label is assigned after the component is added, which is why the component tests it before
  // use.
  auto* bench = s.CreateObject("ServicesBench")->AddComponent<ServicesBench>();
  bench->rewardText = reward;
}

}  // namespace

void RegisterServicesBench() { Engine::RegisterScene("ServicesBench", BuildServicesBench); }

}  // namespace content
