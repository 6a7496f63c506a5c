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
  if (!Engine::HasCurrent()) return {};
  // Which elements are live only changes with the hierarchy, so the scene is walked again only
  // then (the walk looked at every component of the level on every drawn frame). Depth is a
  // transform's z and may change any frame, so the order is worked out each time.
  static struct {
    const Engine* engine = nullptr;
    uint64_t version = 0;
    std::vector<GUIElement*> live;
  } cache;
  const Engine* e = &Engine::Current();
  if (cache.engine != e || cache.version != Object::HierarchyVersion()) {
    cache.live.clear();
    for (GUIElement* g : FindObjectsOfType<GUIElement>(false))
      if (g->IsActiveAndEnabled()) cache.live.push_back(g);
    cache.engine = e;
    cache.version = Object::HierarchyVersion();
  }
  std::vector<GUIElement*> out = cache.live;
  std::stable_sort(out.begin(), out.end(),
                   [](const GUIElement* a, const GUIElement* b) { return a->Depth() < b->Depth(); });
  return out;
}

}  // namespace engine
