// Shared set-up of the physics tests: an engine with a physics world, helpers that build boxes,
// spheres and bodies, and a component that writes down every contact callback it receives.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Writes "<id> <enter|stay|exit|hit> <other object> @<frame>" for each callback.
class Recorder : public Component {
  LR_COMPONENT(Recorder)
 public:
  std::vector<std::string>* out = nullptr;
  std::string id;
  bool destroyOtherOnEnter = false;
  Collision lastCollision;
  void OnTriggerEnter(Collider* o) override {
    Note("enter", o);
    if (destroyOtherOnEnter) Destroy(o->gameObject);
  }
  void OnTriggerStay(Collider* o) override { Note("stay", o); }
  void OnTriggerExit(Collider* o) override { Note("exit", o); }
  void OnCollisionEnter(const Collision& c) override {
    lastCollision = c;
    Note("hit", c.collider);
  }

 private:
  void Note(const char* kind, Collider* o) {
    if (out)
      out->push_back(id + " " + kind + " " + o->gameObject->name + " @" +
                     std::to_string(Time::FrameCount()));
  }
};

struct PhysicsFixture : ::testing::Test {
  Engine eng;
  PhysicsWorld* world = eng.AddSystem(std::make_unique<PhysicsWorld>());
  std::vector<std::string> log;

  Object* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
    Object* o = eng.CreateObject(name);
    o->SetLocalPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
  }
  Object* Ball(const std::string& name, Vec3 pos, float radius, bool kinematic) {
    Object* o = eng.CreateObject(name);
    o->SetLocalPosition(pos);
    o->AddComponent<SphereCollider>()->radius = radius;
    o->AddComponent<Rigidbody>()->isKinematic = kinematic;
    return o;
  }
  Recorder* Record(Object* o, const std::string& id) {
    auto* r = o->AddComponent<Recorder>();
    r->out = &log;
    r->id = id;
    return r;
  }
  // Frames of exactly one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng.Step(0.02);
  }
  std::vector<std::string> Of(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.rfind(prefix + " ", 0) == 0) out.push_back(l);
    return out;
  }
};

}  // namespace physics_test
