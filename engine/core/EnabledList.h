// The enabled components of one type, in the order they were enabled, for systems that visit
// them all each frame (the renderer's meshes, texts and lights) instead of walking the scene.
// A component adds itself in OnEnable and removes itself in OnDisable; entries of components that
// went away with a whole engine (never disabled) read as null and are dropped on the next add.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

template <typename T>
class EnabledList {
 public:
  static void Add(T* c) {
    auto& r = List();
    std::erase_if(r, [](const Ref<T>& e) { return !e; });
    r.emplace_back(c);
  }
  static void Remove(T* c) {
    auto& r = List();
    auto it = std::find_if(r.begin(), r.end(), [c](const Ref<T>& e) { return e == c; });
    if (it != r.end()) r.erase(it);
  }
  static const std::vector<Ref<T>>& All() { return List(); }

 private:
  static std::vector<Ref<T>>& List() {
    static std::vector<Ref<T>> all;
    return all;
  }
};

}  // namespace engine
