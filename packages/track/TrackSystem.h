// The track package's system: on every physics step, before Bullet steps (order 10 < 20), it
// advances every enabled cart, leaders before the carts coupled behind them. It also knows the
// enabled track pieces, so a cart running backwards can find the piece before its own.
#pragma once
#include <vector>

#include "engine/core/Engine.h"

namespace track {

class Cart;
class TrackPiece;

class TrackSystem : public engine::EngineSystem {
 public:
  int Order() const override { return 10; }
  void FixedStep(double dt) override;

  // The system of the current engine, or null when none is installed.
  static TrackSystem* Find();

  // The piece whose next track is `piece`; `prefer` wins when it is one of several.
  TrackPiece* PreviousOf(const TrackPiece* piece, const TrackPiece* prefer = nullptr) const;
  const std::vector<Cart*>& Carts() const { return carts_; }

  void Register(Cart* c);
  void Unregister(Cart* c);
  void Register(TrackPiece* p);
  void Unregister(TrackPiece* p);

 private:
  std::vector<Cart*> carts_;
  std::vector<TrackPiece*> pieces_;
  // Carts leaders-first, rebuilt when the carts or their leaders change.
  std::vector<Cart*> order_;
  std::vector<const Cart*> orderLeaders_;
  bool orderDirty_ = true;
};

}  // namespace track
