/*
 * Keeps plain pointers to the registered carts and track pieces and advances the carts once per
 * fixed step, each after its leader. The step runs from a cached order, which it rebuilds first if
 * a cart was registered or removed or if a leader has changed since. The pieces serve only the
 * backward search in PreviousOf.
 */
#include "packages/track/TrackSystem.h"

#include <algorithm>

#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"

namespace track {

namespace {
// Coupling chains longer than this are treated as broken (and a loop of leaders ends here).
constexpr int kMaxChain = 64;
}  // namespace

TrackSystem* TrackSystem::Find() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  return engine::Engine::Current().GetSystem<TrackSystem>();
}

void TrackSystem::FixedStep(double dt) {
  // Leaders move first so the carts behind them see where they are this step.
  if (!orderDirty_) {
    // order_ and orderLeaders_ run in parallel. They are read only while the flag is clear,
    // because after Unregister order_ can still hold the removed cart.
    for (size_t i = 0; i < order_.size(); ++i)
      if (order_[i]->leader.Get() != orderLeaders_[i]) {
        orderDirty_ = true;
        break;
      }
  }
  if (orderDirty_) {
    std::vector<std::pair<int, Cart*>> byDepth;
    byDepth.reserve(carts_.size());
    for (Cart* c : carts_) {
      int depth = 0;
      // Depth counts the leaders ahead: with C behind B behind A, A gets 0, B 1 and C 2.
      for (Cart* x = c->leader.Get(); x && depth < kMaxChain; x = x->leader.Get()) ++depth;
      byDepth.emplace_back(depth, c);
    }
    // A stable sort keeps carts of equal depth in registration order.
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    order_.clear();
    orderLeaders_.clear();
    for (auto& [depth, c] : byDepth) {
      order_.push_back(c);
      orderLeaders_.push_back(c->leader.Get());
    }
    orderDirty_ = false;
  }
  for (Cart* c : order_) c->Advance(static_cast<float>(dt), this);
}

TrackPiece* TrackSystem::PreviousOf(const TrackPiece* piece, const TrackPiece* prefer) const {
  if (!piece) return nullptr;
  if (prefer && prefer != piece && prefer->nextTrack.Get() == piece) return const_cast<TrackPiece*>(prefer);
  // Without a matching `prefer`, the piece registered first wins.
  for (TrackPiece* p : pieces_)
    if (p != piece && p->nextTrack.Get() == piece) return p;
  return nullptr;
}

void TrackSystem::Register(Cart* c) {
  if (std::find(carts_.begin(), carts_.end(), c) == carts_.end()) carts_.push_back(c);
  orderDirty_ = true;
}

void TrackSystem::Unregister(Cart* c) {
  std::erase(carts_, c);
  orderDirty_ = true;
}

void TrackSystem::Register(TrackPiece* p) {
  if (std::find(pieces_.begin(), pieces_.end(), p) == pieces_.end()) pieces_.push_back(p);
}

void TrackSystem::Unregister(TrackPiece* p) { std::erase(pieces_, p); }

}  // namespace track
