// A view into the world from its object's transform (looking along the object's +z, y up).
// Cameras draw in ascending depth; the main camera is the enabled one with the highest depth,
// which is also the one world taps and screen-to-world questions use.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A normalised rectangle of the screen (0..1, origin bottom-left).
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
  bool IsFull() const { return x <= 0 && y <= 0 && x + width >= 1 && y + height >= 1; }
};

class Camera : public Component {
  LR_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor = {0.19f, 0.30f, 0.47f, 1};
  ViewportRect rect;
  uint32_t cullingMask = 0xffffffffu;  // one bit per object layer

  void OnEnable() override;
  void OnDisable() override;

  // The enabled camera on an active object with the highest depth (the later enabled one on a
  // tie), or null.
  static Camera* Main();
  // Enabled cameras on active objects, in drawing order (ascending depth).
  static std::vector<Camera*> AllCameras();

  // Screen sizes come from the current engine (pixels); the functions below use them.
  float Aspect() const;
  Mat4 ViewMatrix() const;  // world to eye space (GL convention: eye looks down -z)
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // A ray from the camera through a screen point in pixels (origin bottom-left, y up).
  Ray ScreenPointToRay(Vec2 screenPos) const;
  // Screen pixels (origin bottom-left) in x, y and the distance in front of the camera in z;
  // z is negative for points behind it.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  // The pixel rectangle this camera draws into.
  void PixelRect(int& x, int& y, int& w, int& h) const;

 private:
  uint64_t enableSerial_ = 0;
};

}  // namespace engine
