#include "engine/ui/PointerDispatch.h"

#include <array>
#include <vector>

namespace engine {

bool HandlesPointer(const Object* o, uint32_t hooks) {
  for (auto& c : o->Components())
    if ((c->Hooks() & hooks) && c->IsActiveAndEnabled()) return true;
  return false;
}

Object* FindPointerHandler(Object* start, uint32_t hooks) {
  for (Object* o = start; o; o = o->Parent())
    if (HandlesPointer(o, hooks)) return o;
  return nullptr;
}

void SendPointerEvent(Object* target, uint32_t hook, PointerEventData& d) {
  if (!target) return;
  // The receivers are taken before any is called (a handler may add or destroy components).
  // An object has a handful of handlers: they fit on the stack, and only an object with more
  // than that spills into the heap.
  constexpr size_t kInline = 8;
  std::array<Ref<Component>, kInline> inlineReceivers;
  std::vector<Ref<Component>> more;
  size_t count = 0;
  for (auto& c : target->Components())
    if ((c->Hooks() & hook) && c->IsActiveAndEnabled()) {
      if (count < kInline) inlineReceivers[count] = c.get();
      else more.emplace_back(c.get());
      ++count;
    }
  for (size_t i = 0; i < count; ++i) {
    Component* c = i < kInline ? inlineReceivers[i].Get() : more[i - kInline].Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    switch (hook) {
      case kHookPointerEnter: c->OnPointerEnter(d); break;
      case kHookPointerExit: c->OnPointerExit(d); break;
      case kHookPointerDown: c->OnPointerDown(d); break;
      case kHookPointerUp: c->OnPointerUp(d); break;
      case kHookPointerClick: c->OnPointerClick(d); break;
      case kHookBeginDrag: c->OnBeginDrag(d); break;
      case kHookDrag: c->OnDrag(d); break;
      case kHookEndDrag: c->OnEndDrag(d); break;
      default: break;
    }
  }
}

}  // namespace engine
