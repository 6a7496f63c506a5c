/*
 * Builds the daily reward's objects under a canvas and wires them to the two components that run
 * it. The root carries the timer and the reward; the reward is handed the panel, the ribbons and
 * the claim buttons, indexed by day. After the build, control passes through those components: a
 * click on a claim button calls OnClaimReward with that day's coins. The panel starts at zero
 * scale, the ribbons inactive and the buttons disabled, so nothing here picks the current day.
 */
#include "content/frontend/DailyRewardPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/DailyReward.h"
#include "game/frontend/SubTimer.h"

using namespace engine;

namespace content {
namespace {

// A gold coin with a rim and a stamped ring, made once.
std::shared_ptr<Texture2D> CoinPicture() {
  // The static keeps one texture for all four tiles and for any later build of the panel.
  static std::shared_ptr<Texture2D> tex;
  if (tex) return tex;
  const int n = 64;
  tex = Texture2D::Make(n, n, 0x00000000u);
  tex->name = "daily_coin";
  const float c = n / 2.0f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      // Full inside radius 29.5 and gone at 30.5, which leaves a soft edge within the 64-pixel
      // square. Skipped pixels stay transparent.
      float cover = std::clamp(30.5f - d, 0.0f, 1.0f);
      if (cover <= 0) continue;
      // Rim, face, and a thin stamped ring; light from the top left.
      float shade = 1.0f - 0.25f * ((x - c) + (y - c)) / n;
      float r = 0.98f, g = 0.76f, b = 0.22f;
      if (d > 26) r = 0.82f, g = 0.55f, b = 0.12f;
      else if (std::fabs(d - 19) < 1.4f) r = 0.86f, g = 0.60f, b = 0.14f;
      uint8_t* p = tex->Pixel(x, y);
      p[0] = static_cast<uint8_t>(std::clamp(r * shade, 0.0f, 1.0f) * 255);
      p[1] = static_cast<uint8_t>(std::clamp(g * shade, 0.0f, 1.0f) * 255);
      p[2] = static_cast<uint8_t>(std::clamp(b * shade, 0.0f, 1.0f) * 255);
      // Coverage goes into alpha alone; the colour is not darkened by it, so the edge gets no dark
      // fringe.
      p[3] = static_cast<uint8_t>(cover * 255);
    }
  return tex;
}

}  // namespace

DailyRewardPanelParts BuildDailyRewardPanel(Scene& s, Object* canvas) {
  DailyRewardPanelParts parts;
  Object* root = s.CreateObject("DailyReward", canvas);
  Stretch(root);
  parts.root = root;

  auto* timer = root->AddComponent<game::SubTimer>();
  // These three strings name the same stamp and have to change together.
  timer->prefString = "DailyReward";
  timer->dicKeyType = "DailyReward";
  timer->keys = {"DailyReward"};
  timer->text = "{0}";
  timer->updateDelay = 1;
  // Together the three fields make a wait of exactly 24 hours.
  timer->hoursToGo = kDailyRewardHours;
  timer->minuteToGo = 0;
  timer->secondsToGo = 0;
  parts.timer = timer;

  auto* reward = root->AddComponent<game::DailyReward>();
  parts.reward = reward;

  // The panel dims the whole screen while it is open, so the menu beneath takes no taps; at
  // zero size it takes none itself.
  Object* panel = s.CreateObject("panel", root);
  Stretch(panel);
  panel->AddComponent<Image>()->color = {0.02f, 0.03f, 0.05f, 0.62f};
  panel->SetLocalScale({0, 0, 0});
  reward->panel = panel;

  // Nearly opaque: the menu behind the dimmed screen should not read through the tiles.
  Image* card = MakePanel(s, panel, "card", {{0.5f, 0.5f}, {0, 0}, {900, 470}}, {0.10f, 0.13f, 0.18f, 0.98f});
  Object* c = card->gameObject;
  MakeText(s, c, "title", {{0.5f, 1}, {0, -48}, {860, 60}}, "Daily Reward", 44, TextAnchor::MiddleCenter,
           palette::kAccent)->bold = true;
  // The text is read from the component as it stands now, so the reward has to be created before
  // the card.
  MakeText(s, c, "messageToVisit", {{0.5f, 1}, {0, -100}, {860, 40}}, reward->messageToVisit, 24,
           TextAnchor::MiddleCenter, palette::kMuted);

  // Five slots let the day number 1 to 4 serve as the index. Slot 0 stays null, so code that walks
  // these lists must allow for it.
  reward->claimButton.assign(5, nullptr);
  reward->todaySymbol.assign(5, nullptr);
  const float tileW = 190, gap = 16;
  for (int day = 1; day <= 4; ++day) {
    // Centres the row on the card: the tiles lie at x = -309, -103, 103 and 309. The outer edges
    // reach 404, inside the card's half width of 450.
    float x = (day - 2.5f) * (tileW + gap);
    Image* tile = MakePanel(s, c, "day" + std::to_string(day), {{0.5f, 0.5f}, {x, -40}, {tileW, 280}},
                            palette::kPanelLight);
    Object* t = tile->gameObject;

    // The "today" ribbon sits on the tile's top edge.
    Object* ribbon = s.CreateObject("todaySymbol" + std::to_string(day), t);
    Layout(ribbon, {{0.5f, 1}, {0, 0}, {130, 34}});
    auto* mark = ribbon->AddComponent<RawImage>();
    mark->color = palette::kGood;
    mark->raycastTarget = false;
    MakeText(s, ribbon, "label", {{0.5f, 0.5f}, {0, 0}, {130, 34}}, "TODAY", 22, TextAnchor::MiddleCenter,
             Color{0.05f, 0.15f, 0.07f, 1})->bold = true;
    ribbon->SetActive(false);
    reward->todaySymbol[day] = mark;

    MakeText(s, t, "dayText", {{0.5f, 1}, {0, -46}, {tileW, 36}}, "Day " + std::to_string(day), 28,
             TextAnchor::MiddleCenter, palette::kText)->bold = true;
    Object* coin = s.CreateObject("coin", t);
    Layout(coin, {{0.5f, 0.5f}, {0, 18}, {72, 72}});
    auto* coinImg = coin->AddComponent<Image>();
    coinImg->sprite = CoinPicture();
    coinImg->raycastTarget = false;
    MakeText(s, t, "amountText", {{0.5f, 0.5f}, {0, -40}, {tileW, 36}},
             std::to_string(kDailyRewardCoins[day]) + " coins", 26, TextAnchor::MiddleCenter, palette::kAccent);

    Button* claim = MakeButton(s, t, "claimButton" + std::to_string(day), {{0.5f, 0}, {0, 42}, {150, 52}},
                               "Claim");
    claim->SetInteractable(false);
    // Copied into the listener because the loop variable is gone when a click arrives. It is the
    // same table entry as the label above, so the amount shown is the amount passed on.
    const int coins = kDailyRewardCoins[day];
    claim->onClick.AddListener(reward, [reward, coins] { reward->OnClaimReward(coins); });
    reward->claimButton[day] = claim;
  }
  return parts;
}

}  // namespace content
