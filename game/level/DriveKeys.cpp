/*
 * Polls the keyboard each frame and turns presses into throttle changes and GameManager calls.
 * Brake and horn are held states: braking_ and horning_ remember that an enter call was sent, so
 * it is matched by one exit call when the key comes up, the button leaves the screen or this
 * component is disabled. Without a GameManager the frame does nothing.
 */
#include "game/level/DriveKeys.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/level/AttachCarriage.h"
#include "game/level/GameManager.h"

namespace game {

using engine::Input;
using engine::KeyCode;

namespace {
bool Up(const engine::Ref<engine::Object>& o) { return o && o->ActiveInHierarchy(); }
}  // namespace

void DriveKeys::Update() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  engine::Slider* s = throttle.Get();
  if (s && s->IsActiveAndEnabled() && s->IsInteractable()) {
    if (Input::GetKeyDown(KeyCode::Up) || Input::GetKeyDown(KeyCode::W)) s->SetValue(s->Value() + 1);
    if (Input::GetKeyDown(KeyCode::Down) || Input::GetKeyDown(KeyCode::S)) s->SetValue(s->Value() - 1);
  }
  bool brakeUsable = Up(brake);
  if (!braking_ && brakeUsable && Input::GetKeyDown(KeyCode::Space)) {
    braking_ = true;
    gm->StopButtonEnter();
  }
  // Let go of the brake when the key comes up, or when the button goes away while held.
  if (braking_ && (!Input::GetKey(KeyCode::Space) || !brakeUsable)) {
    braking_ = false;
    gm->StopButtonExit();
  }
  bool hornUsable = Up(horn);
  if (!horning_ && hornUsable && Input::GetKeyDown(KeyCode::H)) {
    horning_ = true;
    gm->Horn_OnPointerEnter();
  }
  if (horning_ && (!Input::GetKey(KeyCode::H) || !hornUsable)) {
    horning_ = false;
    gm->Horn_OnPointerExit();
  }
  // Pause and resume; a result, offer or loading page owns the screen and keeps it.
  if (Input::GetKeyDown(KeyCode::P) || Input::GetKeyDown(KeyCode::Escape)) {
    if (Up(pausePage) || !gm->isPageThere) gm->OnPauseBtn();
  }
  if (Input::GetKeyDown(KeyCode::Enter)) PressMainButton();
}

// The first page found up in this order takes the key, so pause wins over whatever lies beneath
// it, and a loading page swallows the key. Update has already checked that the manager exists.
void DriveKeys::PressMainButton() {
  GameManager* gm = GameManager::instance.Get();
  if (Up(pausePage)) gm->OnClosePause();
  else if (Up(gm->loadingObj)) return;
  else if (Up(gm->RatePanel)) gm->OnRateLater();
  else if (Up(gm->rewardPanel)) gm->OnCloseRewardPanel();
  else if (Up(gm->levelCompletePage)) gm->OnPlayLevelCom();
  else if (Up(gm->levelFailedPage)) gm->OnRetryFailed();
  else if (Up(gm->saveObj)) gm->OnSaveByYes();
  else if (Up(carriagePanel)) {
    if (auto* panel = carriagePanel->GetComponent<AttachCarriage>()) panel->OnCloseCarraigePanel();
  }
}

// Update no longer runs once disabled and would miss the key coming up, so a held brake or horn is
// released here.
void DriveKeys::OnDisable() {
  GameManager* gm = GameManager::instance.Get();
  if (braking_ && gm) gm->StopButtonExit();
  if (horning_ && gm) gm->Horn_OnPointerExit();
  braking_ = horning_ = false;
}

}  // namespace game
