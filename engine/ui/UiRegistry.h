// Which objects carry UI graphics and canvases, looked up by object. Walking a canvas's tree
// each frame must not ask every component for its type (a type test costs far more than a hash
// lookup), so graphics and canvases enter here when they wake and leave when they die.
#pragma once
#include <vector>

namespace engine {

class Object;
class Graphic;
class Canvas;

namespace detail {

struct UiNode {
  std::vector<Graphic*> graphics;  // in the order they woke
  Canvas* canvas = nullptr;
};

// Null when the object has neither.
const UiNode* FindUiNode(const Object* o);
void RegisterGraphic(const Object* o, Graphic* g);
void UnregisterGraphic(const Object* o, Graphic* g);
void RegisterCanvas(const Object* o, Canvas* c);
void UnregisterCanvas(const Object* o, Canvas* c);

// A flag that copies do not inherit: a copied component registers itself when it wakes.
struct RegisteredFlag {
  bool on = false;
  RegisteredFlag() = default;
  RegisteredFlag(const RegisteredFlag&) {}
  RegisteredFlag& operator=(const RegisteredFlag&) { return *this; }
};

}  // namespace detail
}  // namespace engine
