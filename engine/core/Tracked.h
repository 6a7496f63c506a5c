// A setting that notices its writes. A write that changes the value moves the counter the
// setting was declared with, so a system that would otherwise compare every setting of every
// object on every frame (the physics world's colliders, the interface's layout) looks again only
// after one changed. Reads convert to the value; use Get() where a member of the value is wanted
// (`box->size.Get().x`). Write whole values: a member cannot be written through it.
#pragma once
#include <concepts>
#include <cstdint>

namespace engine {

template <typename T, uint64_t* Counter>
class Tracked;
// The plain value of an operand, so that two tracked values meet as two plain ones.
template <typename U>
const U& TrackedPlain(const U& u) {
  return u;
}
template <typename V, uint64_t* C>
const V& TrackedPlain(const Tracked<V, C>& t) {
  return t.Get();
}

template <typename T, uint64_t* Counter>
class Tracked {
 public:
  Tracked(T v = T{}) : value_(v) {}  // NOLINT: reads and writes as the plain value
  // A copy belongs to a new owner, which its system reads whole when it first meets it.
  Tracked(const Tracked&) = default;
  Tracked& operator=(const Tracked& o) { return *this = o.value_; }
  Tracked& operator=(const T& v) {
    if (!(v == value_)) {
      value_ = v;
      ++*Counter;
    }
    return *this;
  }
  operator const T&() const { return value_; }  // NOLINT
  const T& Get() const { return value_; }

  // Arithmetic and comparison read the value, as the plain value's own operators would.
  template <typename A, typename U>
    requires std::same_as<A, Tracked>
  friend auto operator+(const A& a, const U& b) -> decltype(a.Get() + TrackedPlain(b)) {
    return a.Get() + TrackedPlain(b);
  }
  template <typename A, typename U>
    requires std::same_as<A, Tracked>
  friend auto operator-(const A& a, const U& b) -> decltype(a.Get() - TrackedPlain(b)) {
    return a.Get() - TrackedPlain(b);
  }
  template <typename A, typename U>
    requires std::same_as<A, Tracked>
  friend auto operator*(const A& a, const U& b) -> decltype(a.Get() * TrackedPlain(b)) {
    return a.Get() * TrackedPlain(b);
  }
  template <typename A, typename U>
    requires std::same_as<A, Tracked>
  friend auto operator/(const A& a, const U& b) -> decltype(a.Get() / TrackedPlain(b)) {
    return a.Get() / TrackedPlain(b);
  }
  friend bool operator==(const Tracked& a, const Tracked& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Tracked& a, const T& b) { return a.Get() == b; }

 private:
  T value_;
};

}  // namespace engine
