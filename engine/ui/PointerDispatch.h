// Delivering one pointer call the way a finger does: to the first object, from the hit up
// through its parents, that has an active, enabled component taking that call, and to every such
// component on it. The UI's event system, world taps and the automation script all use this, so
// a tap reaches the same handler whichever way it arrives.
#pragma once
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Whether the object has a live component taking any of the hooks (kHookPointerDown, ...).
bool HandlesPointer(const Object* o, uint32_t hooks);
// The first object from start up through its parents with a live handler; null when none.
Object* FindPointerHandler(Object* start, uint32_t hooks);
// Calls the hook's entry point on every live handler of target. Handlers may destroy or disable
// anything, so each is re-checked before its call.
void SendPointerEvent(Object* target, uint32_t hook, PointerEventData& data);

}  // namespace engine
