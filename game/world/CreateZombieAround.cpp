/*
 * Copies ghost templates into the scene, either on a repeating timer or one at a time on request.
 * SpawnGhost calls CreateGhost after each wait, and CreateGhost asks GetNewPos for a spot, whose
 * rule depends on whether the game mode is zero. Handles of started routines are kept in a list so
 * that StopSpawn can end them together.
 */
#include "game/world/CreateZombieAround.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/state/GameData.h"
#include "game/world/zombie.h"

using namespace engine;

namespace game {

Ref<CreateZombieAround> CreateZombieAround::instance;

void CreateZombieAround::Awake() {
  instance = this;
  // The ghost scene played again after the tutorial uses a field further off than the first run.
  if (GameData::GetMode() == 0 && GameData::Level() >= 1) gameObject->SetPosition({0, 0, 11});
}

bool CreateZombieAround::InLevel() const { return GameData::GetMode() != 0; }

void CreateZombieAround::SpawnMany() {
  spawnRoutine = StartCoroutine(SpawnGhost());
  started_.push_back(spawnRoutine);
}

void CreateZombieAround::LetsSpawnNow() { CreateGhost(); }

void CreateZombieAround::StopSpawn() {
  for (RoutineHandle& h : started_) StopCoroutine(h);
  started_.clear();
  StopCoroutine(spawnRoutine);
  // Ghosts already out are switched off here, not destroyed.
  for (zombie* z : FindObjectsOfType<zombie>()) z->gameObject->SetActive(false);
}

Routine CreateZombieAround::SpawnGhost() {
  for (;;) {
    co_await WaitForSeconds(timeToSpawnEachGhost);
    CreateGhost();
  }
}

Object* CreateZombieAround::CreateGhost() {
  if (ghostTemplates.empty()) {
    Log("GHOSTS: [" + gameObject->name + "] no ghost templates to copy");
    return nullptr;
  }
  // The last template is never drawn unless it is the only one.
  int count = static_cast<int>(ghostTemplates.size());
  // With three templates the call is RangeI(0, 2), which gives 0 or 1.
  int index = Random::RangeI(0, count - 1);
  Object* source = ghostTemplates[static_cast<size_t>(index)].Get();
  if (!source) return nullptr;
  Object* ghost = Instantiate(source);
  if (!ghost) return nullptr;
  zombie* z = ghost->GetComponent<zombie>();
  if (InLevel()) {
    if (z) z->spawnerPos = {};
    ghost->SetPosition(GetNewPos(ghost));
  } else {
    ghost->SetLocalScale({1, 1, 1});
    ghost->SetPosition(GetNewPos(ghost));
  }
  return ghost;
}

Vec3 CreateZombieAround::GetNewPos(Object* obj) {
  const Vec3& mn = distanceFromMeMin;
  const Vec3& mx = distanceFromMeMax;
  if (InLevel()) {
    // In a level the z limits are distances along the spawner's forward axis, not world z.
    Vec3 base = gameObject->Position() + gameObject->Forward() * Random::RangeF(mn.z, mx.z);
    if (obj) obj->SetPosition(base);
    // With base.x at 4 and side limits of -3 and 3, x falls between 1 and 7.
    return {Random::RangeF(base.x + mn.x, base.x + mx.x), base.y, base.z};
  }
  // Here the limits are world x and z themselves; only the height comes from the spawner.
  return {Random::RangeF(mn.x, mx.x), gameObject->Position().y, Random::RangeF(mn.z, mx.z)};
}

}  // namespace game
