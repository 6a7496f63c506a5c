/*
 * Plays the ad network on the desktop: it answers loads after a delay and draws a banner strip and
 * one full-screen ad at a time. StartLoad queues a callback, and BeginFrame, which has to run each
 * frame, fires those that are due and then updates the open screen. ShowFullScreen holds the game
 * until EndScreen removes the screen, releases the game and reports the result; a button, the end
 * of the video or the automatic answer of a non-interactive run leads there. Delays are measured
 * in unscaled time.
 */
#include "packages/ads/DesktopAds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "packages/androidutils/Overlay.h"

using namespace engine;
using androidutils::Overlay;
namespace look = androidutils::look;

namespace ads {
namespace {

// The house promotion: a night sky over a lit railway line with a lantern, in one of a few
// colourings so the banner, the card and the video do not look alike.
std::shared_ptr<Texture2D> PromoPicture(int w, int h, int variant) {
  auto t = Texture2D::Make(w, h);
  t->name = "housePromo" + std::to_string(variant);
  const float hues[3][3] = {{0.10f, 0.16f, 0.34f}, {0.28f, 0.12f, 0.30f}, {0.06f, 0.24f, 0.26f}};
  const float* base = hues[variant % 3];
  // Centre and radius of the lantern in pixels: a 320 x 180 picture puts it at (230.4, 61.2) with
  // a radius of 18.
  float lx = 0.72f * w, ly = 0.34f * h, lr = 0.10f * h;
  for (int y = 0; y < h; ++y) {
    float fy = static_cast<float>(y) / h;  // 0 at the top
    for (int x = 0; x < w; ++x) {
      float r = base[0] + 0.35f * fy, g = base[1] + 0.25f * fy, b = base[2] + 0.10f * fy;
      // Horizon glow and the lantern's halo.
      float d = std::hypot(x - lx, y - ly);
      float glow = std::exp(-d / (lr * 2.5f));
      r += 1.0f * glow, g += 0.75f * glow, b += 0.30f * glow;
      if (d < lr) r = 1.0f, g = 0.86f, b = 0.45f;
      // Two rails converging towards the horizon at 60 % of the height.
      if (fy > 0.6f) {
        // Runs from 0 at the horizon towards 1 at the bottom. In row 144 of 180 it is 0.5, so with
        // a width of 320 the rails lie 70.4 pixels either side of the middle.
        float depth = (fy - 0.6f) / 0.4f;
        float cx = 0.5f * w, half = (0.04f + 0.36f * depth) * w;
        float thick = 1.0f + 3.0f * depth;
        if (std::fabs(x - (cx - half)) < thick || std::fabs(x - (cx + half)) < thick)
          r = g = b = 0.85f;
        // Sleepers.
        float s = std::fmod(std::pow(depth, 0.5f) * 18.0f, 1.0f);
        // The square root packs the sleepers closer together near the horizon; the first 18 % of
        // each of the 18 bands is wood. Drawn after the rails, a sleeper covers them where they
        // cross.
        if (s < 0.18f && std::fabs(x - cx) < half * 1.1f) r = 0.45f, g = 0.30f, b = 0.18f;
      } else if (((x * 7919 + y * 104729) % 997) == 0) {
        // The test depends on the pixel's coordinates alone, so the stars fall in the same places
        // on every drawing.
        r = g = b = 1.0f;  // a star
      }
      uint8_t* p = t->Pixel(x, y);
      // The glow can push a channel above 1, which would not fit a byte without the clamp.
      p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255);
      p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255);
      p[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255);
      p[3] = 255;
    }
  }
  return t;
}

// Draws each variant on first use and shares it from then on. The index is not wrapped here, so it
// must be 0 to 2.
std::shared_ptr<Texture2D>& CachedPicture(int variant) {
  static std::shared_ptr<Texture2D> pics[3];
  if (!pics[variant]) pics[variant] = PromoPicture(320, 180, variant);
  return pics[variant];
}

}  // namespace

// State of the one open full-screen ad. An interstitial fills closeButton, a video skipButton and
// progress, and both fill countdown; the references of the other kind stay empty.
struct DesktopAds::Screen {
  ScreenKind kind;
  std::string network;
  double shownAt = 0;
  uint64_t shownFrame = 0;
  std::function<void(ScreenResult)> done;
  Ref<Object> root;
  Ref<Button> closeButton;
  Ref<Button> skipButton;
  Ref<Image> progress;
  Ref<Text> countdown;
};

DesktopAds::DesktopAds(bool interactive) : interactive_(interactive) {}

DesktopAds::~DesktopAds() {
  // A screen still open here has not passed through EndScreen, so its hold on the game is dropped
  // directly; its done callback does not run.
  if (screen_) Overlay::ForgetHolds();
}

DesktopAds& DesktopAds::Current() {
  Engine& eng = Engine::Current();
  // The fallback instance is non-interactive, so an interactive one has to be added to the engine
  // before the first call to Current.
  if (auto* s = eng.GetSystem<DesktopAds>()) return *s;
  return *eng.AddSystem(std::make_unique<DesktopAds>(false));
}

void DesktopAds::StartLoad(const Fill& fill, std::function<void(bool)> done) {
  // A negative delay counts as zero, and even then the answer waits for a BeginFrame.
  loads_.push_back({Time::Unscaled() + std::max(0.0, fill.loadSeconds), std::move(done), fill.fill});
}

void DesktopAds::BeginFrame() {
  // Loads that are due; a load started this frame waits for the next one at least.
  double now = Time::Unscaled();
  // Due loads are moved out before any callback runs, because a callback may call StartLoad and so
  // grow loads_ during the walk.
  std::vector<Load> due;
  for (auto it = loads_.begin(); it != loads_.end();) {
    if (it->due <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = loads_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& l : due)
    if (l.done) l.done(l.filled);

  if (screen_) UpdateScreen(*screen_);
}

bool DesktopAds::ShowFullScreen(ScreenKind kind, const std::string& network, std::function<void()> opened,
                                std::function<void(ScreenResult)> done) {
  // Refused while a screen is open; neither callback will then be called.
  if (screen_) return false;
  screen_ = std::make_unique<Screen>();
  screen_->kind = kind;
  screen_->network = network;
  screen_->shownAt = Time::Unscaled();
  screen_->shownFrame = Time::FrameCount();
  screen_->done = std::move(done);
  shown_.push_back(network + (kind == ScreenKind::Interstitial ? " interstitial" : " rewarded"));
  BuildScreen(*screen_);
  Overlay::HoldGame();
  Log("ADS: [" + network + "] " + (kind == ScreenKind::Interstitial ? "interstitial" : "rewarded video") +
      " shown");
  if (opened) opened();
  return true;
}

void DesktopAds::BuildScreen(Screen& s) {
  Object* root = Overlay::Cover(Overlay::Root(), s.kind == ScreenKind::Interstitial ? "AdInterstitial" : "AdRewardedVideo",
                                look::kAdBackdrop);
  s.root = root;
  int variant = s.kind == ScreenKind::Interstitial ? 1 : 2;
  if (s.kind == ScreenKind::Interstitial) {
    Object* card = Overlay::Panel(root, "card", {0.5f, 0.5f}, {0, 0}, {760, 560}, look::kCard);
    Object* pic = Overlay::Panel(card, "picture", {0.5f, 1}, {0, -200}, {700, 340}, Color::White());
    pic->GetComponent<Image>()->sprite = CachedPicture(variant);
    Overlay::Label(card, "title", {0.5f, 0}, {0, 170}, {700, 50}, "LANTERN RAIL", 40, look::kAccent)->bold = true;
    Overlay::Label(card, "tagline", {0.5f, 0}, {0, 120}, {700, 40},
                   "Twenty lines, one lantern. Bring every train home.", 24, look::kText);
    Overlay::Label(card, "sponsor", {0, 0}, {90, 30}, {160, 30}, "Ad - " + s.network, 18, look::kMuted);
    Button* close = Overlay::MakeButton(card, "AdCloseButton", {0.5f, 0}, {0, 50}, {240, 56}, "CLOSE");
    close->SetInteractable(false);
    close->onClick.AddListener([this] { PressClose(); });
    s.closeButton = close;
    // The close button's own label doubles as the countdown.
    s.countdown = close->gameObject->Find("label")->GetComponent<Text>();
  } else {
    Object* pic = Overlay::Panel(root, "video", {0.5f, 0.5f}, {0, 40}, {960, 540}, Color::White());
    pic->GetComponent<Image>()->sprite = CachedPicture(variant);
    Overlay::Label(pic, "title", {0.5f, 1}, {0, -50}, {900, 60}, "LANTERN RAIL", 52, look::kAccent)->bold = true;
    Overlay::Label(pic, "tagline", {0.5f, 1}, {0, -105}, {900, 40},
                   "Ghosts on the line? Tap them. Keep your lantern lit.", 26, look::kText);
    Overlay::Label(root, "sponsor", {0, 1}, {110, -30}, {200, 30}, "Rewarded - " + s.network, 18, look::kMuted);
    Object* bar = Overlay::Panel(root, "progressBack", {0.5f, 0}, {0, 70}, {960, 14}, look::kCardLight);
    Object* fill = Engine::Current().CreateObject("AdProgress", bar);
    RectTransform::Of(fill)->Stretch(0);
    Image* img = fill->AddComponent<Image>();
    img->color = look::kAccent;
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->SetFillAmount(0);
    img->raycastTarget = false;
    s.progress = img;
    s.countdown = Overlay::Label(root, "AdCountdown", {1, 1}, {-180, -40}, {300, 40}, "", 24, look::kText,
                                 TextAnchor::MiddleRight);
    Button* skip = Overlay::MakeButton(root, "AdSkipButton", {1, 0}, {-140, 130}, {200, 56}, "SKIP",
                                       look::kCardLight);
    skip->onClick.AddListener([this] { PressSkip(); });
    s.skipButton = skip;
  }
  // Fills in the texts at once. This call does not end the new screen: the automatic answer needs
  // a later frame, and a video lasts at least 0.1 s.
  UpdateScreen(s);
}

void DesktopAds::UpdateScreen(Screen& s) {
  double elapsed = Time::Unscaled() - s.shownAt;
  // Any configured answer other than "skipped" counts as finished. EndScreen destroys the screen
  // behind s, so s must not be used after it.
  if (!interactive_) {
    // Nobody there to press anything: answer as configured once the screen has had a frame.
    if (Time::FrameCount() > s.shownFrame)
      EndScreen(config_.headlessAnswer == "skipped" ? ScreenResult::Skipped : ScreenResult::Finished);
    return;
  }
  if (s.kind == ScreenKind::Interstitial) {
    // Rounded up for the label: a delay of 5 s with 3.2 s gone leaves 1.8 and reads "CLOSE IN 2".
    double left = config_.closeDelaySeconds - elapsed;
    if (Button* b = s.closeButton.Get()) {
      b->SetInteractable(left <= 0);
      if (Text* t = s.countdown.Get())
        t->text = left <= 0 ? "CLOSE" : "CLOSE IN " + std::to_string(static_cast<int>(std::ceil(left)));
    }
  } else {
    // The lower bound keeps the division below away from zero. At 6 s of a 15-s video the bar is
    // 0.4 full and the text says 9 s.
    double length = std::max(0.1, config_.videoSeconds);
    if (Image* p = s.progress.Get()) p->SetFillAmount(static_cast<float>(std::min(1.0, elapsed / length)));
    if (Text* t = s.countdown.Get())
      t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0, length - elapsed)))) + " s";
    if (elapsed >= length) EndScreen(ScreenResult::Finished);
  }
}

void DesktopAds::EndScreen(ScreenResult r) {
  if (!screen_) return;
  // Taking the screen out empties screen_ before done runs, so the callback can open the next ad
  // straight away, and the game has already been released by then.
  std::unique_ptr<Screen> s = std::move(screen_);
  if (Object* o = s->root.Get()) Engine::Current().Destroy(o);
  Overlay::ReleaseGame();
  Log(std::string("ADS: [") + s->network + "] closed: " +
      (r == ScreenResult::Finished ? "finished" : r == ScreenResult::Skipped ? "skipped" : "failed"));
  if (s->done) s->done(r);
}

bool DesktopAds::PressClose() {
  if (!screen_ || screen_->kind != ScreenKind::Interstitial) return false;
  // The delay is checked here too, so a direct call cannot beat the disabled button; a
  // non-interactive run may close at once.
  if (interactive_ && Time::Unscaled() - screen_->shownAt < config_.closeDelaySeconds) return false;
  EndScreen(ScreenResult::Finished);
  return true;
}

bool DesktopAds::PressSkip() {
  if (!screen_ || screen_->kind != ScreenKind::RewardedVideo) return false;
  // There is no waiting time for a skip, and the Skipped result is what withholds the reward.
  EndScreen(ScreenResult::Skipped);
  return true;
}

void DesktopAds::SetBannerVisible(bool visible) {
  Object* b = banner_.Get();
  // The strip is built the first time it has to be seen and only switched on and off afterwards;
  // hiding one that does not exist builds nothing.
  if (visible && !b) {
    b = Overlay::Panel(Overlay::Root(), "AdBanner", {0.5f, 1}, {0, -45}, {728, 90}, look::kCard);
    // The strip only shows; it must not swallow taps on the game's top bar.
    b->GetComponent<Image>()->raycastTarget = false;
    Object* pic = Overlay::Panel(b, "picture", {0, 0.5f}, {82, 0}, {160, 90}, Color::White());
    pic->GetComponent<Image>()->sprite = CachedPicture(0);
    pic->GetComponent<Image>()->raycastTarget = false;
    Overlay::Label(b, "title", {0.5f, 0.5f}, {80, 14}, {540, 36}, "LANTERN RAIL", 28, look::kAccent)->bold = true;
    Overlay::Label(b, "tagline", {0.5f, 0.5f}, {80, -20}, {540, 28}, "The night line is waiting. Free to play.", 20,
                   look::kText);
    banner_ = b;
  }
  if (b) b->SetActive(visible);
}

bool DesktopAds::BannerVisible() const {
  Object* b = banner_.Get();
  return b && b->ActiveSelf();
}

}  // namespace ads
