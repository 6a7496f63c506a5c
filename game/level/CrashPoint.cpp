#include "game/level/CrashPoint.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/level/GameManager.h"
#include "game/level/TurnerHandler.h"
#include "packages/track/Cart.h"

namespace game {

void CrashPoint::DoCrash() {
  if (isMessaged) return;
  isMessaged = true;
  engine::Log("Sending message to help");
  if (GameManager* gm = GameManager::instance.Get()) gm->LevelFailedByCrash();
  // The crossing's traffic freezes where it is; a crossing without any gives no receiver.
  if (engine::Component* g = gate.Get()) g->gameObject->SendMessage("StopIt", false);
  if (engine::Component* g = gateTrain.Get()) g->gameObject->SendMessage("StopIt", false);
}

bool CrashPoint::CanIgnoreTurner(TurnerHandler* tn) {
  for (auto& t : listOfTurnerHandlerToIgnore) {
    if (t.Get() == tn) {
      engine::Log("Ignore is poosible");
      return true;
    }
  }
  return false;
}

void CrashPoint::OnCollisionEnter(const engine::Collision& collision) {
  engine::Object* o = collision.gameObject;
  engine::Log(std::string("At this point ") + (o ? o->name : std::string()));
  DoCrash();
}

void CrashPoint::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->gameObject) return;
  // Only the player's train: a computer-driven train runs through the volume.
  auto* cart = other->gameObject->GetComponent<track::Cart>();
  if (!cart || cart->isAI) return;
  engine::Log("At this pointt " + other->gameObject->name);
  DoCrash();
}

}  // namespace game
