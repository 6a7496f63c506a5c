// Weak references. Every object and component is an Entity with a slot in one handle table; a
// Ref<T> stores the slot and its generation and reads as empty once the target is destroyed,
// which is what "if it still exists" tests, static instances that outlive a scene, and lists of
// scene objects rely on. Copying a Ref while a template copy is being made records it, so the
// copy machinery can point references inside the copied subtree at the copies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Entity;

namespace detail {
struct Slot {
  Entity* ptr = nullptr;
  uint32_t gen = 1;
};
std::vector<Slot>& Slots();
// The table as of its last growth, read by Resolve without a call: every reference followed
// in a frame goes through here. Zero-initialised, so it is valid before any static constructor.
inline const Slot* gSlotData = nullptr;
inline size_t gSlotCount = 0;
inline Entity* Resolve(uint32_t slot, uint32_t gen) {
  if (slot >= gSlotCount) return nullptr;
  const Slot& s = gSlotData[slot];
  return s.gen == gen ? s.ptr : nullptr;
}

class RefBase;
// Active while Instantiate copies a subtree; Ref copy constructors register themselves here.
struct CloneContext {
  std::vector<RefBase*> refs;
  std::unordered_map<const Entity*, Entity*> map;
};
CloneContext*& CurrentClone();
}  // namespace detail

class Entity {
 public:
  Entity();
  Entity(const Entity&);
  Entity& operator=(const Entity&) { return *this; }
  virtual ~Entity();
  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return gen_; }

 private:
  uint32_t slot_;
  uint32_t gen_;
};

namespace detail {
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Entity* e) { Set(e); }
  RefBase(const RefBase& o) : slot_(o.slot_), gen_(o.gen_) {
    if (CloneContext* c = CurrentClone(); c && slot_) c->refs.push_back(this);
  }
  RefBase& operator=(const RefBase& o) {
    slot_ = o.slot_;
    gen_ = o.gen_;
    return *this;
  }
  Entity* GetEntity() const { return slot_ ? Resolve(slot_, gen_) : nullptr; }
  void Set(const Entity* e) {
    if (e) {
      slot_ = e->Slot();
      gen_ = e->Generation();
    } else {
      slot_ = 0;
      gen_ = 0;
    }
  }
  // Called by the copy machinery: repoint at the copy if the target was copied too.
  virtual void Remap(const std::unordered_map<const Entity*, Entity*>& map) {
    Entity* e = GetEntity();
    if (!e) return;
    auto it = map.find(e);
    if (it != map.end()) Set(it->second);
  }
  virtual ~RefBase() {
    if (CloneContext* c = CurrentClone()) std::erase(c->refs, this);
  }

 protected:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};
}  // namespace detail

template <typename T>
class Ref : public detail::RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* p) : RefBase(static_cast<const Entity*>(p)) {}
  template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : RefBase(static_cast<const Entity*>(o.Get())) {}
  Ref(const Ref&) = default;
  Ref& operator=(const Ref&) = default;
  Ref& operator=(const T* p) {
    Set(p);
    return *this;
  }
  T* Get() const { return static_cast<T*>(GetEntity()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
};

}  // namespace engine
