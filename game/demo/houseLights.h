// The windows of a village house: lit while the car is near, dark once it is far away (with a
// gap between the two distances so they do not flicker at the edge), optionally leaving one
// window lit as if someone were still up.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
class Object;
}  // namespace engine

namespace game {

class houseLights : public engine::Component {
  LR_COMPONENT(houseLights)
 public:
  engine::Ref<engine::Object> target;
  std::vector<engine::Ref<engine::MeshRenderer>> lights;
  engine::Material onMat;
  engine::Material offMat;
  float onDistLessThan = 150;
  float offDistGreaterThan = 200;
  bool randomLeftOn = false;

  bool lightsOn = true;
  int leftOn = -1;  // the window left lit, or -1

  void Start() override;
  void Update() override;

 private:
  void SetAll(bool on);
};

}  // namespace game
