/*
 * Throws an object's children apart as moving pieces, and separately runs a burst of small fading
 * spheres. Explode gives each child a velocity and a spin, then Update moves them by hand, without
 * physics bodies, until the object is destroyed. ParticleBurst starts by itself in Awake and
 * switches its motes off when their time is up.
 */
#include "packages/effects/Exploder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace effects {

void Exploder::Explode(Vec3 point) {
  // Only the first call counts; another would list every child twice and move it at double rate.
  if (exploded_) return;
  exploded_ = true;
  startedAt_ = Time::Now();
  Random& rng = Random::Global();
  for (auto& child : gameObject->Children()) {
    Object* o = child.get();
    Vec3 away = o->Position() - point;
    // Pieces below the blast point are pushed sideways rather than down.
    away.y = std::max(away.y, 0.0f);
    // A piece at or straight above the point's underside has no direction left, so it gets a
    // random one; the fixed 0.5 upward keeps that from being zero too.
    if (away.SqrLength() < 1e-6f) away = {rng.Range(-1.0f, 1.0f), 0.5f, rng.Range(-1.0f, 1.0f)};
    Piece p;
    p.object = o;
    p.velocity = away.Normalized() * (force * rng.Range(0.7f, 1.3f)) + Vec3{0, upward, 0};
    p.spinAxis = Vec3{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)}.Normalized();
    // A normal axis has length 1, so this catches only a random vector too short to normalise.
    if (p.spinAxis.SqrLength() < 0.5f) p.spinAxis = Vec3::Up();
    p.spinSpeed = rng.Range(0.3f, 1.0f) * spin;
    p.startScale = o->LocalScale();
    pieces_.push_back(p);
  }
  if (Object* tpl = particleTemplate.Get()) {
    particles_ = Instantiate(tpl, point + particleOffset, Quat{});
    if (particles_) Destroy(particles_.Get(), cleanUpAfter);
  }
  // Delayed, so the pieces, being children, stay alive while Update animates them.
  Destroy(gameObject, cleanUpAfter);
}

void Exploder::Update() {
  if (!exploded_) return;
  float dt = static_cast<float>(Time::Delta());
  // With cleanUpAfter at 3, the scale factor below stays 1 until age 2, is 0.5 at 2.5 and reaches
  // 0 at 3.
  float age = static_cast<float>(Time::Now() - startedAt_);
  // Pieces shrink away over the last third of the effect instead of popping out.
  float k = std::clamp((cleanUpAfter - age) / (cleanUpAfter / 3), 0.0f, 1.0f);
  for (Piece& p : pieces_) {
    Object* o = p.object.Get();
    if (!o) continue;
    p.velocity.y -= gravity * dt;
    o->SetPosition(o->Position() + p.velocity * dt);
    o->SetLocalRotation(Quat::AngleAxis(p.spinSpeed * dt, p.spinAxis) * o->LocalRotation());
    o->SetLocalScale(p.startScale * k);
  }
}

void ParticleBurst::Awake() {
  startedAt_ = Time::Now();
  Random& rng = Random::Global();
  // One low-detail sphere, built on first use and shared by every burst.
  static const auto mesh = MeshGen::Sphere(0.5f, 4, 6);
  for (int i = 0; i < count; ++i) {
    Object* o = CreateObject("mote", gameObject);
    o->SetLocalScale(Vec3{1, 1, 1} * (size * rng.Range(0.6f, 1.4f)));
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = color;
    r->material.emission = color;
    r->material.transparent = true;
    Vec3 dir{rng.Range(-1.0f, 1.0f), rng.Range(-0.3f, 1.0f), rng.Range(-1.0f, 1.0f)};
    if (dir.SqrLength() < 1e-4f) dir = Vec3::Up();
    motes_.push_back({o, dir.Normalized() * rng.Range(speedMin, speedMax)});
  }
}

void ParticleBurst::Update() {
  float dt = static_cast<float>(Time::Delta());
  float age = static_cast<float>(Time::Now() - startedAt_);
  float alpha = std::clamp(1 - age / lifetime, 0.0f, 1.0f);
  for (Mote& m : motes_) {
    Object* o = m.object.Get();
    if (!o) continue;
    // Dividing by 1 + drag * dt slows a mote without ever reversing it, however long the frame:
    // drag 2 over 0.1 s keeps about 83% of the speed.
    m.velocity = m.velocity * (1 / (1 + drag * dt)) + Vec3{0, lift * dt, 0};
    o->SetLocalPosition(o->LocalPosition() + m.velocity * dt);
    if (auto* r = o->GetComponent<MeshRenderer>()) r->material.color.a = color.a * alpha;
    // Faded motes are deactivated rather than destroyed, and that is what Alive counts by.
    if (alpha <= 0 && o->ActiveSelf()) o->SetActive(false);
  }
}

size_t ParticleBurst::Alive() const {
  size_t n = 0;
  for (const Mote& m : motes_)
    if (m.object && m.object->ActiveSelf()) ++n;
  return n;
}

}  // namespace effects
