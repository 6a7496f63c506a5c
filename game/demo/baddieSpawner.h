// Scatters roadside monsters around its own position: every frame until it has placed its goal,
// it drops a ray onto a random point of its square and, where the ray finds ground, copies a
// random template there. Ghost copies learn their target and their own residue and particles.
#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Object;
}

namespace game {

class baddieSpawner : public engine::Component {
  LR_COMPONENT(baddieSpawner)
 public:
  int goalPopulation = 5;
  float spawnAreaSize = 20;
  engine::Ref<engine::Object> baddieTarget;
  std::vector<engine::Ref<engine::Object>> baddies;           // templates
  std::vector<engine::Ref<engine::Object>> baddieParticles;   // same index: particle templates
  std::vector<engine::Ref<engine::Object>> baddieResidue;     // same index: residue templates

  int population = 0;  // placed so far; never goes down
  std::vector<engine::Ref<engine::Object>> spawned;

  void Update() override;

  // Template names that carry the ghost component and get their fields from here.
  static bool IsGhostName(const std::string& name) {
    return name == "char_zombie" || name == "char_skeleton";
  }

 private:
  void GiveGhostFields(engine::Object* copy, int index);
};

}  // namespace game
