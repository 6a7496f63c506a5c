/*
 * Keeps a process-wide registry of live canvases and derives from it what is drawn and in which
 * order. Constructors and the destructor maintain the registry, while Awake ties a canvas to its
 * object's RectTransform and UI node. RootCanvasOrder filters and sorts the registry, then
 * CollectDrawList appends the graphics of each root in that order. Root status, root order and
 * graphics lists are cached against Object::HierarchyVersion(), so a change affecting them must
 * move that version or stale results are returned.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Slot order means nothing, since removal moves the last canvas into the freed slot;
// RootCanvasOrder does the sorting.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}

// Walks depth first, taking an object's graphics before its children's, which puts children on
// top. A disabled nested canvas cuts off its whole subtree. The root's own enabled flag is not
// tested here; RootCanvasOrder has already dropped disabled roots for CollectDrawList.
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
  // Indices were gathered from the object upwards; reversed, they compare from the root down. The
  // second child of the third root gives {2, 1}, which sorts after its parent's {2}.
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

Canvas::Canvas() {
  Object::NoteHierarchyChange();
  registryIndex_ = Registry().size();
  Registry().push_back(this);
}

// Only the settings are copied. The copy takes its own registry slot and starts unregistered with
// empty caches, so its own Awake has to link it to its object.
Canvas::Canvas(const Canvas& o)
    : Component(o),
      renderMode(o.renderMode),
      sortingOrder(o.sortingOrder),
      scaleMode(o.scaleMode),
      referenceResolution(o.referenceResolution),
      matchWidthOrHeight(o.matchWidthOrHeight),
      scaleFactor(o.scaleFactor) {
  Object::NoteHierarchyChange();
  registryIndex_ = Registry().size();
  Registry().push_back(this);
}

Canvas::~Canvas() {
  Object::NoteHierarchyChange();
  if (registered_.on) detail::UnregisterCanvas(gameObject, this);
  auto& all = Registry();
  // Constant-time removal: the last canvas fills the hole and learns its new index. With four
  // canvases, removing slot 1 moves slot 3 there. If this canvas is the last, it just overwrites
  // itself before the pop.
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
  // Parents and their components only change with the hierarchy version.
  if (rootVersion_ == Object::HierarchyVersion()) return isRoot_;
  isRoot_ = true;
  for (const Object* p = gameObject->Parent(); p && isRoot_; p = p->Parent())
    if (p->GetComponent<Canvas>()) isRoot_ = false;
  rootVersion_ = Object::HierarchyVersion();
  return isRoot_;
}

float Canvas::ScaleFactor() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor.Get() : 1;
  const Vec2& reference = referenceResolution;
  if (reference.x <= 0 || reference.y <= 0) return 1;
  Vec2 screen = ScreenSize();
  // ScreenSize is at least 1x1 and the reference is positive here, so both logarithms are finite.
  // A 2560x720 screen against 1280x720 gives lw = 1 and lh = 0: FitReference yields 1, while a
  // match of 0.5 yields 2^0.5, about 1.41.
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  if (scaleMode == ScaleMode::FitReference) return std::exp2(std::min(lw, lh));
  return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::ScreenSize() {
  if (!Engine::HasCurrent()) return {1280, 720};
  Engine& e = Engine::Current();
  return {static_cast<float>(std::max(1, e.ScreenWidth())), static_cast<float>(std::max(1, e.ScreenHeight()))};
}

std::vector<Canvas*> Canvas::RootCanvases() { return RootCanvasOrder(); }

const std::vector<Canvas*>& Canvas::RootCanvasOrder() {
  static const std::vector<Canvas*> none;
  if (!Engine::HasCurrent()) return none;
  Engine& e = Engine::Current();
  // The order only changes with the hierarchy (which canvases are live, their parents, their
  // place among siblings) or with a canvas's sortingOrder, which is a plain field and so is
  // compared rather than tracked.
  static struct {
    const Engine* engine = nullptr;
    uint64_t version = 0;
    std::vector<Canvas*> order;
    std::vector<int> sorting;
  } cache;
  // The version must be compared before the loop below follows any cached pointer: destroying a
  // canvas notes a hierarchy change, which is what retires a list still holding it.
  if (cache.engine == &e && cache.version == Object::HierarchyVersion()) {
    bool same = true;
    for (size_t i = 0; i < cache.order.size() && same; ++i) same = cache.order[i]->sortingOrder == cache.sorting[i];
    if (same) return cache.order;
  }
  std::vector<Canvas*> out;
  auto remember = [&](std::vector<Canvas*>& order) -> const std::vector<Canvas*>& {
    cache.engine = &e;
    cache.version = Object::HierarchyVersion();
    cache.order = std::move(order);
    cache.sorting.clear();
    for (Canvas* c : cache.order) cache.sorting.push_back(c->sortingOrder);
    return cache.order;
  };
  const Scene* active = &e.ActiveScene();
  const Scene* persistent = &e.Persistent();
  for (Canvas* c : Registry()) {
    if (!c->IsActiveAndEnabled()) continue;
    const Scene* s = c->gameObject->GetScene();
    if ((s == active || s == persistent) && c->IsRootCanvas()) out.push_back(c);
  }
  if (out.size() < 2) return remember(out);
  // Equal orders draw in scene order: the level's scene first, then what survives scene loads.
  std::vector<std::pair<std::vector<size_t>, Canvas*>> keyed;
  for (Canvas* c : out) {
    auto key = HierarchyKey(c->gameObject);
    // The leading 0 or 1 outranks every sibling index, so at equal sortingOrder {0, 5} from the
    // active scene draws before {1, 0} from the persistent one.
    key.insert(key.begin(), c->gameObject->GetScene() == persistent ? 1 : 0);
    keyed.emplace_back(std::move(key), c);
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
    return a.first < b.first;
  });
  for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
  return remember(out);
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
  const std::vector<Graphic*>& g = Graphics();
  out.insert(out.end(), g.begin(), g.end());
}

const std::vector<Graphic*>& Canvas::Graphics() const {
  // Everything Collect looks at (objects shown, graphics and canvases enabled, the order of
  // children) moves the hierarchy version when it changes.
  GraphicsCache& c = graphicsCache_;
  if (!gameObject) {
    c.graphics.clear();
    return c.graphics;
  }
  if (c.version != Object::HierarchyVersion()) {
    c.graphics.clear();
    Collect(gameObject, this, c.graphics);
    c.version = Object::HierarchyVersion();
  }
  return c.graphics;
}

std::vector<Graphic*> Canvas::CollectDrawList() {
  std::vector<Graphic*> out;
  for (Canvas* c : RootCanvases()) c->CollectGraphics(out);
  return out;
}

void Canvas::RefreshAll() { RectTransform::RefreshEvery(); }

}  // namespace engine
