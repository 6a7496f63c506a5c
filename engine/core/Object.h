// Scene objects: a name, a tag, an active flag, a transform and a parent. An object owns its
// children and its components; a scene owns its root objects. Destruction is always deferred to
// the end of the frame (Engine::Destroy), so code may destroy anything from inside a callback.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Scene;

class Object : public Entity {
 public:
  explicit Object(std::string name = "Object");
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  // Transform, relative to the parent. Written only through the setters, so that a write is
  // noticed: a write that changes the value puts the object on the moved list (see TakeMoved()).
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    NoteMoved();
  }
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    if (q.x == localRotation_.x && q.y == localRotation_.y && q.z == localRotation_.z && q.w == localRotation_.w) return;
    localRotation_ = q;
    NoteMoved();
  }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    ++scaleEpoch_;
    NoteMoved();
  }

  // The last answer is kept with the world epoch it was given at: asked again before anything
  // anywhere moved (every ghost asking where the train is, each frame), it costs one compare.
  Vec3 Position() const {
    if (!parent_) return localPosition_;
    if (positionEpoch_ == worldEpoch_) return position_;
    return PositionFromParent();
  }
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
  Vec3 LossyScale() const;
  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  void LookAt(Vec3 target, Vec3 up = Vec3::Up());
  void Translate(Vec3 delta, bool worldSpace = false);
  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
  Mat4 LocalToWorld() const { return World().matrix; }
  Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
  // Changes whenever this object's world transform may have changed (its own local fields or
  // any ancestor's, or its parent): systems that mirror transforms elsewhere (physics, drawing)
  // compare it with the value they last saw instead of recomputing the chain.
  uint64_t TransformStamp() const { return World().stamp; }
  // Changes whenever this object's own local transform or parent changes: for an object with no
  // parent, a cheaper stamp of the same thing.
  uint32_t LocalVersion() const { return localVersion_; }
  // While one of these lives, no code may write a transform (local fields or parents): each
  // object's cached world transform is then checked once in the pass instead of once per
  // descendant asking, so a system that looks at every collider of a long line pays once per
  // object, not once per object per level of nesting. Passes may nest.
  class TransformReadPass {
   public:
    TransformReadPass();
    ~TransformReadPass();
    TransformReadPass(const TransformReadPass&) = delete;
    TransformReadPass& operator=(const TransformReadPass&) = delete;
  };
  Vec3 TransformPoint(Vec3 p) const { return LocalToWorld().MultiplyPoint(p); }
  Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocal().MultiplyPoint(p); }

  // Hierarchy.
  Object* Parent() const { return parent_; }
  void SetParent(Object* parent, bool worldPositionStays = true);
  const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  Object* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // A child by name, or a path of names separated by '/'; inactive children count.
  Object* Find(std::string_view path) const;
  Object* Root();
  bool IsChildOf(const Object* ancestor) const;
  // The path of names from the scene root, joined by '/'.
  std::string Path() const;
  Scene* GetScene() const { return scene_; }

  // Active flags.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  // Components.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    c->hooks_ = HooksOf<T>();
    Attach(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Calls the named method on every component that has it. With requireReceiver, finding none
  // is logged.
  void SendMessage(std::string_view method, bool requireReceiver = true, const std::any& arg = {});
  void BroadcastMessage(std::string_view method, bool requireReceiver = true, const std::any& arg = {});

  // Changes whenever anything that decides which objects and components are live and in what
  // order may have changed: an object shown or hidden, a component enabled, disabled, added or
  // destroyed, a parent or a scene root changed. Caches of "what is active under X" (the UI's
  // canvases and graphics) compare it with the value they were built at.
  static uint64_t HierarchyVersion();
  // Moves on with every change of any object's local scale or parent: while it stands, no
  // object's lossy scale has changed, however much things moved.
  static uint64_t ScaleEpoch() { return scaleEpoch_; }
  // Moves on whenever an object is given a new parent (HierarchyVersion also moves with every
  // object, component and active flag that comes, goes or switches).
  static uint64_t ParentEpoch() { return parentEpoch_; }
  static void NoteHierarchyChange();

  // Every object whose local transform or parent changed since the list was last taken, each
  // once; an object destroyed meanwhile has left it. Systems that mirror transforms elsewhere
  // (the physics world) visit these and their descendants instead of looking at everything
  // they mirror. One system owns taking it, as the engine runs one scene world at a time.
  // TakeMoved hands the list over (into `out`, replacing what it held) and starts a new one.
  static void TakeMoved(std::vector<Object*>& out);
  bool HasMoved() const { return movedSlot_ >= 0; }
  // Whether a component that mirrors its transform (Component::MirrorsTransform) is or was on
  // this object or below it, so a visit of what moved can skip whole subtrees without one. The
  // mirroring system marks the object and its ancestors up to one already marked; marks are
  // never cleared, so one may say yes where a component has gone, never no where one is. A new
  // parent is not marked by SetParent: the mirroring system marks it when it sees the move.
  bool MirrorsBelow() const { return mirrorsBelow_; }
  void MarkMirrorsBelow() {
    mirrorsBelow_ = true;
    for (Object* o = parent_; o && !o->mirrorsBelow_; o = o->parent_) o->mirrorsBelow_ = true;
  }

  // An object whose transform feeds work that is redone only when something changed (the
  // interface's layout) is watched: every change to its local transform or parent then moves
  // WatchedTransformWrites(). Marks are never cleared.
  void WatchTransform() { watched_ = true; }
  static uint64_t WatchedTransformWrites() { return watchedWrites_; }

  bool IsDestroyed() const { return destroyed_; }
  // Set on template objects (resources, copies' sources): never awake, never in the world.
  bool IsTemplate() const { return template_; }

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void NoteMoved() {
    ++localVersion_;
    ++worldEpoch_;
    if (watched_) ++watchedWrites_;
    if (movedSlot_ < 0) NoteMovedSlow();
  }
  // Moves on with every change of any local transform or parent (a new parent notes a move): a
  // cached world transform checked at the current epoch is still right without walking its
  // parent chain, so the many queries of a frame in which little moves (ghosts asking where the
  // train is) cost a compare each.
  static inline uint64_t worldEpoch_ = 1;
  static inline uint64_t scaleEpoch_ = 1;
  static inline uint64_t parentEpoch_ = 1;
  void NoteMovedSlow();
  void LeaveMoved();
  void RefreshActive(bool awakeNow);
  void SetSceneRecursive(Scene* s);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
      for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  // The world transform, kept with the version of the local values and the parent state it was
  // built from: a few compares per ancestor instead of a matrix product per ancestor on every
  // query. (Marking descendants dirty on every write would make a clean query cheaper still, but
  // a moving train would then mark its whole subtree on every frame.)
  struct WorldCache {
    uint32_t localVersion = 0;
    const Object* parent = nullptr;
    uint64_t parentStamp = 0;
    uint64_t stamp = 0;  // 0: never built
    uint64_t pass = 0;   // the read-only pass it was last checked in (see TransformReadPass)
    uint64_t epoch = 0;  // the world epoch it was last checked at
    Mat4 matrix;
    Quat worldRotation;
    Vec3 lossyScale{1, 1, 1};
    // The inverse of `matrix`, made when a child is placed by world position and kept while
    // the matrix stands (inverseStamp == stamp): carts place themselves under a parent that
    // seldom moves on every step.
    Mat4 inverse;
    uint64_t inverseStamp = 0;
  };
  const WorldCache& World() const;
  mutable WorldCache world_;
  Vec3 PositionFromParent() const;
  mutable Vec3 position_;
  mutable uint64_t positionEpoch_ = 0;

  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  int movedSlot_ = -1;  // place in the moved list, or -1
  uint32_t localVersion_ = 0;  // counts changes of the local transform
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool template_ = false;
  bool mirrorsBelow_ = false;
  bool watched_ = false;
  static inline uint64_t watchedWrites_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
  return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine
