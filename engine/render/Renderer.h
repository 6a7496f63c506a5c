// The drawing system: once per frame, after the late calls, it draws the world through every
// enabled camera (ascending depth; a full-screen camera that clears hides the ones before it),
// then the interface (canvases by sorting order, the legacy overlay), the toasts and the help
// overlay. It needs a current GL context with LoadGl done; the headless run installs none.
//
// The world look: a sky gradient with a soft sun glow, hemisphere ambient plus one warm sun
// (Lambert with a touch of specular and rim), fog that fades into the sky colour. Opaque meshes
// draw front to back (those sharing a mesh and settings in one instanced draw), transparent ones
// back to front after them (MeshPass.h).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/GpuResources.h"
#include "engine/render/MeshPass.h"
#include "engine/render/SkyPass.h"
#include "engine/render/UiBatch.h"

namespace engine {

class Camera;
class UiRenderer;

struct RenderStats {
  int drawCalls = 0;
  int meshesDrawn = 0;
  int meshesCulled = 0;
  int chunksCulled = 0;  // stretches of long meshes left out (out of view or past draw distance)
  int triangles = 0;
  int cameras = 0;
};

class Renderer : public EngineSystem {
 public:
  Renderer();
  ~Renderer() override;

  // After every other system's drawing hook, so it sees the frame's final state.
  int Order() const override { return 1000; }
  void Draw() override;

  // False when the shaders could not be built (logged); Draw then does nothing.
  bool IsReady() const { return ready_; }

  // Draw calls of the last frame drawn (world, sky, interface and overlays together).
  int LastDrawCalls() const { return last_.drawCalls; }
  const RenderStats& LastStats() const { return last_; }

  // Texts of the toasts on screen now, asked for every frame (the toast package lives above the
  // engine, so the content layer connects it here).
  void SetOverlayTexts(std::function<std::vector<std::string>()> source);
  // The keyboard help shown while the help overlay is on (F1): one line per control,
  // "keys<TAB>what they do".
  void SetHelpText(std::string text) { helpText_ = std::move(text); }
  const std::string& HelpText() const { return helpText_; }
  void SetHelpVisible(bool on) { helpVisible_ = on; }
  bool HelpVisible() const { return helpVisible_; }
  void ToggleHelp() { helpVisible_ = !helpVisible_; }

  // Reads the frame just drawn (before it is presented) as RGBA8, top row first.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

  GpuResources& Resources() { return resources_; }

  // The renderer of the current engine, or null.
  static Renderer* Find();

  // Uploads a mesh now instead of on the first frame that draws it, when the current engine has
  // a working renderer (else nothing happens). A builder that makes many large draw-only meshes
  // calls it as each is finished, so their arrays go one by one instead of all living until the
  // first frame.
  static void Preload(const std::shared_ptr<Mesh>& mesh);

  // The controls of the desktop build, as shown by the help overlay.
  static std::string DefaultHelpText();

 private:
  void DrawCamera(Camera& cam, RenderStats& stats);
  void SunOf(Vec3& dir, Vec3& color) const;
  void DrawToasts(int w, int h);
  void DrawHelp(int w, int h);
  void DrawTextBlock(const std::string& text, int pixelSize, bool bold, const Rect& box,
                     int hAlign, int vAlign, bool wrap, Color color);

  bool ready_ = false;
  GpuResources resources_;
  MeshPass meshes_;
  SkyPass sky_;
  UiBatch batch_;
  std::unique_ptr<UiRenderer> ui_;
  RenderStats last_;
  uint64_t frames_ = 0;
  std::function<std::vector<std::string>()> overlayTexts_;
  std::string helpText_;
  bool helpVisible_ = false;
};

}  // namespace engine
