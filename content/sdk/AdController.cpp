// Brings up the services layer with the first scene of a run: its settings, the desktop
// networks, and the one "AdController" object (which then survives every scene change).
#include <fstream>
#include <sstream>

#include "content/Content.h"
#include "content/sdk/GameWiring.h"
#include "content/sdk/PromotionPages.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "packages/ads/DesktopAds.h"
#include "packages/androidutils/ShareSheet.h"
#include "packages/gameservices/GameServices.h"
#include "packages/purchasing/Purchasing.h"
#include "sdk/ServicesLayer.h"

namespace content {
namespace {

// Reads a whole file into a string. Binary mode keeps the bytes as they are on disk, without
// line-end translation. A file that cannot be opened is logged and gives an empty string, so
// start-up goes on.
std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    engine::Log("SETTINGS: [" + path + "] cannot be read; the default configuration is empty");
    return "";
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Waits for the first loaded scene, because the layer's objects can only be created once the
// engine runs, and ignores every later one.
class ServicesBoot : public engine::EngineSystem {
 public:
  void SceneLoaded() override {
    if (created_) return;
    // Set before the work starts, so a nested call made while the layer is being built would also
    // return early.
    created_ = true;
    // Settings are loaded first, since the page builder below looks values up in SdkSettings.
    sdk::ConfigureFromSettings(std::string(LR_CONTENT_DIR) + "/config/settings.json");
    engine::Object* layer =
        sdk::CreateAdController(ReadText(std::string(LR_CONTENT_DIR) + "/config/defaultServerData.txt"));
    BuildPromotionPages(layer);
  }

 private:
  bool created_ = false;
};

}  // namespace

// The networks take the opposite of `headless`, so a run without a window passes them false.
// ServicesBoot is added after the networks its layer relies on.
void InstallServices(engine::Engine& eng, bool headless) {
  eng.AddSystem(std::make_unique<ads::DesktopAds>(!headless));
  eng.AddSystem(std::make_unique<gameservices::GameServices>(!headless));
  eng.AddSystem(std::make_unique<purchasing::DesktopStore>(!headless));
  eng.AddSystem(std::make_unique<androidutils::ShareSheet>(!headless));
  eng.AddSystem(std::make_unique<ServicesBoot>());
  WireGameToServices();
}

}  // namespace content
