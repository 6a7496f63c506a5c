// The ghost spawner. It rides on the train in a level (and stands at the edge of the field in the
// ghost scene) and copies a ghost template every `timeToSpawnEachGhost` seconds while spawning is
// on. Ghosts in a level are placed ahead of the spawner along its forward direction and off to the
// side in world x; in the ghost scene they are scattered over a fixed field.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace game {

class CreateZombieAround : public engine::Component {
  LR_COMPONENT(CreateZombieAround)
 public:
  static engine::Ref<CreateZombieAround> instance;

  engine::RoutineHandle spawnRoutine;
  float timeToSpawnEachGhost = 5;
  std::vector<engine::Ref<engine::Object>> ghostTemplates;
  engine::Vec3 distanceFromMeMin;
  engine::Vec3 distanceFromMeMax;

  void Awake() override;

  void SpawnMany();
  void LetsSpawnNow();
  void StopSpawn();
  engine::Vec3 GetNewPos(engine::Object* obj);

  // One ghost, placed; returns the copy (null without templates).
  engine::Object* CreateGhost();
  // Waits the period, creates a ghost, and goes round again until stopped.
  engine::Routine SpawnGhost();

  LR_METHODS(LR_METHOD(SpawnMany), LR_METHOD(LetsSpawnNow), LR_METHOD(StopSpawn))

 private:
  // Every spawn routine SpawnMany started, so StopSpawn reaches them all even when SpawnMany was
  // called again while one was running (the panel and the tutorial may both start it).
  std::vector<engine::RoutineHandle> started_;
  bool InLevel() const;
};

}  // namespace game
