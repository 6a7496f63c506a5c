/*
 * Keeps a list of world-space particles and turns it into one mesh of quads. Emit only adds to the
 * list; Simulate ages and moves the particles, drops the dead, emits new ones and rebuilds the
 * mesh, so a burst is first drawn at the next Simulate with a positive step. Awake has to run
 * first, since without its mesh nothing is built.
 */
#include "game/demo/DemoParticles.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace game {

void DemoParticles::Awake() {
  auto* r = gameObject->GetComponent<MeshRenderer>();
  // Only a renderer made here gets these material settings; one already on the object keeps its
  // own.
  if (!r) {
    r = gameObject->AddComponent<MeshRenderer>();
    r->material.unlit = true;
    r->material.transparent = true;
    r->material.doubleSided = true;
  }
  // Each copy draws its own particles, so it needs a mesh of its own.
  mesh_ = std::make_shared<Mesh>();
  mesh_->name = gameObject->name + " particles";
  r->mesh = mesh_;
  particles.clear();
}

void DemoParticles::Emit(int count, Vec3 extraVelocity) {
  Random& rng = Engine::Current().Rng();
  Quat rot = gameObject->Rotation();
  // Once the list holds maxParticles, the rest of the request is dropped rather than queued.
  for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) {
    Particle p;
    Vec3 local{rng.Range(-emitBox.x, emitBox.x), rng.Range(-emitBox.y, emitBox.y),
               rng.Range(-emitBox.z, emitBox.z)};
    p.position = gameObject->TransformPoint(local);
    p.velocity = rot * startVelocity + extraVelocity +
                 Vec3{rng.Range(-spread, spread), rng.Range(-spread, spread), rng.Range(-spread, spread)};
    // Lives vary between 70 and 100 percent of lifetime, so a burst does not vanish all at once.
    p.life = lifetime * rng.Range(0.7f, 1.0f);
    particles.push_back(p);
  }
}

void DemoParticles::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
  // Emitting after the ageing loop means new particles are drawn first at age 0, where they were
  // born.
  if (emitting && rate > 0) {
    owed_ += rate * dt;
    // Whole particles are emitted and the fraction is kept: at rate 20 and dt 0.02 each step owes
    // 0.4, so the third reaches 1.2, emits one and carries 0.2.
    int n = static_cast<int>(owed_);
    owed_ -= static_cast<float>(n);
    Emit(n);
  }
  Rebuild();
}

void DemoParticles::Rebuild() {
  if (!mesh_) return;
  Mesh& m = *mesh_;
  m.positions.clear();
  m.normals.clear();
  m.colors.clear();
  m.uvs.clear();
  m.indices.clear();
  Camera* cam = Camera::Main();
  Vec3 right = cam ? cam->gameObject->Right() : Vec3::Right();
  Vec3 up = cam ? cam->gameObject->Up() : Vec3::Up();
  Vec3 facing = Cross(right, up);
  // The corners are worked out in world space but the mesh hangs on this object, so they are
  // converted back; otherwise the object's own movement would be applied on top.
  Mat4 toLocal = gameObject->WorldToLocal();
  for (const Particle& p : particles) {
    float t = Clamp01(p.age / p.life);
    float half = Lerp(startSize, endSize, t) * 0.5f;
    Color c{Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
            Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vec3 corners[4] = {p.position - right * half - up * half, p.position + right * half - up * half,
                             p.position + right * half + up * half, p.position - right * half + up * half};
    for (int k = 0; k < 4; ++k) {
      m.positions.push_back(toLocal.MultiplyPoint(corners[k]));
      m.normals.push_back(toLocal.MultiplyVector(-facing).Normalized());
      m.colors.push_back(c);
    }
    m.uvs.insert(m.uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    // Two triangles share the diagonal from corner 0 to corner 2; the second particle's base is 4.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m.RecalculateBounds();
  ++m.version;
}

}  // namespace game
