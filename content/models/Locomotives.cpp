/*
 * Builds the locomotive models in code from painted boxes, cylinders and a sphere, with a style
 * table giving each model its colours, boiler radius and chimney height. LocomotivePieces makes
 * the frame, boiler and cab as separate meshes, and LocomotiveMesh merges those same pieces, so a
 * change to a part shows in both. Wheels are in neither; they come from LocomotiveWheelMesh.
 */
#include "content/models/Locomotives.h"

#include <array>
#include <utility>
#include <vector>

#include "content/models/MeshParts.h"
#include "engine/render/MeshGen.h"

using namespace engine;

namespace content {
namespace {

// Row n is model n, with an unused row 0 in front. Raising kLocomotiveModels without adding a row
// still compiles and leaves the new model with a default style.
constexpr std::array<LocoStyle, kLocomotiveModels + 1> kStyles = {{
    {},
    {{0.16f, 0.36f, 0.22f, 1}, {0.85f, 0.66f, 0.25f, 1}, {0.12f, 0.12f, 0.13f, 1}, 0.80f, 0.80f},
    {{0.17f, 0.30f, 0.62f, 1}, {0.85f, 0.85f, 0.88f, 1}, {0.10f, 0.12f, 0.20f, 1}, 0.78f, 0.70f},
    {{0.12f, 0.12f, 0.16f, 1}, {0.95f, 0.80f, 0.30f, 1}, {0.30f, 0.30f, 0.34f, 1}, 0.84f, 0.90f},
    {{0.70f, 0.14f, 0.12f, 1}, {0.95f, 0.93f, 0.86f, 1}, {0.15f, 0.10f, 0.10f, 1}, 0.80f, 0.75f},
    {{0.55f, 0.18f, 0.45f, 1}, {0.93f, 0.78f, 0.35f, 1}, {0.20f, 0.12f, 0.20f, 1}, 0.82f, 0.85f},
    {{0.85f, 0.45f, 0.10f, 1}, {0.15f, 0.12f, 0.10f, 1}, {0.12f, 0.10f, 0.08f, 1}, 0.80f, 0.95f},
    {{0.20f, 0.50f, 0.52f, 1}, {0.90f, 0.90f, 0.80f, 1}, {0.12f, 0.20f, 0.22f, 1}, 0.76f, 0.65f},
    {{0.80f, 0.78f, 0.70f, 1}, {0.62f, 0.20f, 0.16f, 1}, {0.25f, 0.22f, 0.20f, 1}, 0.86f, 0.80f},
}};

constexpr Color kIron{0.16f, 0.16f, 0.18f, 1};
constexpr Color kSteel{0.52f, 0.53f, 0.57f, 1};

}  // namespace

// A number outside the range, such as 0, gets model 1. The reference is to the constant table, so
// it stays valid.
const LocoStyle& LocomotiveStyle(int n) { return kStyles[n >= 1 && n <= kLocomotiveModels ? n : 1]; }

std::vector<LocomotivePiece> LocomotivePieces(int n) {
  const LocoStyle& st = LocomotiveStyle(n);
  // Shared base shapes, sized by the last vector of each Painted call. The cylinder's 0.5 radius
  // makes its x and z scale a diameter, hence 2 * r; a 90 degree turn about x lays it along the
  // locomotive.
  auto box = MeshGen::Box();
  auto cyl = MeshGen::Cylinder(0.5f, 1, 12);
  float r = st.boilerRadius;
  std::vector<Part> frame = {
      Painted(box, kIron, {0, 0.95f, 0.2f}, {}, {2.1f, 0.35f, 8.6f}),
      Painted(box, kIron, {0, 0.62f, 4.55f}, {35, 0, 0}, {2.0f, 0.7f, 0.25f}),      // cowcatcher
      Painted(cyl, kSteel, {0.75f, 1.0f, 4.6f}, {90, 0, 0}, {0.22f, 0.3f, 0.22f}),  // buffers
      Painted(cyl, kSteel, {-0.75f, 1.0f, 4.6f}, {90, 0, 0}, {0.22f, 0.3f, 0.22f}),
      Painted(cyl, kSteel, {0.75f, 1.0f, -4.2f}, {90, 0, 0}, {0.22f, 0.3f, 0.22f}),
      Painted(cyl, kSteel, {-0.75f, 1.0f, -4.2f}, {90, 0, 0}, {0.22f, 0.3f, 0.22f}),
  };
  // The rings are slightly wider than the boiler, 1.65 against 1.6 for a radius of 0.80, or they
  // would vanish into its surface. Half the chimney's height is added to its centre so that its
  // foot stays at 2.55 whatever the height.
  std::vector<Part> boiler = {
      Painted(cyl, st.body, {0, 1.95f, 1.3f}, {90, 0, 0}, {2 * r, 4.6f, 2 * r}),
      Painted(cyl, kIron, {0, 1.95f, 3.75f}, {90, 0, 0}, {2 * r + 0.04f, 0.5f, 2 * r + 0.04f}),
      Painted(cyl, st.trim, {0, 1.95f, 0.2f}, {90, 0, 0}, {2 * r + 0.05f, 0.12f, 2 * r + 0.05f}),
      Painted(cyl, st.trim, {0, 1.95f, 2.3f}, {90, 0, 0}, {2 * r + 0.05f, 0.12f, 2 * r + 0.05f}),
      Painted(cyl, kIron, {0, 2.55f + st.chimneyHeight / 2, 3.55f}, {}, {0.44f, st.chimneyHeight, 0.44f}),
      Painted(cyl, kIron, {0, 2.6f + st.chimneyHeight, 3.55f}, {}, {0.64f, 0.16f, 0.64f}),
      Painted(MeshGen::Sphere(0.5f, 6, 10), st.trim, {0, 2.7f, 1.5f}, {}, {0.7f, 0.6f, 0.7f}),
  };
  std::vector<Part> cab = {
      Painted(box, st.body, {0, 2.15f, -2.35f}, {}, {2.3f, 1.9f, 2.1f}),
      Painted(box, st.roof, {0, 3.17f, -2.35f}, {}, {2.6f, 0.16f, 2.5f}),
      Painted(box, st.trim, {0, 1.45f, -2.35f}, {}, {2.34f, 0.14f, 2.14f}),
      Painted(box, {0.08f, 0.09f, 0.12f, 1}, {1.16f, 2.45f, -2.3f}, {}, {0.04f, 0.6f, 0.9f}),  // windows
      Painted(box, {0.08f, 0.09f, 0.12f, 1}, {-1.16f, 2.45f, -2.3f}, {}, {0.04f, 0.6f, 0.9f}),
      Painted(box, st.body, {0, 1.5f, -3.9f}, {}, {2.0f, 1.0f, 1.0f}),  // bunker
  };
  auto mesh = [](const std::vector<Part>& p) { return MeshGen::Faceted(MeshGen::Merge(p)); };
  // The vectors after each mesh are written by hand, not measured from it, so moving or resizing
  // parts means adjusting them here. Only the boiler's width follows the style.
  return {{"frame", mesh(frame), {0, 0.95f, 0.2f}, {2.1f, 0.4f, 8.6f}},
          {"boiler", mesh(boiler), {0, 2.0f, 1.9f}, {2 * r, 2 * r, 4.6f}},
          {"cab", mesh(cab), {0, 2.2f, -2.7f}, {2.3f, 2.0f, 2.9f}}};
}

// The pieces already share the locomotive's coordinates, so no transform is needed to join them.
std::shared_ptr<Mesh> LocomotiveMesh(int n) {
  std::vector<Part> all;
  for (const LocomotivePiece& p : LocomotivePieces(n)) all.push_back({p.mesh, Mat4::Identity()});
  return MeshGen::Merge(all);
}

// The axle lies along x and the origin is the wheel's centre. The inner disc and the bar are
// shifted towards +x, so they stand out on that face only and a wheel on the other side has to be
// turned round. For radius 0.5 the disc is 0.7 across and the bar 0.8 long.
std::shared_ptr<Mesh> LocomotiveWheelMesh(float radius) {
  auto cyl = MeshGen::Cylinder(0.5f, 1, 14);
  auto box = MeshGen::Box();
  std::vector<Part> parts = {
      Painted(cyl, kSteel, {}, {0, 0, 90}, {2 * radius, 0.16f, 2 * radius}),
      Painted(cyl, kIron, {0.02f, 0, 0}, {0, 0, 90}, {1.4f * radius, 0.17f, 1.4f * radius}),
      Painted(box, kSteel, {0.1f, 0, 0}, {}, {0.05f, 1.6f * radius, 0.12f}),
  };
  return MeshGen::Faceted(MeshGen::Merge(parts));
}

}  // namespace content
