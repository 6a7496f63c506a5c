// A scene: a name and the root objects it owns, plus a hidden holder for template objects that
// copies are made from. Scenes are registered by name with a builder function and loaded by the
// engine at the start of the next frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  const std::string& Name() const { return name_; }

  Object* CreateObject(std::string name, Object* parent = nullptr);
  // An object outside the world (never awake, never found, never drawn) to copy from.
  Object* CreateTemplate(std::string name);

  const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }
  // An object by path of names from a root ("Canvas/HUD/speedText"), active or not.
  Object* FindByPath(std::string_view path) const;
  // The first active object with this name, in hierarchy order; a path when it holds a '/'.
  Object* Find(std::string_view nameOrPath) const;
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  void ForEachObject(const std::function<void(Object*)>& fn, bool includeInactive) const;

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
      auto v = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

 private:
  friend class Object;
  friend class Engine;
  std::unique_ptr<Object> TakeRoot(Object* o);
  void AddRoot(std::unique_ptr<Object> o);

  std::string name_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::unique_ptr<Object> templates_;
  bool live_ = true;  // false for the holder scenes whose objects never run
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
