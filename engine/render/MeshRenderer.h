// Draws a mesh at its object's transform with a material. Enabled renderers on active objects
// are listed for the drawing system as they are enabled, so a frame never walks the scene.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
  LR_COMPONENT(MeshRenderer)
 public:
  std::shared_ptr<Mesh> mesh;
  Material material;
  bool castShadows = true;  // kept for the scene data; the renderer draws no shadows
  // Sorting within the transparent pass: higher draws later (on top) at equal distance.
  int sortingOrder = 0;
  // Beyond this many metres from the camera the mesh (or a stretch of a long one) is not drawn;
  // 0 draws it at any distance. For small detail that far away would be a pixel or hidden by haze.
  float drawDistance = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Every enabled renderer on an active object, in the order they were enabled. Entries of
  // renderers destroyed without a disable call (an engine torn down whole) read as null.
  static const std::vector<Ref<MeshRenderer>>& All();
  // World-space box of the mesh under the object's transform; false without a mesh.
  bool WorldBounds(Vec3& outMin, Vec3& outMax) const;
};

}  // namespace engine
