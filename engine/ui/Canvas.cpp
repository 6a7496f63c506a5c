#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}

void Collect(const Object* o, const Canvas* root, std::vector<Graphic*>& out) {
  if (!o->ActiveInHierarchy()) return;
  if (const detail::UiNode* node = detail::FindUiNode(o)) {
    if (node->canvas && node->canvas != root && !node->canvas->Enabled()) return;
    for (Graphic* g : node->graphics)
      if (g->IsActiveAndEnabled()) out.push_back(g);
  }
  for (auto& ch : o->Children()) Collect(ch.get(), root, out);
}

// Where an object stands in its scene (sibling indices from the root), for ordering canvases
// of equal sortingOrder.
std::vector<size_t> HierarchyKey(const Object* o) {
  std::vector<size_t> key;
  for (; o; o = o->Parent()) {
    const Object* parent = o->Parent();
    const auto* siblings = parent ? &parent->Children() : (o->GetScene() ? &o->GetScene()->Roots() : nullptr);
    size_t i = 0;
    if (siblings)
      while (i < siblings->size() && (*siblings)[i].get() != o) ++i;
    key.push_back(i);
  }
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

Canvas::Canvas() {
  registryIndex_ = Registry().size();
  Registry().push_back(this);
}

Canvas::Canvas(const Canvas& o)
    : Component(o),
      renderMode(o.renderMode),
      sortingOrder(o.sortingOrder),
      scaleMode(o.scaleMode),
      referenceResolution(o.referenceResolution),
      matchWidthOrHeight(o.matchWidthOrHeight),
      scaleFactor(o.scaleFactor) {
  registryIndex_ = Registry().size();
  Registry().push_back(this);
}

Canvas::~Canvas() {
  if (registered_.on) detail::UnregisterCanvas(gameObject, this);
  auto& all = Registry();
  Canvas* last = all.back();
  all[registryIndex_] = last;
  last->registryIndex_ = registryIndex_;
  all.pop_back();
}

void Canvas::Awake() {
  RectTransform::Of(gameObject)->canvas_ = this;
  detail::RegisterCanvas(gameObject, this);
  registered_.on = true;
}

bool Canvas::IsRootCanvas() const {
  if (!gameObject) return false;
  for (const Object* p = gameObject->Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::ScaleFactor() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  Vec2 screen = ScreenSize();
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  if (scaleMode == ScaleMode::FitReference) return std::exp2(std::min(lw, lh));
  return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::ScreenSize() {
  if (!Engine::HasCurrent()) return {1280, 720};
  Engine& e = Engine::Current();
  return {static_cast<float>(std::max(1, e.ScreenWidth())), static_cast<float>(std::max(1, e.ScreenHeight()))};
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  if (!Engine::HasCurrent()) return out;
  Engine& e = Engine::Current();
  const Scene* active = &e.ActiveScene();
  const Scene* persistent = &e.Persistent();
  for (Canvas* c : Registry()) {
    if (!c->IsActiveAndEnabled()) continue;
    const Scene* s = c->gameObject->GetScene();
    if ((s == active || s == persistent) && c->IsRootCanvas()) out.push_back(c);
  }
  if (out.size() < 2) return out;
  // Equal orders draw in scene order: the level's scene first, then what survives scene loads.
  std::vector<std::pair<std::vector<size_t>, Canvas*>> keyed;
  for (Canvas* c : out) {
    auto key = HierarchyKey(c->gameObject);
    key.insert(key.begin(), c->gameObject->GetScene() == persistent ? 1 : 0);
    keyed.emplace_back(std::move(key), c);
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
    return a.first < b.first;
  });
  for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
  return out;
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
  if (gameObject) Collect(gameObject, this, out);
}

std::vector<Graphic*> Canvas::CollectDrawList() {
  std::vector<Graphic*> out;
  for (Canvas* c : RootCanvases()) c->CollectGraphics(out);
  return out;
}

void Canvas::RefreshAll() { RectTransform::RefreshEvery(); }

}  // namespace engine
