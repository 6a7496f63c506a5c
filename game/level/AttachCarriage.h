// The carriage panel shown at the start of every level from level 2 on: browse the carriage
// types, buy carriages with gems and couple the ones owned behind the locomotive. Closing it
// hands the screen back to the driving display and starts the ghosts.
#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

class AttachCarriage : public engine::Component {
  LR_COMPONENT(AttachCarriage)
 public:
  std::vector<engine::Ref<engine::Object>> carriageObj;  // display model per type; 0 unused
  engine::Ref<engine::Text> noOfCarriageText;
  engine::Ref<engine::Object> addSprite;
  engine::Ref<engine::Object> buySprite;
  engine::Ref<engine::Text> priceCarriageText;
  std::vector<int> priceCarraige{0, 1, 2, 3, 4, 5, 6};
  engine::Ref<engine::Image> mainButtonRen;
  int currentCarriage = 1;
  // The ghost spawner riding on the train; closing the panel tells it to start.
  engine::Ref<engine::Object> zombieSpawner;

  void Start() override;

  void CheckCarriage(int carriageNo);
  void ResetAllAddedCarriage();
  void OnAddCarraige();
  void BuyCarriage();
  void OnNext();
  void OnPre();
  void OnCloseCarraigePanel();

  // Price of a type in gems; types past the table cost nothing to show and cannot be bought.
  int PriceOf(int carriageNo) const;

  LR_METHODS(LR_METHOD(OnAddCarraige), LR_METHOD(BuyCarriage), LR_METHOD(OnNext), LR_METHOD(OnPre),
             LR_METHOD(OnCloseCarraigePanel), LR_METHOD(ResetAllAddedCarriage))

 private:
  void ShowOnly(int carriageNo);
};

}  // namespace game
