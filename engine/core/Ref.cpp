/*
 * Hands each entity a slot in one shared table and recycles slots through a free list, using
 * generations to tell successive occupants apart.
 */
#include "engine/core/Ref.h"

namespace engine {
namespace detail {

std::vector<Slot>& Slots() {
  // Slot 0 is never handed out, so a zero slot means "no target".
  static std::vector<Slot> slots(1);
  return slots;
}

namespace {
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
}  // namespace


CloneContext*& CurrentClone() {
  static CloneContext* ctx = nullptr;
  return ctx;
}

}  // namespace detail

Entity::Entity() {
  auto& slots = detail::Slots();
  auto& free = detail::FreeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.push_back({});
    // Growth may move the table, so the copies Resolve reads must be refreshed.
    detail::gSlotData = slots.data();
    detail::gSlotCount = slots.size();
  }
  slots[slot_].ptr = this;
  gen_ = slots[slot_].gen;
}

Entity::Entity(const Entity&) : Entity() {}

Entity::~Entity() {
  auto& slots = detail::Slots();
  slots[slot_].ptr = nullptr;
  // References holding the old generation stay empty even after the slot is reused.
  ++slots[slot_].gen;
  detail::FreeSlots().push_back(slot_);
}

}  // namespace engine
