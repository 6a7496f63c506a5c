/*
 * Runs the choice, purchase and coupling of carriages around one selected type, currentCarriage.
 * Purchases raise the owned total in GameData, while coupling lowers a separate per-level counter,
 * and CheckCarriage adds the two to decide which button shows. Each handler that changes a count
 * or the selection therefore calls CheckCarriage afterwards. GameManager is looked up on each use
 * and its part is skipped when there is none.
 */
#include "game/level/AttachCarriage.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::Object>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

int AttachCarriage::PriceOf(int carriageNo) const {
  if (carriageNo < 0 || carriageNo >= static_cast<int>(priceCarraige.size())) return 0;
  return priceCarraige[carriageNo];
}

void AttachCarriage::Start() {
  // Hiding the panel does not end Start: the counters are cleared and the driving display is
  // hidden on the first level too.
  if (GameData::Level() <= 1) gameObject->SetActive(false);
  ResetAllAddedCarriage();
  CheckCarriage(1);
  if (GameManager* gm = GameManager::instance.Get()) gm->HideInGameContent();
}

// The added counter runs downwards from 0, so with 3 owned and 2 coupled the sum is 3 + (-2) = 1.
void AttachCarriage::CheckCarriage(int carriageNo) {
  // Counts come from the store; a damaged one shows as the number it is, and only a positive
  // count offers the couple button.
  long long available = static_cast<long long>(GameData::GetTotalCarriage(carriageNo)) +
                        GameData::NoOfCarriageAdded(carriageNo);
  if (noOfCarriageText) noOfCarriageText->text = std::to_string(available);
  SetActive(buySprite, available <= 0);
  SetActive(addSprite, available > 0);
  if (priceCarriageText) priceCarriageText->text = std::to_string(PriceOf(carriageNo));
}

void AttachCarriage::ResetAllAddedCarriage() {
  for (int n = 1; n < static_cast<int>(carriageObj.size()); ++n) GameData::SetNoOfAddedCarriage(n, 0);
}

// Expects a carriage of this type to be available, which is when CheckCarriage shows addSprite.
// The owned total stays as it is, so the reset in Start makes coupled carriages available again.
void AttachCarriage::OnAddCarraige() {
  if (GameManager* gm = GameManager::instance.Get()) gm->AddToTrain(currentCarriage);
  GameData::SetNoOfAddedCarriage(currentCarriage, GameData::NoOfCarriageAdded(currentCarriage) - 1);
  CheckCarriage(currentCarriage);
}

void AttachCarriage::BuyCarriage() {
  int price = PriceOf(currentCarriage);
  // A price of 0 means not for sale, which also covers types outside the price table.
  if (price <= 0 || GameData::GetTotalGems() < price) return;
  GameData::SetGems(GameData::GetTotalGems() - price);
  GameData::SetTotalCarriage(currentCarriage, GameData::GetTotalCarriage(currentCarriage) + 1);
  CheckCarriage(currentCarriage);
  if (GameManager* gm = GameManager::instance.Get()) gm->UpdateCurrency();
}

// Passing -1 hides the models from type 1 up and shows none.
void AttachCarriage::ShowOnly(int carriageNo) {
  for (int n = 1; n < static_cast<int>(carriageObj.size()); ++n) SetActive(carriageObj[n], false);
  if (carriageNo >= 0 && carriageNo < static_cast<int>(carriageObj.size())) SetActive(carriageObj[carriageNo], true);
}

void AttachCarriage::OnNext() {
  // Stops at the last type without wrapping round: with 7 entries, type 6 is the end.
  if (currentCarriage < static_cast<int>(carriageObj.size()) - 1) {
    if (GameManager* gm = GameManager::instance.Get()) gm->OnClick();
    currentCarriage += 1;
    CheckCarriage(currentCarriage);
    ShowOnly(-1);
  }
  ShowOnly(currentCarriage);
}

void AttachCarriage::OnPre() {
  if (currentCarriage > 1) {
    if (GameManager* gm = GameManager::instance.Get()) gm->OnClick();
    currentCarriage -= 1;
    CheckCarriage(currentCarriage);
    ShowOnly(-1);
  }
  ShowOnly(currentCarriage);
}

void AttachCarriage::OnCloseCarraigePanel() {
  GameManager* gm = GameManager::instance.Get();
  if (gm) gm->OnClick();
  gameObject->SetActive(false);
  if (gm) gm->ShowInGameContent();
  // The spawner may not be on the train yet; the message needs no receiver.
  if (zombieSpawner) zombieSpawner->SendMessage("SpawnMany", false);
}

}  // namespace game
