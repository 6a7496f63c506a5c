/*
 * Maps objects to the graphics and canvas registered on them, in one hash map shared by all the
 * functions here. Registering creates an entry on demand, and unregistering erases it once it
 * holds neither.
 */
#include "engine/ui/UiRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Object.h"

namespace engine::detail {

namespace {

std::unordered_map<const Object*, UiNode>& Nodes() {
  static std::unordered_map<const Object*, UiNode> nodes;
  return nodes;
}

void DropIfEmpty(std::unordered_map<const Object*, UiNode>::iterator it) {
  if (it->second.graphics.empty() && !it->second.canvas) Nodes().erase(it);
}

}  // namespace

// The pointer survives insertions of other objects, but not the erasure of this entry.
const UiNode* FindUiNode(const Object* o) {
  auto& nodes = Nodes();
  auto it = nodes.find(o);
  return it != nodes.end() ? &it->second : nullptr;
}

void RegisterGraphic(const Object* o, Graphic* g) {
  Object::NoteHierarchyChange();
  auto& v = Nodes()[o].graphics;
  // Registering twice keeps the first place in the order.
  if (std::find(v.begin(), v.end(), g) == v.end()) v.push_back(g);
}

void UnregisterGraphic(const Object* o, Graphic* g) {
  Object::NoteHierarchyChange();
  auto it = Nodes().find(o);
  if (it == Nodes().end()) return;
  std::erase(it->second.graphics, g);
  DropIfEmpty(it);
}

void RegisterCanvas(const Object* o, Canvas* c) {
  Object::NoteHierarchyChange();
  Nodes()[o].canvas = c;
}

void UnregisterCanvas(const Object* o, Canvas* c) {
  Object::NoteHierarchyChange();
  auto it = Nodes().find(o);
  // A canvas that was replaced in the slot must not clear its successor.
  if (it == Nodes().end() || it->second.canvas != c) return;
  it->second.canvas = nullptr;
  DropIfEmpty(it);
}

}  // namespace engine::detail
