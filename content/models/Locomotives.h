// The game's locomotive models, shared by the level scene and the menu's display stand: a small
// steam locomotive per number in its own livery, and its wheels. +z is ahead; y = 0 is the top
// of the rails.
#pragma once
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace content {

constexpr int kLocomotiveModels = 8;  // numbers 1 to 8

struct LocoStyle {
  engine::Color body, trim, roof;
  float boilerRadius;
  float chimneyHeight;
};

// The livery of locomotive n (1..8); anything else gets locomotive 1's.
const LocoStyle& LocomotiveStyle(int n);
// Locomotive n without wheels in the three pieces a crash throws apart (the frame, the boiler
// end and the cab end), each with the box its collider should have.
struct LocomotivePiece {
  const char* name;
  std::shared_ptr<engine::Mesh> mesh;
  engine::Vec3 center, size;
};
std::vector<LocomotivePiece> LocomotivePieces(int n);
// The body of locomotive n in one mesh, without wheels.
std::shared_ptr<engine::Mesh> LocomotiveMesh(int n);
// One wheel of the given radius with a crank across its face (so it shows turning).
std::shared_ptr<engine::Mesh> LocomotiveWheelMesh(float radius);
// Where the wheels of a locomotive sit (x side, height, z): three big wheels per side and one
// small trailing wheel.
struct WheelPlace {
  engine::Vec3 at;
  bool big;
};
constexpr WheelPlace kWheelPlaces[8] = {
    {{-0.82f, 0.62f, 2.3f}, true},  {{-0.82f, 0.62f, 0.8f}, true}, {{-0.82f, 0.62f, -0.7f}, true},
    {{-0.82f, 0.42f, -3.3f}, false}, {{0.82f, 0.62f, 2.3f}, true}, {{0.82f, 0.62f, 0.8f}, true},
    {{0.82f, 0.62f, -0.7f}, true},  {{0.82f, 0.42f, -3.3f}, false},
};

}  // namespace content
