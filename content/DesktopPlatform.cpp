// The windowed platform of the desktop build: the SDL window and GL renderer, with the toasts
// of the utility package drawn over the game. Null when no display can be opened (the caller
// then runs headless).
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/sounds/Sounds.h"
#include "engine/backend/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "packages/androidutils/AndroidUtils.h"

namespace content {
namespace {

// The SDL platform plus what only this layer knows about: where the toasts come from.
class DesktopPlatform : public engine::Platform {
 public:
  DesktopPlatform(std::unique_ptr<engine::SdlPlatform> sdl, std::future<void> sounds)
      : sdl_(std::move(sdl)), sounds_(std::move(sounds)) {}

  bool IsHeadless() const override { return false; }
  void Attach(engine::Engine& eng) override {
    sdl_->Attach(eng);
    if (auto* r = eng.GetSystem<engine::Renderer>())
      r->SetOverlayTexts([] {
        std::vector<std::string> texts;
        for (const auto& t : androidutils::AndroidUtils::VisibleToasts(engine::Time::Unscaled()))
          texts.push_back(t.text);
        return texts;
      });
  }
  bool PumpEvents(engine::Engine& eng) override { return sdl_->PumpEvents(eng); }
  void Present() override { sdl_->Present(); }
  bool Screenshot(const std::string& path) override { return sdl_->Screenshot(path); }

 private:
  std::unique_ptr<engine::SdlPlatform> sdl_;
  std::future<void> sounds_;  // the clips being made while the window opens
};

}  // namespace

std::unique_ptr<engine::Platform> CreateDesktopPlatform(int fpsCap, int width, int height) {
  // Sound synthesis runs on a worker while the window and GL context open and the scene is
  // built, instead of on the main thread before the first frame.
  SetSoundCacheDirectory(DefaultSoundCacheDirectory());
  std::future<void> sounds = PrepareSoundsAsync();
  engine::SdlPlatformOptions options;
  options.fpsCap = fpsCap;
  if (width > 0 && height > 0) {
    options.width = width;
    options.height = height;
  }
  auto sdl = engine::SdlPlatform::Create(options);
  if (!sdl) return nullptr;
  return std::make_unique<DesktopPlatform>(std::move(sdl), std::move(sounds));
}

}  // namespace content
