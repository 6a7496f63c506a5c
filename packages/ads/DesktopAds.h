// The desktop's ad networks: one engine system that plays the part of all three vendors. It
// decides fill and load time from its configuration (so every fallback order can be seen and
// tested), runs the loads on unscaled time, and draws the ads in the game window: a banner strip,
// a full-screen interstitial card whose close button wakes after a short wait, and a rewarded
// video of a few seconds with a progress bar and a skip button. The creatives are house
// promotions of the game itself. While a full-screen ad is up the game is held and muted.
//
// Without a player (headless runs, most tests) a full-screen ad answers on the next frame with
// the configured answer, so flows that go through an ad stay deterministic.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace ads {

struct Fill {
  bool fill = true;           // whether the network has an ad to give
  double loadSeconds = 0.5;   // unscaled seconds a load takes before it succeeds or fails
};

struct DesktopAdsConfig {
  Fill admobBanner, admobInterstitial, admobRewarded;
  bool videoSupported = true;
  Fill videoDisplay, videoRewarded;
  Fill appLovinInterstitial, appLovinRewarded;
  double closeDelaySeconds = 2.5;  // before an interstitial's close button can be pressed
  double videoSeconds = 5;         // length of a rewarded video
  // What a full-screen ad answers when no player is there: "finished" (watched to the end,
  // closed) or "skipped".
  std::string headlessAnswer = "finished";
};

enum class ScreenKind { Interstitial, RewardedVideo };
enum class ScreenResult { Finished, Skipped, Failed };

class DesktopAds : public engine::EngineSystem {
 public:
  explicit DesktopAds(bool interactive);
  ~DesktopAds() override;

  // The system of the current engine; one is added (without a player) when none was installed.
  static DesktopAds& Current();

  int Order() const override { return -40; }
  void BeginFrame() override;

  void Configure(const DesktopAdsConfig& cfg) { config_ = cfg; }
  const DesktopAdsConfig& Config() const { return config_; }
  bool Interactive() const { return interactive_; }
  void SetInteractive(bool on) { interactive_ = on; }

  // Runs `done(filled)` once `fill`'s load time has passed (at the earliest on the next frame).
  void StartLoad(const Fill& fill, std::function<void(bool filled)> done);

  // Puts a full-screen ad up, holding the game; `opened` runs at once, `done` when it ends.
  // False (and nothing shown) when another full-screen ad is already up.
  bool ShowFullScreen(ScreenKind kind, const std::string& network, std::function<void()> opened,
                      std::function<void(ScreenResult)> done);
  bool FullScreenUp() const { return screen_ != nullptr; }
  // Every full-screen ad put up this run, oldest first, as "network interstitial" or
  // "network rewarded" (the automation dump and tests read it).
  const std::vector<std::string>& ScreensShown() const { return shown_; }
  // The banner strip at the top of the window.
  void SetBannerVisible(bool visible);
  bool BannerVisible() const;

  // For the desktop player (and tests that play the part): the buttons of the screen that is up.
  bool PressClose();
  bool PressSkip();

  // Shared state of the networks whose vendor objects are singletons; kept per engine so one
  // run's state never leaks into the next.
  template <typename T>
  T& Singleton() {
    for (auto& s : singletons_)
      if (auto* t = dynamic_cast<Holder<T>*>(s.get())) return t->value;
    singletons_.push_back(std::make_unique<Holder<T>>());
    return static_cast<Holder<T>*>(singletons_.back().get())->value;
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <typename T>
  struct Holder : HolderBase {
    T value;
  };
  struct Load {
    double due;
    std::function<void(bool)> done;
    bool filled;
  };
  struct Screen;
  void EndScreen(ScreenResult r);
  void BuildScreen(Screen& s);
  void UpdateScreen(Screen& s);

  DesktopAdsConfig config_;
  bool interactive_;
  std::vector<Load> loads_;
  std::vector<std::string> shown_;
  std::unique_ptr<Screen> screen_;
  engine::Ref<engine::Object> banner_;
  std::vector<std::unique_ptr<HolderBase>> singletons_;
};

}  // namespace ads
