#include "engine/ui/GUIElement.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {

float GUIElement::Depth() const { return gameObject ? gameObject->Position().z : 0; }

void GUIElement::ViewportFrame(Vec2& position, Vec2& scale) const {
  Vec2 screen = Canvas::ScreenSize();
  Vec3 p = gameObject ? gameObject->Position() : Vec3{};
  Vec3 s = gameObject ? gameObject->LossyScale() : Vec3{};
  position = {p.x * screen.x, p.y * screen.y};
  scale = {s.x * screen.x, s.y * screen.y};
}

std::vector<GUIElement*> GUIElement::CollectDrawList() {
  std::vector<GUIElement*> out;
  if (!Engine::HasCurrent()) return out;
  for (GUIElement* e : FindObjectsOfType<GUIElement>(false))
    if (e->IsActiveAndEnabled()) out.push_back(e);
  std::stable_sort(out.begin(), out.end(),
                   [](const GUIElement* a, const GUIElement* b) { return a->Depth() < b->Depth(); });
  return out;
}

}  // namespace engine
