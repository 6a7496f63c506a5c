// Small helpers every procedural model in the game is built with: a part is a shared primitive
// painted in one colour and placed in the model's space, and parts are merged into one mesh
// (MeshGen::Merge); a renderer shows a finished mesh on an object.
#pragma once
#include <memory>
#include <utility>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class MeshRenderer;
class Object;
}  // namespace engine

namespace content {

using Part = std::pair<std::shared_ptr<engine::Mesh>, engine::Mat4>;

// `m` in colour `c`, at `at`, turned by `euler` (degrees) and scaled by `scale`.
Part Painted(const std::shared_ptr<engine::Mesh>& m, engine::Color c, engine::Vec3 at, engine::Vec3 euler = {},
             engine::Vec3 scale = {1, 1, 1});

// A renderer on `o` drawing `mesh` tinted by `color`.
engine::MeshRenderer* AddRenderer(engine::Object* o, std::shared_ptr<engine::Mesh> mesh,
                                  engine::Color color = engine::Color::White());

}  // namespace content
