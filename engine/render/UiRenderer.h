// Draws the interface model (engine/ui) with a UiBatch: every active canvas by sorting order,
// its graphics in hierarchy order at their layout rectangles (images whole, sliced or filled,
// raw images, text), then the legacy GUITexture/GUIText overlay; and, inside each camera's pass,
// world-space canvases and text meshes.
#pragma once
#include "engine/math/Math.h"

namespace engine {

class Camera;
class GpuResources;
class Graphic;
class UiBatch;

class UiRenderer {
 public:
  void DrawScreen(UiBatch& batch, GpuResources& resources, int screenW, int screenH);
  void DrawWorldText(UiBatch& batch, GpuResources& resources, const Camera& cam,
                     const Mat4& viewProj);

 private:
  void DrawGraphic(UiBatch& batch, GpuResources& resources, Graphic& g, bool world);
  void DrawLegacyOverlay(UiBatch& batch, GpuResources& resources, int screenW, int screenH);
  void DrawTextMeshes(UiBatch& batch, GpuResources& resources, const Camera& cam);
};

}  // namespace engine
