// The sky behind the world: a low-poly dome whose vertices carry the gradient (so the screen-
// filling part costs one interpolated colour per pixel, which matters on software GL) and a
// glowing sun sprite where the light comes from. Drawn after the opaque meshes at the far
// plane, so only uncovered pixels pay for it.
#pragma once
#include "engine/math/Math.h"
#include "engine/render/GlProgram.h"

namespace engine {

class Camera;
struct RenderSettingsData;

class SkyPass {
 public:
  SkyPass() = default;
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  bool Init();
  void Release();
  // Returns the draw calls made.
  int Draw(const Camera& cam, const RenderSettingsData& rs, Vec3 sunDir, Vec3 sunColor);

 private:
  GlProgram dome_;
  GlProgram sun_;
  GLint domeViewProj_ = -1, domeRadius_ = -1, domeSunDir_ = -1, domeSunColor_ = -1;
  GLint domeTop_ = -1, domeHorizon_ = -1, domeGround_ = -1;
  GLint sunViewProj_ = -1, sunCentre_ = -1, sunRight_ = -1, sunUp_ = -1, sunColor_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei indexCount_ = 0;
  GLuint sunVao_ = 0;
};

}  // namespace engine
