// The desktop video-ad service: a game id to initialise with, placements that become ready some
// time after initialisation (the default placement is the rewarded video, "display" a plain
// full-screen ad), and a show with a result of finished, skipped or failed. A shown placement
// loads its next ad by itself, as the vendor's service does.
#pragma once
#include <functional>
#include <string>

namespace ads::video {

enum class ShowResult { Finished, Skipped, Failed };

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class Advertisement {
 public:
  static bool isSupported();
  static bool isInitialized();
  static void Initialize(const std::string& gameId);
  // The default placement when `placementId` is empty.
  static bool IsReady(const std::string& placementId = "");
  static void Show(const std::string& placementId = "", const ShowOptions& options = {});
  static const std::string& GameId();
};

}  // namespace ads::video
