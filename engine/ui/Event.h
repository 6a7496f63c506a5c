// Widget events (a button's click, a slider's value change): a list of listeners called in the
// order they were added. A listener may be bound to a component; once that component is
// destroyed the listener is skipped, so a page that goes away never hears a widget again.
// Listeners bound as (component, member function) follow the component into copies: when a
// template holding both the widget and its handler is copied, the copy's widget calls the copy's
// handler.
//
// Listeners added while the event is being invoked are first called on the next Invoke; listeners
// removed during an Invoke are not called after their removal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

using ListenerId = uint64_t;
constexpr ListenerId kNoListener = 0;

template <typename... Args>
class Event {
 public:
  Event() = default;
  // A copy (a widget copied from a template) has the same listeners and is not mid-invoke.
  Event(const Event& o) : listeners_(o.listeners_), nextId_(o.nextId_) {}
  Event& operator=(const Event& o) {
    if (this != &o) {
      listeners_ = o.listeners_;
      nextId_ = o.nextId_;
    }
    return *this;
  }

  ListenerId AddListener(std::function<void(Args...)> fn) {
    if (!fn) return kNoListener;
    return Add(nullptr, [f = std::move(fn)](Component*, Args... a) { f(a...); });
  }

  // Skipped once owner is destroyed.
  ListenerId AddListener(const Component* owner, std::function<void(Args...)> fn) {
    if (!fn) return kNoListener;
    return Add(owner, [f = std::move(fn)](Component*, Args... a) { f(a...); });
  }

  // owner->method(args...), through a weak reference to owner.
  template <typename T>
    requires std::is_base_of_v<Component, T>
  ListenerId AddListener(T* owner, void (T::*method)(Args...)) {
    if (!owner || !method) return kNoListener;
    return Add(owner, [method](Component* c, Args... a) { (static_cast<T*>(c)->*method)(a...); });
  }

  // owner->method(), ignoring the event's arguments (a value-changed event that only means
  // "look again").
  template <typename T>
    requires(std::is_base_of_v<Component, T> && sizeof...(Args) > 0)
  ListenerId AddListener(T* owner, void (T::*method)()) {
    if (!owner || !method) return kNoListener;
    return Add(owner, [method](Component* c, Args...) { (static_cast<T*>(c)->*method)(); });
  }

  bool RemoveListener(ListenerId id) {
    for (auto& l : listeners_)
      if (l.id == id && !l.removed) {
        l.removed = true;
        Compact();
        return true;
      }
    return false;
  }

  void RemoveAllListeners() {
    for (auto& l : listeners_) l.removed = true;
    Compact();
  }

  // Listeners that would still be called (bound ones whose owner is gone do not count).
  size_t ListenerCount() const {
    size_t n = 0;
    for (auto& l : listeners_)
      if (!l.removed && (!l.bound || l.owner)) ++n;
    return n;
  }

  void Invoke(Args... args) {
    ++depth_;
    size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      if (listeners_[i].removed) continue;
      Component* owner = nullptr;
      if (listeners_[i].bound) {
        owner = listeners_[i].owner.Get();
        if (!owner) continue;
      }
      // Copy: the listener may add listeners, which can move the vector under us.
      auto call = listeners_[i].call;
      call(owner, args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Listener {
    ListenerId id = kNoListener;
    bool bound = false;
    bool removed = false;
    Ref<Component> owner;
    std::function<void(Component*, Args...)> call;
  };

  ListenerId Add(const Component* owner, std::function<void(Component*, Args...)> call) {
    Listener l;
    l.id = nextId_++;
    l.bound = owner != nullptr;
    l.owner = owner;
    l.call = std::move(call);
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
  }

  void Compact() {
    if (depth_ == 0) std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
  }

  std::vector<Listener> listeners_;
  ListenerId nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
