/*
 * Looks for marker components on each volume the train touches and acts on those it finds.
 * Entering posts messages and limits and sets off crashes; staying joins junctions, checks for a
 * finished stop and fires trigger points. Stay contacts repeat, so isconnected and isStayMOre
 * latch after the first success. startTime links the handlers: entering or leaving a destination
 * sets it, and the stay check measures from it.
 */
#include "game/level/TurnerHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/ui/Slider.h"
#include "game/level/ConnecterHandler.h"
#include "game/level/CrashPoint.h"
#include "game/level/DestinationHandler.h"
#include "game/level/GameManager.h"
#include "game/level/MessageSender.h"
#include "game/level/SpeedControl.h"
#include "game/level/SpeedLimitZoneArea.h"
#include "game/level/TriggerController.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"

namespace game {

namespace {

void EnableMeshCollider(track::TrackPiece* piece, bool on) {
  if (!piece) return;
  if (auto* mc = piece->gameObject->GetComponentInChildren<engine::MeshCollider>(true)) mc->SetEnabled(on);
}

}  // namespace

void TurnerHandler::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->gameObject) return;
  engine::Object* o = other->gameObject;
  // One volume may carry several markers; each acts, in this order, as the train enters.
  if (o->GetComponent<DestinationHandler>()) startTime = engine::Time::Now();
  // The destination clock above is set even without a level controller; everything below needs
  // one.
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  if (auto* msg = o->GetComponent<MessageSender>()) gm->ShowMessage(msg->message, msg->typeOfMsg, msg->taskValue);
  if (auto* sign = o->GetComponent<SpeedLimitZoneArea>()) gm->ChangeSpeedLimit(sign->speedLimit);
  if (auto* crash = o->GetComponent<CrashPoint>()) {
    if (crash->CanIgnoreTurner(this)) {
      engine::Log("Not possible ");
      return;
    }
    // Everything on rails stops where it is, computer trains included, and the locomotive
    // comes apart.
    for (auto& c : gm->allCart)
      if (track::Cart* cart = c.Get()) cart->SetEnabled(false);
    gm->EnableDummyCollider();
    engine::Log("At this point " + o->name);
    crash->DoCrash();
  }
}

void TurnerHandler::OnTriggerStay(engine::Collider* other) {
  if (!other || !other->gameObject) return;
  engine::Object* o = other->gameObject;
  // Until a junction is joined, a connecter volume claims the contact and its other markers are
  // not looked at. After the join, the same volume falls through to the checks below.
  if (auto* h = o->GetComponent<ConnecterHandler>(); h && !isconnected) {
    engine::Slider* lever = turnnerSlider.Get();
    float v = lever ? lever->Value() : 0;
    // Only a full throw counts: at 0.9 neither side matches, and at 1 only a connecter with
    // direction 1 joins.
    if (((v >= 1 && h->direction == 1) || (v <= -1 && h->direction == -1)) && h->HasPieces()) {
      isconnected = true;
      h->currentTrack->nextTrack = h->NextconnectingTrack;
      EnableMeshCollider(h->currentTrack.Get(), true);
      EnableMeshCollider(h->alreadyConnectedTrack.Get(), false);
      if (h->crashObj) h->crashObj->SetActive(false);
      // SpeedControl walks nextTrack from the first piece when it applies the throttle, so the
      // nudge gives the newly linked pieces their target speed.
      if (SpeedControl* sc = SpeedControl::instance.Get()) sc->UpdateTrackSpeed();
    }
    return;
  }
  // The wait runs from entering, not from stopping: entry at 100 with the throttle at 0 by 102
  // passes at 103.
  if (!isStayMOre && o->GetComponent<DestinationHandler>()) {
    engine::Slider* throttle = speedSlider.Get();
    // Standing still means exactly 0: a throttle left at 0.1 still creeps.
    if (throttle && throttle->Value() == 0 && engine::Time::Now() - startTime >= 3) {
      // Latched before the call, so later stay contacts do not ask for completion again.
      isStayMOre = true;
      if (GameManager* gm = GameManager::instance.Get()) gm->OnLevelCompleteCheck();
    }
    return;
  }
  if (auto* tc = o->GetComponent<TriggerController>()) tc->DoSomeStuff(other);
}

void TurnerHandler::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->gameObject) return;
  if (other->gameObject->GetComponent<DestinationHandler>()) startTime = engine::Time::Now();
}

}  // namespace game
