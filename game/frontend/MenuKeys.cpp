/*
 * Turns key presses into the calls the on-screen buttons make, steered by each controller's
 * currentPage. The two controllers are handled independently, and one that is not set is skipped.
 */
#include "game/frontend/MenuKeys.h"

#include "engine/input/Input.h"

using namespace engine;

namespace game {

void MenuKeys::Update() {
  bool left = Input::GetKeyDown(KeyCode::Left), right = Input::GetKeyDown(KeyCode::Right);
  bool enter = Input::GetKeyDown(KeyCode::Enter);
  if (Menu* m = menu.Get()) {
    if (m->currentPage == "TrainSelection") {
      if (left) m->OnPreTrain();
      if (right) m->OnNextTrain();
      // Enter plays only a locomotive the player owns, as the play button shows.
      if (enter && m->train_UnlockBtn && m->train_UnlockBtn->ActiveSelf()) m->OnTrainSelect();
    } else if (m->currentPage == "Menu" && enter) {
      m->OnPlay();
    }
  }
  if (PagesController* p = pages.Get()) {
    if (p->currentPage == "Train") {
      if (left) p->OnPreviousTrain();
      if (right) p->OnNextTrain();
      // Enter starts the game only while the play button's object is switched on; with no button
      // set it does nothing here.
      if (enter && p->playTrainButton.transform && p->playTrainButton.transform->ActiveSelf()) p->OnPlayGame();
    } else if (p->currentPage == "Menu" && enter) {
      p->OnPlayBtn();
    }
  }
}

}  // namespace game
