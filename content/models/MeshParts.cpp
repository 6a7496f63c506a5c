/*
 * Paints and places shared primitives as model parts, and hangs finished meshes on objects.
 */
#include "content/models/MeshParts.h"

#include "engine/core/Object.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"

namespace content {

Part Painted(const std::shared_ptr<engine::Mesh>& m, engine::Color c, engine::Vec3 at, engine::Vec3 euler,
             engine::Vec3 scale) {
  return {engine::MeshGen::WithColor(m, c), engine::Mat4::TRS(at, engine::Quat::Euler(euler), scale)};
}

engine::MeshRenderer* AddRenderer(engine::Object* o, std::shared_ptr<engine::Mesh> mesh, engine::Color color) {
  auto* r = o->AddComponent<engine::MeshRenderer>();
  // The pointer came in by value, so a caller that kept a copy still shares this mesh with the
  // renderer.
  r->mesh = std::move(mesh);
  r->material.color = color;
  return r;
}

}  // namespace content
