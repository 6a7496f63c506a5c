// Procedural meshes for the low-poly world: primitives centred on the origin (y up, outward
// normals, counter-clockwise front faces, UVs with (0, 0) at the picture's top-left) and the
// tools to build a model from several of them (merge with transforms, tint, facet).
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshGen {
 public:
  // 24 vertices (4 per face, so faces shade flat), 36 indices; each face maps the whole picture.
  static std::shared_ptr<Mesh> Box(Vec3 size = {1, 1, 1});
  // Smooth side plus flat caps; the axis is y.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 16);
  // UV sphere: `rings` bands from pole to pole, `segments` around.
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 12, int segments = 16);
  // `height` is the whole length including both round ends (at least 2 * radius).
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 16);
  // Base at -height/2, tip at +height/2.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 16);
  // On the xz plane facing +y, `subdivisions` squares along each side.
  static std::shared_ptr<Mesh> Plane(float width = 1, float depth = 1, int subdivisions = 1);

  // One mesh from parts placed by their transforms. Normals follow non-uniform scale, mirrored
  // parts keep their front faces, and colours/UVs missing on some parts are filled (white/0).
  static std::shared_ptr<Mesh> Merge(
      const std::vector<std::pair<std::shared_ptr<Mesh>, Mat4>>& parts);
  // A copy with every vertex coloured; the usual way to paint the parts before a Merge.
  static std::shared_ptr<Mesh> WithColor(const std::shared_ptr<Mesh>& mesh, Color color);
  // A copy with no shared vertices, each triangle lit by its own normal (the faceted look).
  static std::shared_ptr<Mesh> Faceted(const std::shared_ptr<Mesh>& mesh);
};

}  // namespace engine
