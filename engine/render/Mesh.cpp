/*
 * Derives bounds and smooth normals from a mesh's arrays, and drops those arrays once they are no
 * longer needed on the CPU.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::RecalculateBounds() {
  if (Released()) return;  // the bounds of what was uploaded still hold
  if (positions.empty()) {
    boundsMin = boundsMax = Vec3{};
    return;
  }
  boundsMin = boundsMax = positions[0];
  for (const Vec3& p : positions) {
    boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y),
                 std::min(boundsMin.z, p.z)};
    boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y),
                 std::max(boundsMax.z, p.z)};
  }
}

void Mesh::ReleaseArrays() {
  // Version and counts are recorded before the swaps empty the arrays. Swapping with a temporary
  // gives the memory back, where clear() would keep the capacity.
  released_ = {version, positions.size(), indices.size() / 3};
  std::vector<Vec3>().swap(positions);
  std::vector<Vec3>().swap(normals);
  std::vector<Vec2>().swap(uvs);
  std::vector<Color>().swap(colors);
  std::vector<uint32_t>().swap(indices);
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3{});
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // One bad index skips the whole triangle; one or two leftover indices at the end never enter
    // the loop.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product's length is twice the triangle's area: big faces weigh more.
    Vec3 n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = n.Normalized();
}

}  // namespace engine
