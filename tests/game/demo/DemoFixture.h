// Test stage for the driving demo: an engine with input, physics and pointer routing, a flat
// snow plane, and a car built the way the demo scene builds it (a body and four cylinder
// wheels of 0.8 m). Frames step at the fixed 0.02 s; keys go through the engine's input feed.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "game/demo/vehicleController.h"
#include "game/demo/vehicleWheel.h"

namespace demotest {

using namespace engine;
using game::vehicleController;
using game::vehicleWheel;
using game::WheelCorner;

struct DemoFixture : ::testing::Test {
  std::unique_ptr<Engine> eng;
  Object* ground = nullptr;
  Object* camObj = nullptr;

  void SetUp() override {
    Input::Reset();
    eng = std::make_unique<Engine>();
    eng->AddSystem(std::make_unique<InputSystem>());
    eng->AddSystem(std::make_unique<PhysicsWorld>());
  }
  void TearDown() override {
    eng.reset();
    Input::Reset();
  }

  Object* Ground(float y = 0) {
    ground = eng->CreateObject("ground");
    ground->SetLocalPosition({0, y - 0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {600, 1, 600};
    return ground;
  }

  Camera* MainCamera(Vec3 at, Vec3 lookAt) {
    camObj = eng->CreateObject("Main Camera");
    camObj->SetLocalPosition(at);
    camObj->LookAt(lookAt);
    return camObj->AddComponent<Camera>();
  }

  // Wheels at (+-0.85, 0.4, +-1.25) around `at`: track 1.7 m, wheelbase 2.5 m, radius 0.4 m.
  vehicleController* Car(Vec3 at = {0, 0, 0}, Quat rot = {}) {
    eng->BeginBatch();
    Object* root = eng->CreateObject("Vehicle");
    root->SetLocalPosition(at);
    root->SetLocalRotation(rot);
    auto* vc = root->AddComponent<vehicleController>();
    Object* body = eng->CreateObject("vehicleBody", root);
    body->AddComponent<MeshRenderer>()->mesh = MeshGen::Box({1.7f, 0.6f, 3.6f});
    auto wheel = [&](const char* name, Vec3 p) {
      Object* w = eng->CreateObject(name, root);
      w->SetLocalPosition(p);
      w->SetLocalEulerAngles({0, 0, 90});
      w->AddComponent<MeshRenderer>()->mesh = MeshGen::Cylinder(0.4f, 0.3f, 12);
      return w;
    };
    vc->wheelLeftFront = wheel("wheelLeftFront", {-0.85f, 0.4f, 1.25f});
    vc->wheelRightFront = wheel("wheelRightFront", {0.85f, 0.4f, 1.25f});
    vc->wheelLeftBack = wheel("wheelLeftBack", {-0.85f, 0.4f, -1.25f});
    vc->wheelRightBack = wheel("wheelRightBack", {0.85f, 0.4f, -1.25f});
    vc->vehicleBody = body;
    eng->EndBatch();
    return vc;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng->Step(0.02);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }
  void Hold(KeyCode k, bool down) { Input::FeedKey(k, down); }
};

}  // namespace demotest
