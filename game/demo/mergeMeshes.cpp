#include "game/demo/mergeMeshes.h"

#include <cfenv>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace game {

float mergeMeshes::Snap(float v) {
  // In float on purpose: 0.35f * 10 rounds to exactly 3.5f, so a coordinate written halfway
  // between two tenths is a tie (and goes to the even one), as the modeller meant it.
  float tenths = v * 10.0f;
  float r;
  if (std::fegetround() == FE_TONEAREST) {
    r = std::nearbyint(tenths);
  } else {
    float f = std::floor(tenths), d = tenths - f;
    r = d < 0.5f ? f : d > 0.5f ? f + 1 : (std::fmod(f, 2.0f) == 0 ? f : f + 1);
  }
  return r / 10.0f;
}

void mergeMeshes::Start() {
  std::vector<std::pair<std::shared_ptr<Mesh>, Mat4>> parts;
  Material mat;
  bool haveMat = false;
  // The merged mesh sits on this object, so each part goes in with its transform relative to
  // it: that is its world transform when this object stands at the origin, and still right
  // when it does not.
  Mat4 toLocal = gameObject->WorldToLocal();
  for (MeshRenderer* r : gameObject->GetComponentsInChildren<MeshRenderer>(true)) {
    if (r->gameObject == gameObject || !r->mesh) continue;
    parts.push_back({r->mesh, toLocal * r->gameObject->LocalToWorld()});
    if (!haveMat) {
      mat = r->material;
      haveMat = true;
    }
    // The parts live on in the merged mesh; drawing them as well would fight over each pixel.
    r->SetEnabled(false);
  }
  if (parts.empty()) {
    Log("mergeMeshes: [" + gameObject->name + "] has no child meshes to merge");
    return;
  }
  merged = MeshGen::Merge(parts);
  merged->name = gameObject->name + " merged";
  for (Vec3& p : merged->positions) p = {Snap(p.x), Snap(p.y), Snap(p.z)};
  merged->RecalculateNormals();
  merged->RecalculateBounds();
  ++merged->version;
  auto* mr = gameObject->GetComponent<MeshRenderer>();
  if (!mr) mr = gameObject->AddComponent<MeshRenderer>();
  mr->mesh = merged;
  mr->material = mat;
  auto* mc = gameObject->GetComponent<MeshCollider>();
  if (!mc) mc = gameObject->AddComponent<MeshCollider>();
  mc->sharedMesh = merged;
}

}  // namespace game
