/*
 * Builds the level's pages and the carriage panel from UI widgets and animates their moving parts.
 * The builders give each moving part its own Animator and a PageMotion, then return structs of
 * plain pointers for other code to fill with text and wire up. To open a page, its root is
 * activated and the bool "In" is set on the animators. PageMotion then runs its progress t_
 * towards 1 while "In" holds and back to 0 when it doesn't, and Apply turns t_ into scale,
 * position or alpha. The resting pose must be recorded in Awake before Apply first writes to the
 * part.
 */
#include "content/ui/Pages.h"

#include <algorithm>
#include <cmath>

#include "content/ui/Widgets.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace content {

// ---- motion ----

void PageMotion::Awake() {
  // The position and alpha set by the builder are the fully-in pose. They are read once, because
  // Apply later overwrites both on the same components, and a second reading could pick up a
  // half-moved position or a faded alpha.
  if (auto* rt = gameObject->GetComponent<RectTransform>()) home_ = rt->anchoredPosition;
  if (auto* img = gameObject->GetComponent<Image>()) baseAlpha_ = img->color.a;
  homeKnown_ = true;
}

// Only the pose is reset here; "In" is left alone. If it is already true, the part starts moving
// in on the next Update.
void PageMotion::OnEnable() {
  // Every opening starts from the hidden pose, so a page never pops in.
  t_ = 0;
  Apply();
}

// Steps t_ towards 1 or 0 according to "In". A change of direction midway carries on from the
// current t_, so a page closed while still opening turns back without a jump.
void PageMotion::Update() {
  // The page's own animator, looked up again only when it has gone.
  Animator* anim = anim_.Get();
  if (!anim) {
    anim = gameObject->GetComponent<Animator>();
    anim_ = anim;
  }
  // A part without an animator counts as out, so it drifts to the hidden pose and stays there.
  bool in = anim && anim->GetBool("In");
  float before = t_;
  // Unscaled: pages must move while the game stands still behind them.
  float step = seconds > 0 ? static_cast<float>(Time::UnscaledDelta()) / seconds : 1;
  // With seconds at 0.3 and a frame of 0.03 s the step is 0.1, so the move takes about ten
  // updates. Zero or negative seconds give a step of 1, which finishes the move in one update.
  t_ = std::clamp(t_ + (in ? step : -step), 0.0f, 1.0f);
  if (t_ != before) Apply();
  // Acts only on the update in which t_ arrives at 0. Without the test on `before`, a root
  // activated before its "In" is set would be put away again on its first update.
  if (putAwayWhenOut && !in && before > 0 && t_ == 0) gameObject->SetActive(false);
}

// Writes the pose for the current t_. Until Awake has recorded the home pose it does nothing,
// since home_ and baseAlpha_ would still hold their defaults.
void PageMotion::Apply() {
  if (!homeKnown_) return;
  float t = t_;
  switch (kind) {
    case Kind::Scale: {
      // A little overshoot on the way in makes the card land rather than appear.
      const float c1 = 1.70158f, c3 = c1 + 1;
      // Gives 0 at t = 0, about 1.09 at t = 0.5, a peak near 1.10 around t = 0.58 and exactly 1 at
      // t = 1. The way out runs the same curve backwards, so a closing card swells slightly before
      // it shrinks.
      float e = t <= 0 ? 0 : 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
      // The floor keeps the scale above zero, as a zero scale can't be inverted. The result
      // replaces the part's own scale, so a part moved this way has to be laid out for a scale of
      // 1.
      float k = std::max(0.001f, e);
      gameObject->SetLocalScale({k, k, 1});
      break;
    }
    case Kind::Slide: {
      // Fast at first, then settling: at t = 0.5, e is 0.875, so a button with slideFrom {0, -60}
      // is only 7.5 units below its home.
      float e = 1 - std::pow(1 - t, 3.0f);
      if (auto* rt = gameObject->GetComponent<RectTransform>())
        rt->anchoredPosition = home_ + slideFrom * (1 - e);
      break;
    }
    case Kind::Fade:
      // Scales the recorded alpha instead of setting it outright, so a dim layer of 0.62 stands at
      // 0.31 halfway and never gets darker than designed. Only this object's own Image changes;
      // children keep their colours.
      if (auto* img = gameObject->GetComponent<Image>()) img->color.a = baseAlpha_ * t;
      break;
  }
}

namespace {

// Makes `o` a moving part. Each part gets its own animator, so "In" has to be set on each one: a
// part that is missed stays in its hidden pose even while its page is open. Callers adjust seconds
// or slideFrom through the returned pointer.
PageMotion* Moves(Object* o, PageMotion::Kind kind, bool putAway = false) {
  o->AddComponent<Animator>();
  auto* m = o->AddComponent<PageMotion>();
  m->kind = kind;
  m->putAwayWhenOut = putAway;
  return m;
}

// A page: a dimmed full-screen root that fades, and a card on it that scales in.
Object* PageRoot(Scene& s, Object* canvas, const std::string& name, Object*& card, Vec2 size,
                 const std::string& title, Color titleColor) {
  // The dim layer is the page's root, so putting it away also hides the card and everything on it.
  // The card has no put-away of its own.
  Image* dim = MakePanel(s, canvas, name, {}, {0.02f, 0.03f, 0.05f, 0.62f});
  Stretch(dim->gameObject);
  Moves(dim->gameObject, PageMotion::Kind::Fade, true);
  Image* c = MakePanel(s, dim->gameObject, "card", {{0.5f, 0.5f}, {0, 0}, size}, palette::kPanel);
  c->raycastTarget = false;
  Moves(c->gameObject, PageMotion::Kind::Scale);
  // The offset of -42 is minus half the height of 84, which sets the band flush with the card's
  // top edge. Change the two together.
  Image* band = MakePanel(s, c->gameObject, "band", {{0.5f, 1}, {0, -42}, {size.x, 84}}, titleColor);
  band->raycastTarget = false;
  MakeText(s, band->gameObject, "title", {}, title, 44, TextAnchor::MiddleCenter, {0.10f, 0.08f, 0.06f, 1})->bold = true;
  Stretch(band->gameObject->Find("title"));
  card = c->gameObject;
  // Done last, once the card and title are in place. Content added later by the caller goes onto
  // an inactive page.
  dim->gameObject->SetActive(false);
  return dim->gameObject;
}

// Adds a caption and a value side by side, `y` units from the card's top edge. The caption spans x
// -240 to 20 and the value 20 to 240, so they meet without overlapping. Only the value is
// returned, as the caption stays fixed.
Text* Row(Scene& s, Object* card, const std::string& name, const std::string& label, float y, Color color) {
  MakeText(s, card, name + "Label", {{0.5f, 1}, {-110, y}, {260, 44}}, label, 28, TextAnchor::MiddleLeft, palette::kMuted);
  Text* t = MakeText(s, card, name, {{0.5f, 1}, {130, y}, {220, 44}}, "0", 34, TextAnchor::MiddleRight, color);
  t->bold = true;
  return t;
}

// An eight-pointed star of two turned squares.
Object* Star(Scene& s, Object* parent, const std::string& name, Vec2 at, float size, Color color) {
  // The holder object lets both squares be scaled or switched on and off as one.
  Object* o = s.CreateObject(name, parent);
  Layout(o, {{0.5f, 1}, at, {size, size}});
  for (float turn : {0.0f, 45.0f}) {
    // At 0.72 of the size, the turned square's diagonal is about 1.02 times the size, so the
    // points just fill the layout box: for size 100, a side of 72 and a diagonal near 102.
    Image* sq = MakePanel(s, o, turn == 0 ? "a" : "b", {{0.5f, 0.5f}, {0, 0}, {size * 0.72f, size * 0.72f}}, color);
    sq->raycastTarget = false;
    sq->gameObject->SetLocalEulerAngles({0, 0, turn});
  }
  return o;
}

// The button rises 60 units into place, separately from the card's scaling, and needs "In" on its
// own animator.
Button* PageButton(Scene& s, Object* card, const std::string& name, const std::string& label, Vec2 at,
                   Vec2 size, Color color) {
  Button* b = MakeButton(s, card, name, {{0.5f, 0}, at, size}, label, color);
  Moves(b->gameObject, PageMotion::Kind::Slide)->slideFrom = {0, -60};
  return b;
}

}  // namespace

// Builds the pages one after another on a shared canvas and leaves each inactive. The returned
// pointers refer to objects in the scene, so they are only good while those objects exist.
LevelPages BuildLevelPages(Scene& s) {
  LevelPages p;
  p.canvas = MakeCanvas(s, "PageCanvas", 10);
  // Each PageRoot call points this at the new page's card, so a page's content has to be added
  // before the next PageRoot call.
  Object* card = nullptr;

  // Completion: stars, this level's points, the total and the coins, then continue or home.
  p.levelCompletePage = PageRoot(s, p.canvas, "levelCompletePage", card, {620, 520}, "LEVEL COMPLETE", palette::kAccent);
  Object* starRow = s.CreateObject("starRow", card);
  Layout(starRow, {{0.5f, 1}, {0, -150}, {400, 110}});
  for (int i = 0; i < 3; ++i) {
    // The middle star is larger and sits higher: x runs -130, 0, 130, with size 100 at y -40 in
    // the centre and size 82 at y -58 on the sides.
    float x = (i - 1) * 130.0f, y = i == 1 ? -40.0f : -58.0f, size = i == 1 ? 100.0f : 82.0f;
    // A grey slot stays in place under each gold star, so a star that isn't earned still shows as
    // an empty place.
    Star(s, starRow, "slot" + std::to_string(i + 1), {x, y}, size, {0.22f, 0.25f, 0.30f, 1});
    Object* st = Star(s, starRow, "star" + std::to_string(i + 1), {x, y}, size, {1.0f, 0.80f, 0.22f, 1});
    // The durations are 0.35, 0.50 and 0.65 s, so stars started together land one after another
    // from left to right.
    Moves(st, PageMotion::Kind::Scale)->seconds = 0.35f + 0.15f * static_cast<float>(i);
    // Gold stars start hidden; activating one makes its motion begin from nothing. p.stars[0] is
    // the left star, "star1".
    st->SetActive(false);
    p.stars.push_back(st);
  }
  p.currentXpPoint_Com = Row(s, card, "currentXpPoint_Com", "Points", -250, palette::kText);
  p.totalXpPoints = Row(s, card, "totalXpPoints", "Total points", -300, palette::kText);
  p.coinsEarnTxt_Com = Row(s, card, "coinsEarnTxt_Com", "Coins", -350, palette::kAccent);
  p.OnHomeLevelCom = PageButton(s, card, "OnHomeLevelCom", "HOME", {-150, 62}, {220, 76}, palette::kPanelLight);
  // Buttons on the kPanelLight colour get their label repainted in kText. The lookup relies on
  // MakeButton naming the label object "label" and giving it a Text, because the result is used
  // without a check.
  p.OnHomeLevelCom->gameObject->Find("label")->GetComponent<Text>()->color = palette::kText;
  p.OnPlayLevelCom = PageButton(s, card, "OnPlayLevelCom", "CONTINUE", {120, 62}, {280, 76}, palette::kGood);

  // Failure: retry or home.
  p.levelFailedPage = PageRoot(s, p.canvas, "levelFailedPage", card, {560, 360}, "LEVEL FAILED", palette::kDanger);
  MakeText(s, card, "hint", {{0.5f, 1}, {0, -150}, {500, 80}}, "The run is over.\nTry the line again?", 28,
           TextAnchor::MiddleCenter, palette::kMuted);
  p.OnHomeLevelFailed = PageButton(s, card, "OnHomeLevelFailed", "HOME", {-130, 62}, {220, 76}, palette::kPanelLight);
  p.OnHomeLevelFailed->gameObject->Find("label")->GetComponent<Text>()->color = palette::kText;
  p.OnRetryFailed = PageButton(s, card, "OnRetryFailed", "RETRY", {130, 62}, {220, 76}, palette::kAccent);

  // The save-me offer: its own dimming layer, a bar that runs out, watch or decline.
  Object* offer = s.CreateObject("saveObj", p.canvas);
  Stretch(offer);
  // This motion is here for its timing and put-away: the dim colour is on the child saveMeFade,
  // which it doesn't touch. Clearing "In" deactivates the whole offer 0.25 s after it was fully
  // in.
  Moves(offer, PageMotion::Kind::Fade, true)->seconds = 0.25f;
  p.saveObj = offer;
  Image* fade = MakePanel(s, offer, "saveMeFade", {}, {0.02f, 0.03f, 0.05f, 0.55f});
  Stretch(fade->gameObject);
  p.saveMeFade = fade->gameObject;
  Image* offerCard = MakePanel(s, offer, "card", {{0.5f, 0.5f}, {0, 0}, {600, 380}}, palette::kPanel);
  offerCard->raycastTarget = false;
  Moves(offerCard->gameObject, PageMotion::Kind::Scale);
  Image* band = MakePanel(s, offerCard->gameObject, "band", {{0.5f, 1}, {0, -42}, {600, 84}}, palette::kAccent);
  band->raycastTarget = false;
  Text* title = MakeText(s, band->gameObject, "title", {}, "OUT OF TIME", 44, TextAnchor::MiddleCenter, {0.10f, 0.08f, 0.06f, 1});
  Stretch(title->gameObject);
  title->bold = true;
  MakeText(s, offerCard->gameObject, "offer", {{0.5f, 1}, {0, -140}, {540, 70}},
           "Watch a video for 30 more seconds?", 28, TextAnchor::MiddleCenter, palette::kText);
  Image* barBack = MakePanel(s, offerCard->gameObject, "bar", {{0.5f, 1}, {0, -210}, {480, 24}}, {0.05f, 0.06f, 0.08f, 1});
  barBack->raycastTarget = false;
  Image* bar = MakePanel(s, barBack->gameObject, "saveMeFillBar", {}, palette::kDanger);
  Stretch(bar->gameObject, 3);
  bar->raycastTarget = false;
  // The bar is drawn by fill amount, not by width, so its rectangle stays stretched over the
  // backing while code changes the fill through p.saveMeFillBar.
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillOrigin = 0;
  bar->SetFillAmount(0);
  p.saveMeFillBar = bar;
  p.OnCloseSaveMe = PageButton(s, offerCard->gameObject, "OnCloseSaveMe", "NO THANKS", {-135, 60}, {240, 76}, palette::kPanelLight);
  p.OnCloseSaveMe->gameObject->Find("label")->GetComponent<Text>()->color = palette::kText;
  p.OnSaveByYes = PageButton(s, offerCard->gameObject, "OnSaveByYes", "WATCH VIDEO", {135, 60}, {260, 76}, palette::kGood);
  offer->SetActive(false);

  // Reward: the coins a first completion pays when the player collects them.
  p.rewardPanel = PageRoot(s, p.canvas, "rewardPanel", card, {540, 380}, "NEW LEVEL!", palette::kGood);
  MakeText(s, card, "hint", {{0.5f, 1}, {0, -130}, {480, 40}}, "Your reward", 28, TextAnchor::MiddleCenter, palette::kMuted);
  p.rewardCoinsText = MakeText(s, card, "rewardCoinsText", {{0.5f, 1}, {0, -195}, {480, 70}}, "0", 60,
                               TextAnchor::MiddleCenter, palette::kAccent);
  p.rewardCoinsText->bold = true;
  p.OnCloseRewardPanel = PageButton(s, card, "OnCloseRewardPanel", "COLLECT", {0, 62}, {280, 76}, palette::kAccent);

  // Rating: now, later or never.
  p.RatePanel = PageRoot(s, p.canvas, "RatePanel", card, {620, 380}, "ENJOYING THE RIDE?", palette::kAccent);
  MakeText(s, card, "hint", {{0.5f, 1}, {0, -150}, {560, 80}}, "A rating helps the line grow.", 28,
           TextAnchor::MiddleCenter, palette::kMuted);
  p.OnNeverRate = PageButton(s, card, "OnNeverRate", "NEVER", {-200, 62}, {170, 70}, palette::kPanelLight);
  p.OnNeverRate->gameObject->Find("label")->GetComponent<Text>()->color = palette::kText;
  p.OnRateLater = PageButton(s, card, "OnRateLater", "LATER", {0, 62}, {170, 70}, palette::kPanelLight);
  p.OnRateLater->gameObject->Find("label")->GetComponent<Text>()->color = palette::kText;
  p.OnRateNow = PageButton(s, card, "OnRateNow", "RATE", {200, 62}, {170, 70}, palette::kGood);

  // Pause: resume, retry or home; the game stands still behind it.
  p.pausePage = PageRoot(s, p.canvas, "pausePage", card, {520, 420}, "PAUSED", palette::kAccent);
  p.OnClosePause = PageButton(s, card, "OnClosePause", "RESUME", {0, 230}, {300, 76}, palette::kGood);
  p.OnRetryPause = PageButton(s, card, "OnRetryPause", "RETRY", {0, 140}, {300, 70}, palette::kAccent);
  p.OnHome = PageButton(s, card, "OnHome", "HOME", {0, 55}, {300, 70}, palette::kPanelLight);
  p.OnHome->gameObject->Find("label")->GetComponent<Text>()->color = palette::kText;

  // Loading: a full-screen card with running dots and a bar.
  Image* load = MakePanel(s, p.canvas, "loadingObj", {}, {0.06f, 0.07f, 0.10f, 1});
  Stretch(load->gameObject);
  // Put-away is off here, so clearing "In" fades the background but leaves the object active until
  // other code deactivates it.
  Moves(load->gameObject, PageMotion::Kind::Fade)->seconds = 0.2f;
  p.loadingObj = load->gameObject;
  Text* title2 = MakeText(s, load->gameObject, "title", {{0.5f, 0.5f}, {-40, 60}, {300, 80}}, "LOADING", 56,
                          TextAnchor::MiddleRight, palette::kAccent);
  title2->bold = true;
  // The word's box ends at x 110 and this one begins there, with the word aligned right and the
  // dots left. The dots can therefore grow without shifting the word.
  p.loadingText = MakeText(s, load->gameObject, "loadingText", {{0.5f, 0.5f}, {170, 60}, {120, 80}}, "", 56,
                           TextAnchor::MiddleLeft, palette::kAccent);
  p.loadingText->bold = true;
  Image* barBack2 = MakePanel(s, load->gameObject, "bar", {{0.5f, 0.5f}, {0, -40}, {620, 26}}, {0.16f, 0.17f, 0.21f, 1});
  barBack2->raycastTarget = false;
  Image* fill = MakePanel(s, barBack2->gameObject, "loadingImage", {}, palette::kAccent);
  Stretch(fill->gameObject, 3);
  fill->raycastTarget = false;
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->SetFillAmount(0);
  p.loadingImage = fill;
  load->gameObject->SetActive(false);
  return p;
}

// Builds the panel with one drawing per carriage type, all in the same spot. Types come from
// `colors`; with fewer than two entries no drawing is made.
CarriagePanel BuildCarriagePanel(Scene& s, Object* canvas, const std::vector<Color>& colors,
                                 const std::vector<std::string>& names) {
  CarriagePanel c;
  Image* panel = MakePanel(s, canvas, "carriagePanel", {{0.5f, 0.5f}, {0, -20}, {700, 470}}, palette::kPanel);
  c.panel = panel->gameObject;
  // The panel moves as one piece, so its buttons have no motion of their own. The start offset of
  // 520 is more than the panel's height of 470.
  Moves(c.panel, PageMotion::Kind::Slide)->slideFrom = {0, -520};
  // Set at once, so the panel slides in without waiting for other code to raise "In".
  c.panel->GetComponent<Animator>()->SetBool("In", true);
  Image* band = MakePanel(s, c.panel, "band", {{0.5f, 1}, {0, -36}, {700, 72}}, palette::kAccent);
  band->raycastTarget = false;
  Text* title = MakeText(s, band->gameObject, "title", {}, "COUPLE CARRIAGES", 38, TextAnchor::MiddleCenter, {0.10f, 0.08f, 0.06f, 1});
  Stretch(title->gameObject);
  title->bold = true;

  // A side view of each carriage type: body, roof, windows or load, wheels.
  c.carriageObj.push_back(nullptr);
  for (size_t n = 1; n < colors.size(); ++n) {
    Object* view = s.CreateObject("carriage" + std::to_string(n), c.panel);
    Layout(view, {{0.5f, 1}, {0, -175}, {420, 150}});
    auto box = [&](const std::string& name, Vec2 at, Vec2 size, Color col) {
      Image* img = MakePanel(s, view, name, {{0.5f, 0.5f}, at, size}, col);
      img->raycastTarget = false;
      return img;
    };
    Color body = colors[n];
    // A darker shade of the body colour for roof, load and dome: a channel of 0.8 becomes 0.44.
    Color dark{body.r * 0.55f, body.g * 0.55f, body.b * 0.55f, 1};
    box("frame", {0, -38}, {400, 14}, {0.16f, 0.16f, 0.18f, 1});
    // The three shapes repeat: type 1 is a coach, 2 a wagon, 3 a tank, 4 a coach again. Only the
    // colour and name tell repeats apart.
    switch (n % 3) {
      case 1:  // a coach with windows
        box("body", {0, 8}, {380, 80}, body);
        box("roof", {0, 54}, {396, 14}, dark);
        for (int w = 0; w < 5; ++w) box("window" + std::to_string(w), {-140.0f + 70.0f * w, 16}, {44, 30}, {0.95f, 0.88f, 0.62f, 1});
        break;
      case 2:  // an open wagon with its load heaped above the sides
        // Made before the body, which covers its lower part: the load reaches from y 6 to 46 and
        // the body up to 28, leaving 18 units showing.
        box("load", {0, 26}, {340, 40}, dark);
        box("body", {0, -2}, {380, 60}, body);
        break;
      default:  // a tank
        box("body", {0, 6}, {360, 64}, body);
        box("dome", {0, 46}, {60, 20}, dark);
        break;
    }
    for (float x : {-130.0f, -80.0f, 80.0f, 130.0f}) {
      Image* wheel = box("wheel", {x, -50}, {34, 34}, {0.30f, 0.31f, 0.34f, 1});
      // Each wheel is a square stood on its corner, and all four share the name "wheel".
      wheel->gameObject->SetLocalEulerAngles({0, 0, 45});
    }
    // A type with no entry in `names` gets an empty caption, so `names` may be shorter than
    // `colors`.
    Text* name = MakeText(s, view, "name", {{0.5f, 0}, {0, -22}, {420, 34}},
                          n < names.size() ? names[n] : "", 26, TextAnchor::MiddleCenter, palette::kText);
    name->bold = true;
    // The drawings overlap exactly, so only type 1 starts visible. Code that pages through them
    // must hide one as it shows the next.
    view->SetActive(n == 1);
    c.carriageObj.push_back(view);
  }

  c.OnPre = MakeButton(s, c.panel, "OnPre", {{0.5f, 1}, {-290, -175}, {70, 110}}, "<", palette::kPanelLight);
  c.OnNext = MakeButton(s, c.panel, "OnNext", {{0.5f, 1}, {290, -175}, {70, 110}}, ">", palette::kPanelLight);
  for (Button* b : {c.OnPre, c.OnNext}) b->gameObject->Find("label")->GetComponent<Text>()->color = palette::kText;

  MakeText(s, c.panel, "ownedLabel", {{0.5f, 1}, {-170, -300}, {200, 40}}, "Available", 26, TextAnchor::MiddleRight, palette::kMuted);
  c.noOfCarriageText = MakeText(s, c.panel, "noOfCarriageText", {{0.5f, 1}, {0, -300}, {100, 44}}, "0", 34,
                                TextAnchor::MiddleLeft, palette::kText);
  c.noOfCarriageText->bold = true;
  MakeText(s, c.panel, "priceLabel", {{0.5f, 1}, {90, -300}, {120, 40}}, "Price", 26, TextAnchor::MiddleRight, palette::kMuted);
  Image* gem = MakePanel(s, c.panel, "gem", {{0.5f, 1}, {180, -300}, {20, 20}}, {0.45f, 0.85f, 0.95f, 1});
  gem->raycastTarget = false;
  gem->gameObject->SetLocalEulerAngles({0, 0, 45});
  c.priceCarriageText = MakeText(s, c.panel, "priceCarriageText", {{0.5f, 1}, {230, -300}, {80, 44}}, "1", 34,
                                 TextAnchor::MiddleLeft, palette::kText);
  c.priceCarriageText->bold = true;

  c.addSprite = MakeButton(s, c.panel, "addSprite", {{0.5f, 0}, {-140, 58}, {240, 76}}, "COUPLE", palette::kGood);
  // Shares its place and size with addSprite. Both are active as built, so the code driving the
  // panel has to show one and hide the other.
  c.buySprite = MakeButton(s, c.panel, "buySprite", {{0.5f, 0}, {-140, 58}, {240, 76}}, "BUY", palette::kAccent);
  c.OnCloseCarraigePanel = MakeButton(s, c.panel, "OnCloseCarraigePanel", {{0.5f, 0}, {150, 58}, {240, 76}}, "DRIVE!",
                                      palette::kAccent);
  return c;
}

}  // namespace content
