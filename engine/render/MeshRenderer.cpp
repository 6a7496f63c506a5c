/*
 * Keeps the shared list of enabled mesh renderers in step with the enable and disable hooks, and
 * works out the world-space box of a renderer's mesh.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/EnabledList.h"
#include "engine/core/Object.h"

namespace engine {

void MeshRenderer::OnEnable() { EnabledList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { EnabledList<MeshRenderer>::Remove(this); }
const std::vector<Ref<MeshRenderer>>& MeshRenderer::All() { return EnabledList<MeshRenderer>::All(); }

bool MeshRenderer::WorldBounds(Vec3& outMin, Vec3& outMax) const {
  if (!mesh || !gameObject) return false;
  Mat4 m = gameObject->LocalToWorld();
  Vec3 lo = mesh->boundsMin, hi = mesh->boundsMax;
  // Starting inverted lets the first corner set both ends. Under rotation a different corner may
  // become the extreme, so all eight are transformed: i = 5 gives (hi.x, lo.y, hi.z).
  outMin = {FLT_MAX, FLT_MAX, FLT_MAX};
  outMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (int i = 0; i < 8; ++i) {
    Vec3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vec3 w = m.MultiplyPoint(p);
    outMin = {std::min(outMin.x, w.x), std::min(outMin.y, w.y), std::min(outMin.z, w.z)};
    outMax = {std::max(outMax.x, w.x), std::max(outMax.y, w.y), std::max(outMax.z, w.z)};
  }
  return true;
}

}  // namespace engine
