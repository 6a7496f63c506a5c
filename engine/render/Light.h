// The sun: a directional light shining along its object's +z. The renderer lights the world
// with the brightest enabled one; without any it uses RenderSettings' fallback sun.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
  LR_COMPONENT(Light)
 public:
  LightType type = LightType::Directional;
  Color color = {1.0f, 0.95f, 0.86f, 1};
  float intensity = 1;

  void OnEnable() override;
  void OnDisable() override;

  // The direction the light travels, in world space.
  Vec3 Direction() const;
  // The enabled light on an active object with the highest intensity, or null.
  static Light* Sun();
};

}  // namespace engine
