// The desktop platform: one SDL2 window with an OpenGL 3.3 core context (GLES 3.0 where that is
// all there is), the Renderer installed into the engine, and SDL's events turned into engine
// input: mouse and touch into the pointer feed (pixels, origin bottom-left), keys into the key
// feed, size changes into the engine's screen size, focus changes into focus events. F11
// toggles fullscreen and F1 the help overlay. With SDL_VIDEODRIVER=offscreen it draws into an
// EGL pbuffer, which is how screenshot tests run without a display.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/backend/Platform.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Renderer;

struct SdlPlatformOptions {
  std::string title = "Lantern Rail";
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool fullscreen = false;
  bool resizable = true;
  bool hidden = false;  // no window on screen (tests); the offscreen driver never shows one
  // Frames per second when there is no vsync to wait on (the offscreen driver never has one);
  // 0 draws as fast as it can.
  int fpsCap = 60;
};

class SdlPlatform : public Platform {
 public:
  // Opens the window and the GL context; null (with the reason in the log and in *error) when
  // SDL video or every GL context kind fails.
  static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options = {},
                                             std::string* error = nullptr);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  bool IsHeadless() const override { return false; }
  // Sets the engine's screen size to the drawable size and installs a Renderer and WorldTap.
  void Attach(Engine& eng) override;
  bool PumpEvents(Engine& eng) override;
  void Present() override;
  // Draws the current frame again and writes it as a PNG.
  bool Screenshot(const std::string& path) override;

  void SetFullscreen(bool on);
  bool IsFullscreen() const { return fullscreen_; }
  void DrawableSize(int& w, int& h) const;
  // The GL implementation in use ("llvmpipe (LLVM 15...) | 4.5 (Core Profile) Mesa 22.3.6").
  const std::string& GlDescription() const { return glDescription_; }
  bool IsEmbeddedGl() const { return gles_; }
  SDL_Window* Window() const { return window_; }

  // Handles one SDL event (PumpEvents calls it for each); false for a quit request.
  bool HandleEvent(Engine& eng, const SDL_Event& e);

 private:
  SdlPlatform() = default;
  Renderer* CurrentRenderer(Engine& eng) const;
  void UpdateScreenSize(Engine& eng);
  int FingerSlot(int64_t sdlFinger, bool allocate);

  // Without this the drawing thread could run ahead of a software GL by any number of frames,
  // each holding its buffers: the previous frame's fence is waited on before the next swap.
  void PaceFrame();

  SDL_Window* window_ = nullptr;
  void* fence_ = nullptr;
  bool vsyncActive_ = false;
  int fpsCap_ = 60;
  uint64_t nextFrameNs_ = 0;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool gles_ = false;
  std::string glDescription_;
  std::map<int64_t, int> fingers_;  // SDL finger ids to the small ids the input feed uses
};

}  // namespace engine
