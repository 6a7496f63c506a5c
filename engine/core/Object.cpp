/*
 * Works out world transforms lazily from the parent chain and keeps ownership, active state and
 * message delivery in step with the object tree. Local writes and re-parenting go through
 * NoteMoved, which moves the shared epoch and lists the object as moved; World() then rebuilds
 * only where a parent stamp or local version differs. Active state flows downward through
 * RefreshActive, which tells the engine about components that switch. The counters and the moved
 * list are globals without a lock, so calls must not overlap across threads.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

Object::Object(std::string n) : name(std::move(n)) {}

// Whatever frees an object (a scene torn down, a template holder dropped) moves the version, so
// no cache keyed on it can outlive what it points at.
Object::~Object() {
  NoteHierarchyChange();
  // Left on the moved list, a freed object would be a dangling pointer at the next TakeMoved.
  if (movedSlot_ >= 0) LeaveMoved();
}

namespace {
// One counter for every object, so a stamp never repeats, even across a re-parenting.
uint64_t gTransformStamp = 0;
// The current read-only pass (0: none open) and how deeply passes are nested.
uint64_t gPass = 0, gPassCounter = 0;
int gPassDepth = 0;
uint64_t gHierarchyVersion = 1;
std::vector<Object*> gMoved;
}  // namespace

uint64_t Object::HierarchyVersion() { return gHierarchyVersion; }
void Object::NoteHierarchyChange() { ++gHierarchyVersion; }

void Object::TakeMoved(std::vector<Object*>& out) {
  // Without the reset, NoteMoved would take these objects as already listed and miss their next
  // move.
  for (Object* o : gMoved) o->movedSlot_ = -1;
  out.clear();
  out.swap(gMoved);  // both keep their capacity: no allocation once warmed up
}

void Object::NoteMovedSlow() {
  movedSlot_ = static_cast<int>(gMoved.size());
  gMoved.push_back(this);
}

void Object::LeaveMoved() {
  // Swap with the last; the order of the rest does not matter to anyone.
  Object* last = gMoved.back();
  // With A, B, C listed and B leaving, C takes slot 1 and the list shrinks to two. When the leaver
  // is itself last, it writes its own slot here, so the reset to -1 must come after.
  gMoved[static_cast<size_t>(movedSlot_)] = last;
  last->movedSlot_ = movedSlot_;
  gMoved.pop_back();
  movedSlot_ = -1;
}

Object::TransformReadPass::TransformReadPass() {
  // Only the outermost pass takes a new number, so nested passes share its checks and entries
  // checked in an earlier pass do not match.
  if (gPassDepth++ == 0) gPass = ++gPassCounter;
}

Object::TransformReadPass::~TransformReadPass() {
  if (--gPassDepth == 0) gPass = 0;
}

const Object::WorldCache& Object::World() const {
  WorldCache& c = world_;
  // An equal epoch means no transform has changed since the check; an equal pass relies on the
  // promise that nothing is written while it is open.
  if (c.stamp != 0 && (c.epoch == worldEpoch_ || (gPass != 0 && c.pass == gPass))) return c;
  const WorldCache* up = parent_ ? &parent_->World() : nullptr;
  uint64_t upStamp = up ? up->stamp : 0;
  c.pass = gPass;
  c.epoch = worldEpoch_;
  // Something moved, but not this object or its ancestors: the stamp stays, so systems comparing
  // stamps see no change, and the epoch stored above makes the next query short.
  if (c.stamp != 0 && c.parent == parent_ && c.parentStamp == upStamp && c.localVersion == localVersion_) return c;
  c.localVersion = localVersion_;
  c.parent = parent_;
  c.parentStamp = upStamp;
  Mat4 m = Mat4::TRS(localPosition_, localRotation_, localScale_);
  if (up) {
    c.matrix = up->matrix * m;
    c.worldRotation = (up->worldRotation * localRotation_).Normalized();
    c.lossyScale = localScale_ * up->lossyScale;
  } else {
    c.matrix = m;
    c.worldRotation = localRotation_;
    c.lossyScale = localScale_;
  }
  // A new stamp makes each child's stored parentStamp differ at its next query, which is how a
  // change reaches descendants without marking them. It also puts the cached inverse out of date.
  c.stamp = ++gTransformStamp;
  return c;
}

Vec3 Object::PositionFromParent() const {
  position_ = parent_->World().matrix.MultiplyPoint(localPosition_);
  positionEpoch_ = worldEpoch_;
  return position_;
}

void Object::SetPosition(Vec3 p) {
  if (!parent_) {
    SetLocalPosition(p);
    return;
  }
  const WorldCache& up = parent_->World();
  // The reference up is the parent's own cache, so the inverse written here is the one read below,
  // and siblings placed under an unmoved parent share one inversion.
  if (up.inverseStamp != up.stamp) {
    parent_->world_.inverse = up.matrix.Inverse();
    parent_->world_.inverseStamp = up.stamp;
  }
  SetLocalPosition(up.inverse.MultiplyPoint(p));
}

Quat Object::Rotation() const { return parent_ ? World().worldRotation : localRotation_; }

void Object::SetRotation(Quat q) {
  // World rotation is parent times local, so the parent's conjugate, its inverse at unit length,
  // cancels it: parent yaw 90 and wanted yaw 120 give local yaw 30.
  SetLocalRotation(parent_ ? (parent_->Rotation().Conjugate() * q).Normalized() : q.Normalized());
}

Vec3 Object::LossyScale() const { return parent_ ? World().lossyScale : localScale_; }

void Object::LookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - Position();
  if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

void Object::Translate(Vec3 delta, bool worldSpace) {
  if (worldSpace) SetPosition(Position() + delta);
  else SetPosition(Position() + Rotation() * delta);
}

void Object::Rotate(Vec3 e, bool worldSpace) {
  Quat r = Quat::Euler(e);
  if (worldSpace) SetRotation(r * Rotation());
  else SetLocalRotation((localRotation_ * r).Normalized());
}

Object* Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

std::string Object::Path() const {
  std::string p = name;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
  return p;
}

Object* Object::Find(std::string_view path) const {
  const Object* cur = this;
  // "A/B" steps to A, then B; an empty path returns this object. Only the first live child of a
  // name is followed, with no second try if the rest fails under it.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& c : cur->children_)
      if (!c->destroyed_ && c->name == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(cur);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  std::unique_ptr<Object> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    if (it == sib.end()) return;
    self = std::move(*it);
    sib.erase(it);
  } else if (scene_) {
    self = scene_->TakeRoot(this);
  }
  if (!self) return;
  NoteHierarchyChange();
  NoteMoved();  // a new parent is a new world transform, whatever the local fields say
  ++scaleEpoch_;
  ++parentEpoch_;
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
    SetSceneRecursive(parent->scene_);
  } else if (scene_) {
    scene_->AddRoot(std::move(self));
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Dividing by the parent's scale undoes it: world 6 under a parent scaled 2 gives local 3. A
    // zero axis keeps the world value, which avoids a division by zero.
    Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
    SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z});
  }
  RefreshActive(true);
}

void Object::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(true);
}

void Object::RefreshActive(bool awakeNow) {
  // A root takes its parent state from the scene being live; with neither parent nor scene the
  // object is inactive.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live_);
  bool now = activeSelf_ && parentActive && !template_ && !destroyed_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    NoteHierarchyChange();
    if (Engine::HasCurrent()) {
      Engine& e = Engine::Current();
      // Index loops: a creation call may add components to this object.
      for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (now) {
          if (awakeNow && !e.Batching()) e.Activate(c);
          else e.QueueActivation(c);
        } else {
          e.Deactivate(c);
        }
      }
    }
  }
  // Children are visited even if nothing changed here; each works out its state from this object's
  // flag, which must therefore be set first.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(awakeNow);
}

void Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject = this;
  components_.push_back(std::move(c));
  NoteHierarchyChange();
  if (activeInHierarchy_ && Engine::HasCurrent()) {
    Engine& e = Engine::Current();
    if (e.Batching()) e.QueueActivation(raw);
    else e.Activate(raw);
  }
}

void Object::SendMessage(std::string_view method, bool requireReceiver, const std::any& arg) {
  bool received = false;
  // Copy the list: a receiver may add or destroy components.
  std::vector<Ref<Component>> targets;
  for (auto& c : components_)
    if (!c->destroyed_) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.Get())
      if (c->CallByName(method, arg)) received = true;
  if (!received && requireReceiver)
    Log(std::string("SendMessage ") + std::string(method) + " has no receiver!");
}

void Object::BroadcastMessage(std::string_view method, bool requireReceiver, const std::any& arg) {
  bool received = false;
  std::vector<Ref<Component>> targets;
  std::vector<const Object*> stack{this};
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    // An inactive object hides its whole subtree, but the starting object's own components are
    // called even when it is inactive.
    if (!o->activeInHierarchy_ && o != this) continue;
    for (auto& c : o->components_)
      if (!c->destroyed_) targets.emplace_back(c.get());
    // Pushed in reverse so the first child is popped first: parents come before children, in
    // sibling order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (auto& r : targets)
    if (Component* c = r.Get())
      if (c->CallByName(method, arg)) received = true;
  if (!received && requireReceiver)
    Log(std::string("BroadcastMessage ") + std::string(method) + " has no receiver!");
}

}  // namespace engine
