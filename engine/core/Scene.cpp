/*
 * Owns a scene's object tree and searches it. Objects hang either from roots_ or from a hidden
 * holder kept outside roots_, so no search here meets a template. TakeRoot and AddRoot pass
 * ownership of a root out and in, while tag and plain name searches share the walk in
 * ForEachObject and so its order.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {
  templates_ = std::make_unique<Object>("__templates");
  templates_->activeSelf_ = false;
  templates_->template_ = true;
  templates_->scene_ = this;
}

Scene::~Scene() = default;

Object* Scene::CreateObject(std::string name, Object* parent) {
  auto o = std::make_unique<Object>(std::move(name));
  Object* raw = o.get();
  raw->scene_ = this;
  Object::NoteHierarchyChange();
  if (parent) {
    raw->parent_ = parent;
    // The parent's scene wins over this one, so a child agrees with the tree it hangs in.
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(o));
  } else {
    roots_.push_back(std::move(o));
  }
  raw->RefreshActive(true);
  return raw;
}

Object* Scene::CreateTemplate(std::string name) {
  auto o = std::make_unique<Object>(std::move(name));
  Object* raw = o.get();
  raw->scene_ = this;
  raw->parent_ = templates_.get();
  raw->template_ = true;
  templates_->children_.push_back(std::move(o));
  return raw;
}

std::unique_ptr<Object> Scene::TakeRoot(Object* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == o; });
  if (it == roots_.end()) return nullptr;
  // Moved out before the erase, which would otherwise destroy the object with its slot.
  auto p = std::move(*it);
  roots_.erase(it);
  Object::NoteHierarchyChange();
  return p;
}

void Scene::AddRoot(std::unique_ptr<Object> o) {
  Object::NoteHierarchyChange();
  o->parent_ = nullptr;
  o->SetSceneRecursive(this);
  roots_.push_back(std::move(o));
}

Object* Scene::FindByPath(std::string_view path) const {
  // "Canvas/HUD/speedText" splits into the root "Canvas" and "HUD/speedText", which that root
  // looks up; without a slash the whole path is the root's name.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->destroyed_ || r->name != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // A miss goes on to the next root, as several may share a name.
    if (Object* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

void Scene::ForEachObject(const std::function<void(Object*)>& fn, bool includeInactive) const {
  std::vector<Object*> stack;
  // Pushed in reverse so the first pops first: roots A (with child B) and C are visited A, B, C.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    // The stack holds raw pointers, so fn must not free an object still waiting on it. Children
    // that fn adds to o are visited too.
    fn(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
}

Object* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    Object* o = FindByPath(nameOrPath);
    return o && o->ActiveInHierarchy() ? o : nullptr;
  }
  Object* found = nullptr;
  ForEachObject(
      [&](Object* o) {
        // The walk cannot stop early, so the check on found keeps the first match.
        if (!found && o->name == nameOrPath) found = o;
      },
      false);
  return found;
}

Object* Scene::FindWithTag(std::string_view tag) const {
  Object* found = nullptr;
  ForEachObject(
      [&](Object* o) {
        if (!found && o->tag == tag) found = o;
      },
      false);
  return found;
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  ForEachObject(
      [&](Object* o) {
        if (o->tag == tag) out.push_back(o);
      },
      false);
  return out;
}

}  // namespace engine
