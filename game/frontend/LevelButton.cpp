/*
 * Shows a level's lock state and stars, and passes taps on both the lock and the play area to the
 * menu, which decides what a locked level does.
 */
#include "game/frontend/LevelButton.h"

#include <algorithm>
#include <string>

#include "engine/ui/Image.h"
#include "game/frontend/Menu.h"
#include "game/state/GameData.h"

using namespace engine;

namespace game {

void LevelButton::Start() {
  if (playObj)
    if (Text* t = playObj->GetComponent<Text>()) t->text = std::to_string(levelNo);
  if (lockObj)
    if (Image* img = lockObj->GetComponent<Image>()) img->raycastTarget = true;
  Invoke("CheckLocks", 0.25f);
  if (playObj && playObj->Parent()) playObj->Parent()->AddComponent<TapButton>()->owner = this;
  if (lockObj) lockObj->AddComponent<TapButton>()->owner = this;
}

void LevelButton::CheckLocks() {
  if (levelNoText) levelNoText->text = std::to_string(levelNo);
  bool open = GameData::IsLevelUnLock(levelNo);
  if (lockObj) lockObj->SetActive(!open);
  if (playObj) playObj->SetActive(open);
  // The clamp keeps the loop inside the list: with three stars, a stored 5 lights three and -1
  // lights none. Stars are only switched on here, so a repeated call is harmless.
  int k = std::clamp(GameData::GetStarCollected(levelNo), 0, static_cast<int>(stars.size()));
  for (int i = 0; i < k; ++i)
    if (stars[i]) stars[i]->SetActive(true);
}

void LevelButton::OnPlay() {
  if (Menu* m = Menu::instance.Get()) m->OnLevelClick(levelNo);
}

}  // namespace game
