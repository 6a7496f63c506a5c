#include "engine/ui/PointerDispatch.h"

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
  std::vector<Ref<Component>> receivers;
  for (auto& c : target->Components())
    if ((c->Hooks() & hook) && c->IsActiveAndEnabled()) receivers.emplace_back(c.get());
  for (auto& r : receivers) {
    Component* c = r.Get();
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
