// The ghosts as the player sees and hears them, and the coin flights they pay with: the ghost
// templates (model, animator, trigger, body), the explosion and its motes, the residue left on
// the ground, the coin picture and its flight, and the one call that puts all of it into the
// level scene.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {
class Canvas;
class Image;
}  // namespace engine

namespace game {
class CreateZombieAround;
class SpawnerManager;
}  // namespace game

namespace content {

// "ghostRise", "ghostHit", "ghostBurst"; cached, null (logged) for other names.
std::shared_ptr<const engine::AudioClip> GhostSound(const std::string& name);

struct GhostKit {
  // Only all but the last are ever copied by the spawner, so the last is a spare of the first.
  std::vector<engine::Object*> ghosts;
  engine::Object* exploder = nullptr;
  engine::Object* particles = nullptr;
  engine::Object* puddle = nullptr;
};

// The templates of one scene. Each ghost is an object named "zombie": a body without gravity, a
// trigger sphere, the ghost component, and a visual child "model" with the animator.
GhostKit BuildGhostKit(engine::Scene& s);

// A ghost object in the scene (not a template), hidden until its target comes close.
engine::Object* PlaceGhost(engine::Scene& s, const GhostKit& kit, engine::Vec3 at, engine::Object* parent = nullptr);

// Scene values of the level's spawner (see the note in Ghosts.cpp on how they were chosen).
struct SpawnTuning {
  float period = 6.0f;
  engine::Vec3 min{-7, 0, 70};
  engine::Vec3 max{7, 0, 110};
  float smellDistance = 45;
  float exciteDistance = 12;
  float reduceHealthBy = 5;  // of 100
};

// The spawner on an object named "zombieSpawner" under `parent`.
game::CreateZombieAround* AddSpawner(engine::Scene& s, engine::Object* parent, const GhostKit& kit,
                                     const SpawnTuning& tuning);

// The coin icon beside the dollar counter, the coin picture that is copied for every flight
// (same parent as the icon), the reward sound, and the manager.
game::SpawnerManager* AddCoinFlights(engine::Scene& s, engine::Canvas* canvas, engine::Object* iconParent,
                                     engine::Vec2 iconPosition);

// The health bar's heart and label, and the flash and sound of a hit.
void DecorateHealthBar(engine::Scene& s, engine::Image* healthFill);

// Everything above in the level scene: the spawner rides on the train, the coins fly to the
// dollar counter, every level's line is built up piece by piece, the ground takes the ghosts'
// probes, and the train's colliders carry the names the ghosts react to.
void AddGhostsToInGame(engine::Scene& s);

}  // namespace content
