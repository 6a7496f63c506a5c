// How a mesh is painted: a base colour (times the mesh's vertex colours and the texture), an
// emission colour that ignores the light (lantern windows, signal lamps), and the blend mode.
// A value type, so every renderer owns its own and tinting one object never tints another.
#pragma once
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Material {
  Color color = Color::White();
  std::shared_ptr<Texture2D> texture;  // null: plain colour
  Color emission = {0, 0, 0, 1};       // added after lighting; alpha unused
  // Blended and drawn after the opaque pass, back to front; the alpha is color.a times the
  // texture's and vertex colours' alpha.
  bool transparent = false;
  bool unlit = false;        // colour as is: no sun, no ambient (fog still applies, see `fog`)
  bool flatShading = false;  // one normal per triangle from screen derivatives, whatever the mesh says
  bool doubleSided = false;  // draw back faces too (flags, thin boards)
  bool fog = true;           // false for things that must read through the haze (markers)
  // The part of the texture shown: uv * scale + offset, measured from the picture's bottom-left
  // (so a sheet's top row is at offset y = 1 - tile height). Sprite sheets walk the offset.
  Vec2 textureScale{1, 1};
  Vec2 textureOffset{0, 0};

  float Alpha() const { return color.a; }
  void SetAlpha(float a) {
    color.a = a;
    if (a < 1) transparent = true;
  }
};

}  // namespace engine
