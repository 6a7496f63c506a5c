#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Every live rectangle, so the per-frame refresh needs no search of the scene by type.
std::vector<RectTransform*>& Registry() {
  static std::vector<RectTransform*> all;
  return all;
}
uint64_t gPass = 0;
uint64_t gLayoutVersion = 1;
uint64_t gSkippedPasses = 0;

// The rectangles on shown objects, and those never laid out yet: what a frame's pass visits.
std::vector<RectTransform*>& Live() {
  static std::vector<RectTransform*> v;
  return v;
}
std::vector<RectTransform*>& Pending() {
  static std::vector<RectTransform*> v;
  return v;
}

void Join(std::vector<RectTransform*>& list, RectTransform* rt, size_t& index) {
  if (index != static_cast<size_t>(-1)) return;
  index = list.size();
  list.push_back(rt);
}

}  // namespace

RectTransform::RectTransform() {
  registryIndex_ = Registry().size();
  Registry().push_back(this);
  Join(Pending(), this, pendingIndex_);
}

RectTransform::RectTransform(const RectTransform& o)
    : Component(o),
      anchorMin(o.anchorMin),
      anchorMax(o.anchorMax),
      anchoredPosition(o.anchoredPosition),
      sizeDelta(o.sizeDelta),
      pivot(o.pivot),
      size_(o.size_),
      synced_(o.synced_),
      writtenLocal_(o.writtenLocal_),
      writtenAnchored_(o.writtenAnchored_),
      canvas_(o.canvas_) {
  registryIndex_ = Registry().size();
  Registry().push_back(this);
  Join(Pending(), this, pendingIndex_);
}

namespace {
// Swap-and-pop; `slot` picks the index member the list keeps.
void Leave(std::vector<RectTransform*>& list, size_t& index, size_t RectTransform::*slot) {
  if (index == static_cast<size_t>(-1)) return;
  RectTransform* last = list.back();
  list[index] = last;
  last->*slot = index;
  list.pop_back();
  index = static_cast<size_t>(-1);
}
}  // namespace

RectTransform::~RectTransform() {
  auto& all = Registry();
  RectTransform* last = all.back();
  all[registryIndex_] = last;
  last->registryIndex_ = registryIndex_;
  all.pop_back();
  Leave(Live(), liveIndex_, &RectTransform::liveIndex_);
  Leave(Pending(), pendingIndex_, &RectTransform::pendingIndex_);
}

void RectTransform::OnEnable() { Join(Live(), this, liveIndex_); }

void RectTransform::OnDisable() {
  // Only a hidden object leaves: a rectangle merely disabled is still laid out, as before.
  if (gameObject && gameObject->ActiveInHierarchy() && !gameObject->IsDestroyed()) return;
  Leave(Live(), liveIndex_, &RectTransform::liveIndex_);
}

void RectTransform::RefreshEvery() {
  if (!Engine::HasCurrent()) return;
  Engine& e = Engine::Current();
  // Nothing a layout is worked out from changed since the last pass (no rectangle or canvas
  // setting written, no watched transform moved, the same live objects and screen, no rectangle
  // waiting for its first layout): every rectangle would come out where it is, so the pass is
  // skipped and the last one stays the latest (LaidOutInLastPass holds for what it reached).
  // Most frames of a level are like that: the interface only changes now and then.
  static struct {
    const Engine* engine = nullptr;
    uint64_t hierarchy = 0, fields = 0, transforms = 0;
    Vec2 screen{-1, -1};
  } seen;
  Vec2 screenNow = Canvas::ScreenSize();
  if (seen.engine == &e && seen.hierarchy == Object::HierarchyVersion() &&
      seen.fields == detail::gLayoutFieldWrites && seen.transforms == Object::WatchedTransformWrites() &&
      seen.screen == screenNow && Pending().empty()) {
    ++gSkippedPasses;
    return;
  }
  const Scene* active = &e.ActiveScene();
  const Scene* persistent = &e.Persistent();
  uint64_t pass = ++gPass;
  // Hidden pages (pause, results, offers) are most of a level's interface: once laid out they
  // wait until they are shown again, when the first pass that sees them active lays them out
  // before anything draws or hits them. Queries on a hidden rectangle still lay out its chain.
  // A change of screen size lays out everything, hidden or not.
  bool all_ = !(screenNow == seen.screen);
  auto visit = [&](RectTransform* rt) {
    Object* o = rt->gameObject;
    if (!o || o->IsDestroyed()) return;
    if (!all_ && rt->synced_ && !o->ActiveInHierarchy()) return;
    const Scene* s = o->GetScene();
    if (s == active || s == persistent) rt->RefreshOnce(pass);
  };
  // Index loops: a refresh never adds rectangles, but stay safe if one ever does.
  if (all_) {
    auto& all = Registry();
    for (size_t i = 0; i < all.size(); ++i) visit(all[i]);
  } else {
    auto& live = Live();
    for (size_t i = 0; i < live.size(); ++i) visit(live[i]);
  }
  // Rectangles never laid out get their first layout even while hidden (once), then leave this
  // list; a rectangle of a scene that never runs (a template) leaves it at once. One on an
  // object not yet in any scene waits.
  auto& pending = Pending();
  for (size_t i = 0; i < pending.size();) {
    RectTransform* rt = pending[i];
    Object* o = rt->gameObject;
    const Scene* s = o ? o->GetScene() : nullptr;
    if (o && !o->IsDestroyed() && s && s != active && s != persistent) {
      Leave(pending, rt->pendingIndex_, &RectTransform::pendingIndex_);
      continue;
    }
    if (o && !o->IsDestroyed() && s) visit(rt);
    if (rt->synced_ || (o && o->IsDestroyed())) {
      Leave(pending, rt->pendingIndex_, &RectTransform::pendingIndex_);
      continue;
    }
    ++i;
  }
  // Taken after the pass: what it wrote itself is laid out already.
  seen = {&e, Object::HierarchyVersion(), detail::gLayoutFieldWrites, Object::WatchedTransformWrites(), screenNow};
}

uint64_t RectTransform::SkippedPasses() { return gSkippedPasses; }

uint64_t RectTransform::PassCount() { return gPass; }

void RectTransform::Relink() {
  uint64_t v = Object::HierarchyVersion();
  if (linkVersion_ == v) return;
  linkCanvas_ = canvas_.Get();
  linkRootCanvas_ = linkCanvas_ && linkCanvas_->IsRootCanvas();
  linkParent_ = gameObject ? gameObject->Parent() : nullptr;
  linkParentRect_ = ParentRect();
  linkVersion_ = v;
}

RectTransform* RectTransform::ParentRect() {
  Object* p = gameObject ? gameObject->Parent() : nullptr;
  if (!p) return nullptr;
  if (linkVersion_ == Object::HierarchyVersion() && linkParent_ == p) return linkParentRect_;
  if (cachedParent_.Get() == p && cachedParentComponents_ == p->Components().size()) {
    if (!cachedParentHasRect_) return nullptr;
    if (RectTransform* r = cachedParentRect_.Get()) return r;
  }
  RectTransform* r = p->GetComponent<RectTransform>();
  cachedParent_ = p;
  cachedParentComponents_ = p->Components().size();
  cachedParentHasRect_ = r != nullptr;
  cachedParentRect_ = r;
  return r;
}

RectTransform* RectTransform::Of(Object* o) {
  if (!o) return nullptr;
  if (auto* rt = o->GetComponent<RectTransform>()) return rt;
  return o->AddComponent<RectTransform>();
}

Canvas* RectTransform::RootCanvas() {
  Canvas* found = nullptr;
  for (RectTransform* rt = this; rt; rt = rt->ParentRect())
    if (Canvas* c = rt->canvas_.Get()) found = c;
  return found;
}

float RectTransform::ScaleFactor() {
  const Canvas* c = RootCanvas();
  return c ? c->ScaleFactor() : 1.0f;
}

Vec2 RectTransform::LocalFromAnchored(Vec2 anchored, Vec2 parentSize, Vec2 parentPivot) const {
  Vec2 lo = Mul(parentSize, anchorMin);
  Vec2 hi = Mul(parentSize, anchorMax);
  const Vec2& pv = pivot;
  Vec2 ref{Lerp(lo.x, hi.x, pv.x), Lerp(lo.y, hi.y, pv.y)};
  return ref - Mul(parentSize, parentPivot) + anchored;
}

void RectTransform::ParentFrame(Vec2& size, Vec2& pivotOut, uint64_t pass) {
  Relink();
  const Object* p = linkParent_;
  if (!p) {
    // A loose rectangle outside any canvas is laid out against the screen, in pixels.
    size = Canvas::ScreenSize();
    pivotOut = {0, 0};
    return;
  }
  if (RectTransform* prt = linkParentRect_) {
    prt->RefreshOnce(pass);
    size = prt->size_;
    pivotOut = prt->pivot;
    return;
  }
  // Under a plain object: a zero-size parent at its origin, so anchors do not matter.
  size = {0, 0};
  pivotOut = {0, 0};
}

void RectTransform::Refresh() { RefreshOnce(0); }

// pass 0 always recomputes (a query); a numbered pass computes each rectangle once.
void RectTransform::RefreshOnce(uint64_t pass) {
  if (!gameObject) return;
  // From its first layout on, a move of this object counts as a change to the interface.
  gameObject->WatchTransform();
  if (pass != 0) {
    if (pass_ == pass) return;
    pass_ = pass;
  }
  Relink();
  Canvas* canvas = linkCanvas_;
  if (canvas && linkRootCanvas_) {
    if (canvas->renderMode == Canvas::RenderMode::WorldSpace) {
      size_ = sizeDelta;
      return;
    }
    RefreshRootCanvas(canvas);
    return;
  }
  Vec2 ps, pp;
  ParentFrame(ps, pp, pass);
  uint64_t above = linkParentRect_ ? linkParentRect_->changedInChain_ : 0;
  if (SameAsLaidOut(ps, pp)) {
    changedInChain_ = std::max(changed_, above);
    return;
  }
  size_ = Mul(ps, anchorMax - anchorMin) + sizeDelta;
  Vec2 local{gameObject->LocalPosition().x, gameObject->LocalPosition().y};
  if (synced_ && anchoredPosition == writtenAnchored_ && !(local == writtenLocal_)) {
    // Someone moved the object itself (a tween, a drag): that is the new anchored position.
    anchoredPosition = local - LocalFromAnchored({0, 0}, ps, pp);
  }
  Vec2 nl = LocalFromAnchored(anchoredPosition, ps, pp);
  gameObject->SetLocalPosition({nl.x, nl.y, gameObject->LocalPosition().z});
  writtenLocal_ = nl;
  writtenAnchored_ = anchoredPosition;
  synced_ = true;
  NoteLaidOut(ps, pp);
}

// The root canvas covers the screen at its scale. Written only where it differs: the canvas's
// transform is the parent of every transform under it.
bool RectTransform::RefreshRootCanvas(Canvas* canvas) {
  Vec2 screen = Canvas::ScreenSize();
  // The scale is worked out again only when the screen or the canvas's scaling settings change.
  RootScale& k = rootScale_;
  if (!k.valid || !(k.screen == screen) || k.mode != static_cast<int>(canvas->scaleMode.Get()) || !(k.reference == canvas->referenceResolution) ||
      std::memcmp(&k.match, &canvas->matchWidthOrHeight.Get(), sizeof k.match) != 0 ||
      std::memcmp(&k.constant, &canvas->scaleFactor.Get(), sizeof k.constant) != 0) {
    k = {true, screen, static_cast<int>(canvas->scaleMode.Get()), canvas->referenceResolution, canvas->matchWidthOrHeight, canvas->scaleFactor,
         canvas->ScaleFactor()};
  }
  float s = k.scale;
  Vec2 size = screen / s;
  Vec3 local = gameObject->LocalPosition();
  Vec3 want{screen.x * 0.5f, screen.y * 0.5f, local.z};
  const Vec2 half{0.5f, 0.5f};
  if (synced_ && size_ == size && sizeDelta == size && pivot == half && anchorMin == half && anchorMax == half &&
      anchoredPosition == Vec2{0, 0} && local == want && gameObject->LocalScale() == Vec3{s, s, s})
    return false;
  size_ = size;
  sizeDelta = size_;
  pivot = half;
  anchorMin = anchorMax = half;
  anchoredPosition = {0, 0};
  if (!(local == want)) gameObject->SetLocalPosition(want);
  if (!(gameObject->LocalScale() == Vec3{s, s, s})) gameObject->SetLocalScale({s, s, s});
  writtenLocal_ = {want.x, want.y};
  writtenAnchored_ = anchoredPosition;
  synced_ = true;
  changed_ = changedInChain_ = ++gLayoutVersion;
  return true;
}

RectTransform::LaidOutFrom::Fields RectTransform::CurrentFields(Vec2 ps, Vec2 pp) const {
  return {anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot, ps, pp};
}

RectTransform::LaidOutFrom::Trs RectTransform::CurrentTrs() const {
  return {gameObject->LocalPosition(), gameObject->LocalRotation(), gameObject->LocalScale()};
}

bool RectTransform::SameAsLaidOut(Vec2 ps, Vec2 pp) const {
  static_assert(sizeof(LaidOutFrom::Fields) == 14 * sizeof(float), "no padding to compare");
  static_assert(sizeof(LaidOutFrom::Trs) == 10 * sizeof(float), "no padding to compare");
  if (!synced_ || !from_.valid) return false;
  LaidOutFrom::Fields f = CurrentFields(ps, pp);
  LaidOutFrom::Trs t = CurrentTrs();
  return std::memcmp(&f, &from_.fields, sizeof f) == 0 && std::memcmp(&t, &from_.trs, sizeof t) == 0;
}

void RectTransform::NoteLaidOut(Vec2 ps, Vec2 pp) {
  from_.fields = CurrentFields(ps, pp);
  from_.trs = CurrentTrs();
  from_.valid = true;
  // The newest mark of all: this and everything below it changed now.
  changed_ = changedInChain_ = ++gLayoutVersion;
}

uint64_t RectTransform::LayoutVersion() { return gLayoutVersion; }

bool RectTransform::LaidOutInLastPass() const { return pass_ != 0 && pass_ == gPass; }

uint64_t RectTransform::ChangedInChain() const { return changedInChain_; }

Vec2 RectTransform::Size() {
  Refresh();
  return size_;
}

Rect RectTransform::LocalRect() {
  Refresh();
  const Vec2& pv = pivot;
  return {-pv.x * size_.x, -pv.y * size_.y, size_.x, size_.y};
}

std::array<Vec2, 4> RectTransform::ScreenCorners() {
  Rect r = LocalRect();
  std::array<Vec2, 4> out{};
  if (!gameObject) return out;
  Mat4 m = gameObject->LocalToWorld();
  const Vec2 local[4] = {{r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
  for (int i = 0; i < 4; ++i) {
    Vec3 w = m.MultiplyPoint({local[i].x, local[i].y, 0});
    out[i] = {w.x, w.y};
  }
  return out;
}

Rect RectTransform::ScreenRect() {
  auto c = ScreenCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::ScreenCenter() {
  Rect r = LocalRect();
  return LocalPointToScreen(r.Center());
}

Vec2 RectTransform::LocalPointToScreen(Vec2 local) {
  Refresh();
  if (!gameObject) return local;
  Vec3 w = gameObject->LocalToWorld().MultiplyPoint({local.x, local.y, 0});
  return {w.x, w.y};
}

namespace {

// UI elements turn only about z, so the x-y part of the transform is a 2D affine map.
bool ScreenToLocal(const Object* o, Vec2 screen, Vec2& local) {
  Mat4 m = o->LocalToWorld();
  float a = m.m[0], b = m.m[4], c = m.m[1], d = m.m[5];
  float det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
  float px = screen.x - m.m[12];
  float py = screen.y - m.m[13];
  local = {(d * px - b * py) / det, (-c * px + a * py) / det};
  return true;
}

}  // namespace

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) {
  Refresh();
  return gameObject && ScreenToLocal(gameObject, screen, local);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
  Refresh();
  return ContainsScreenPointAsLaidOut(screen);
}

bool RectTransform::ContainsScreenPointAsLaidOut(Vec2 screen) const {
  Vec2 local;
  if (!gameObject || !ScreenToLocal(gameObject, screen, local)) return false;
  const Vec2& pv = pivot;
  return Rect{-pv.x * size_.x, -pv.y * size_.y, size_.x, size_.y}.Contains(local);
}

Vec2 RectTransform::OffsetMin() {
  Refresh();
  return anchoredPosition - Mul(sizeDelta, pivot);
}

Vec2 RectTransform::OffsetMax() {
  Refresh();
  return anchoredPosition + Mul(sizeDelta, Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - OffsetMin();
  sizeDelta = sizeDelta - offset;
  anchoredPosition = anchoredPosition + Mul(offset, Vec2{1, 1} - pivot);
  Refresh();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - OffsetMax();
  sizeDelta = sizeDelta + offset;
  anchoredPosition = anchoredPosition + Mul(offset, pivot);
  Refresh();
}

void RectTransform::SetAnchorsAndOffsets(Vec2 aMin, Vec2 aMax, Vec2 offMin, Vec2 offMax) {
  Refresh();
  anchorMin = aMin;
  anchorMax = aMax;
  // With the anchors fixed, the two offsets decide size and position outright.
  sizeDelta = offMax - offMin;
  anchoredPosition = offMin + Mul(sizeDelta, pivot);
  Refresh();
}

void RectTransform::Stretch(float inset) {
  SetAnchorsAndOffsets({0, 0}, {1, 1}, {inset, inset}, {-inset, -inset});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vec2 ps, pp;
  Refresh();
  ParentFrame(ps, pp, 0);
  int i = axis == Axis::Horizontal ? 0 : 1;
  Vec2 sd = sizeDelta, lo = anchorMin, hi = anchorMax;
  At(sd, i) = size - At(ps, i) * (At(hi, i) - At(lo, i));
  sizeDelta = sd;
  Refresh();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  Refresh();
  int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool farEnd = edge == Edge::Top || edge == Edge::Right;
  float anchor = farEnd ? 1.0f : 0.0f;
  Vec2 lo = anchorMin, hi = anchorMax, sd = sizeDelta, ap = anchoredPosition, pv = pivot;
  At(lo, i) = anchor;
  At(hi, i) = anchor;
  At(sd, i) = size;
  At(ap, i) = farEnd ? -inset - size * (1 - At(pv, i)) : inset + size * At(pv, i);
  anchorMin = lo;
  anchorMax = hi;
  sizeDelta = sd;
  anchoredPosition = ap;
  Refresh();
}

}  // namespace engine
