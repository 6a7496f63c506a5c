// Text in the 3D world (timer read-outs on display boards): a UTF-8 string drawn in the plane of
// the object's transform. One font pixel is characterSize / 10 world units (before the object's
// scale); anchor says which point of the block sits at the transform's position. Data only: the
// renderer lays it out.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/ui_types.h"

namespace engine {

class TextMesh : public Component {
  LR_COMPONENT(TextMesh)
 public:
  std::string text;
  Color color = Color::White();
  float characterSize = 1;
  int fontSize = 0;  // 0 = the font's default size
  bool bold = false;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  float lineSpacing = 1;
  float offsetZ = 0;

  void OnEnable() override;
  void OnDisable() override;
  // Every enabled text mesh on an active object, in the order they were enabled, so the
  // renderer need not walk the scene each frame. Entries of text meshes destroyed without a
  // disable call (an engine torn down whole) read as null.
  static const std::vector<Ref<TextMesh>>& All();
};

}  // namespace engine
