/*
 * Keeps a loading/ready pair for each of two placements and passes the timing and the drawing to
 * DesktopAds. Initialize must run first: it starts both loads, and until it has run IsReady
 * answers false and Show reports Failed. A successful Show uses up the loaded ad, and the end of
 * that ad starts the next load.
 */
#include "packages/ads/VideoAds.h"

#include "engine/core/Log.h"
#include "packages/ads/DesktopAds.h"

namespace ads::video {
namespace {

struct Placement {
  bool ready = false;
  bool loading = false;
};
// Held through DesktopAds::Singleton, so a new engine starts uninitialised with nothing loaded.
struct VideoState {
  bool initialized = false;
  std::string gameId;
  Placement rewarded;  // the default placement
  Placement display;
};

VideoState& State() { return DesktopAds::Current().Singleton<VideoState>(); }

bool IsDisplay(const std::string& id) { return id == "display"; }

void LoadPlacement(bool display) {
  VideoState& s = State();
  Placement& p = display ? s.display : s.rewarded;
  // At most one load per placement is in flight, and a loaded ad is kept until it is shown.
  if (p.loading || p.ready) return;
  p.loading = true;
  DesktopAds& net = DesktopAds::Current();
  // Captures only the flag and looks the state up again when the load ends, so no reference is
  // held across frames.
  net.StartLoad(display ? net.Config().videoDisplay : net.Config().videoRewarded, [display](bool filled) {
    VideoState& st = State();
    Placement& pl = display ? st.display : st.rewarded;
    pl.loading = false;
    pl.ready = filled;
  });
}

}  // namespace

bool Advertisement::isSupported() { return DesktopAds::Current().Config().videoSupported; }
bool Advertisement::isInitialized() { return State().initialized; }
const std::string& Advertisement::GameId() { return State().gameId; }

void Advertisement::Initialize(const std::string& gameId) {
  if (!isSupported()) return;
  VideoState& s = State();
  if (s.initialized) return;
  s.initialized = true;
  s.gameId = gameId;
  engine::Log("ADS: [video] initialised for game " + gameId);
  LoadPlacement(false);
  LoadPlacement(true);
}

bool Advertisement::IsReady(const std::string& placementId) {
  VideoState& s = State();
  if (!s.initialized) return false;
  return IsDisplay(placementId) ? s.display.ready : s.rewarded.ready;
}

void Advertisement::Show(const std::string& placementId, const ShowOptions& options) {
  auto cb = options.resultCallback;
  if (!IsReady(placementId)) {
    if (cb) cb(ShowResult::Failed);
    return;
  }
  bool display = IsDisplay(placementId);
  bool up = DesktopAds::Current().ShowFullScreen(
      display ? ScreenKind::Interstitial : ScreenKind::RewardedVideo, "video", nullptr,
      [cb, display](ScreenResult r) {
        // Relies on Show having cleared ready once the screen was up; LoadPlacement returns early
        // for a placement still marked ready.
        LoadPlacement(display);  // the next ad for this placement
        if (cb)
          cb(r == ScreenResult::Finished ? ShowResult::Finished
             : r == ScreenResult::Skipped ? ShowResult::Skipped
                                          : ShowResult::Failed);
      });
  if (!up) {
    if (cb) cb(ShowResult::Failed);
    return;
  }
  (display ? State().display : State().rewarded).ready = false;
}

}  // namespace ads::video
