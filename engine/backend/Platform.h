// The seam between the frame loop and the machine it runs on. The headless platform has no
// window and draws nothing; the desktop platform owns the SDL window, the GL renderer and the
// input events. The app picks one and drives it around Engine::Step.
#pragma once
#include <memory>
#include <string>

namespace engine {

class Engine;

class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool IsHeadless() const = 0;
  // Called once after the engine exists: installs drawing and input systems.
  virtual void Attach(Engine&) {}
  // Feeds window, keyboard, pointer and focus events to the engine; false once the player closed
  // the window.
  virtual bool PumpEvents(Engine&) { return true; }
  // Shows the frame drawn by the drawing system.
  virtual void Present() {}
  // Writes the last drawn frame as a PNG; false when nothing is drawn (headless).
  virtual bool Screenshot(const std::string& /*path*/) { return false; }
};

class HeadlessPlatform : public Platform {
 public:
  bool IsHeadless() const override { return true; }
};

}  // namespace engine
