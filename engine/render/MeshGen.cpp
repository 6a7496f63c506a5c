#include "engine/render/MeshGen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// One row of a surface of revolution: radius and height, the outward normal in the
// (radial, y) plane, and the v coordinate (0 at the top of the picture).
struct ProfilePoint {
  float radius, y;
  float normalRadial, normalY;
  float v;
};

uint32_t Index(const Mesh& m) { return static_cast<uint32_t>(m.positions.size()); }

void AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

// Sweeps the profile (listed bottom to top) around the y axis. The seam column is duplicated so
// the picture wraps once; rows of radius 0 (poles, a cone's tip) get no degenerate triangles.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  uint32_t base = Index(m);
  int columns = segments + 1;
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      float theta = 2.0f * kPi * j / segments;
      float c = std::cos(theta), s = std::sin(theta);
      // Angle grows towards the viewer's left seen from outside, so u runs the other way.
      AddVertex(m, {p.radius * c, p.y, p.radius * s},
                Vec3{p.normalRadial * c, p.normalY, p.normalRadial * s}.Normalized(),
                {1.0f - static_cast<float>(j) / segments, p.v});
    }
  }
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    for (int j = 0; j < segments; ++j) {
      uint32_t a = base + static_cast<uint32_t>(k * columns + j);
      uint32_t b = a + 1;
      uint32_t d = a + static_cast<uint32_t>(columns);
      uint32_t c = d + 1;
      if (profile[k + 1].radius > 0) m.indices.insert(m.indices.end(), {a, d, c});
      if (profile[k].radius > 0) m.indices.insert(m.indices.end(), {a, c, b});
    }
  }
}

// A flat disk at height y facing up (+y) or down.
void Cap(Mesh& m, float radius, float y, bool up, int segments) {
  uint32_t centre = Index(m);
  Vec3 n{0, up ? 1.0f : -1.0f, 0};
  AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    float theta = 2.0f * kPi * j / segments;
    float c = std::cos(theta), s = std::sin(theta);
    AddVertex(m, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + (up ? 0.5f : -0.5f) * s});
  }
  for (int j = 0; j < segments; ++j) {
    uint32_t r0 = centre + 1 + j, r1 = r0 + 1;
    // The angle turns clockwise seen from above, hence the order.
    if (up) {
      m.indices.insert(m.indices.end(), {centre, r1, r0});
    } else {
      m.indices.insert(m.indices.end(), {centre, r0, r1});
    }
  }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->RecalculateBounds();
  return m;
}

float Positive(float v, float fallback) { return v > 0 && std::isfinite(v) ? v : fallback; }

}  // namespace

std::shared_ptr<Mesh> MeshGen::Box(Vec3 size) {
  auto m = std::make_shared<Mesh>();
  Vec3 half = size * 0.5f;
  struct Face {
    Vec3 normal, right, up;  // right x up = normal, so the corners below run counter-clockwise
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Face& f : faces) {
    Vec3 c = f.normal * half, r = f.right * half, u = f.up * half;
    uint32_t base = Index(*m);
    AddVertex(*m, c - r - u, f.normal, {0, 1});  // bottom-left
    AddVertex(*m, c + r - u, f.normal, {1, 1});  // bottom-right
    AddVertex(*m, c + r + u, f.normal, {1, 0});  // top-right
    AddVertex(*m, c - r + u, f.normal, {0, 0});  // top-left
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return Finish(m, "Box");
}

std::shared_ptr<Mesh> MeshGen::Cylinder(float radius, float height, int segments) {
  radius = Positive(radius, 0.5f);
  height = Positive(height, 1);
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  float h = height * 0.5f;
  Lathe(*m, {{radius, -h, 1, 0, 1}, {radius, h, 1, 0, 0}}, segments);
  Cap(*m, radius, h, true, segments);
  Cap(*m, radius, -h, false, segments);
  return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> MeshGen::Sphere(float radius, int rings, int segments) {
  radius = Positive(radius, 0.5f);
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= rings; ++k) {
    float phi = kPi * k / rings;  // 0 at the bottom pole
    float radial = std::sin(phi), y = -std::cos(phi);
    if (k == 0 || k == rings) radial = 0;  // exact poles, no sliver triangles
    profile.push_back(
        {radius * radial, radius * y, radial, y, 1.0f - static_cast<float>(k) / rings});
  }
  Lathe(*m, profile, segments);
  return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> MeshGen::Capsule(float radius, float height, int segments) {
  radius = Positive(radius, 0.5f);
  height = std::max(Positive(height, 2), 2 * radius);
  segments = std::max(4, segments);
  auto m = std::make_shared<Mesh>();
  float straight = height * 0.5f - radius;  // half the length of the cylindrical middle
  int capRings = std::max(2, segments / 4);
  // v follows the length along the surface, so a picture is not squeezed onto the ends.
  float arc = 0.5f * kPi * radius;
  float total = 2 * arc + 2 * straight;
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= capRings; ++k) {
    float phi = 0.5f * kPi * k / capRings;  // bottom pole to equator
    float radial = k == 0 ? 0.0f : std::sin(phi), y = -std::cos(phi);
    profile.push_back(
        {radius * radial, -straight + radius * y, radial, y, 1.0f - (arc * k / capRings) / total});
  }
  // With no straight middle the two equators coincide; one row of them is enough.
  for (int k = straight > 1e-6f ? 0 : 1; k <= capRings; ++k) {
    float phi = 0.5f * kPi * k / capRings;  // equator to top pole
    float radial = k == capRings ? 0.0f : std::cos(phi), y = std::sin(phi);
    profile.push_back({radius * radial, straight + radius * y, radial, y,
                       1.0f - (arc + 2 * straight + arc * k / capRings) / total});
  }
  Lathe(*m, profile, segments);
  return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> MeshGen::Cone(float radius, float height, int segments) {
  radius = Positive(radius, 0.5f);
  height = Positive(height, 1);
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  float h = height * 0.5f;
  // The side's normal leans up by the slope: (height, radius) in the (radial, y) plane.
  Lathe(*m, {{radius, -h, height, radius, 1}, {0, h, height, radius, 0}}, segments);
  Cap(*m, radius, -h, false, segments);
  return Finish(m, "Cone");
}

std::shared_ptr<Mesh> MeshGen::Plane(float width, float depth, int subdivisions) {
  width = Positive(width, 1);
  depth = Positive(depth, 1);
  subdivisions = std::clamp(subdivisions, 1, 1024);
  auto m = std::make_shared<Mesh>();
  int columns = subdivisions + 1;
  for (int j = 0; j <= subdivisions; ++j) {
    for (int i = 0; i <= subdivisions; ++i) {
      float u = static_cast<float>(i) / subdivisions, v = static_cast<float>(j) / subdivisions;
      AddVertex(*m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
    }
  }
  for (int j = 0; j < subdivisions; ++j) {
    for (int i = 0; i < subdivisions; ++i) {
      uint32_t a = static_cast<uint32_t>(j * columns + i);
      uint32_t b = a + 1, d = a + static_cast<uint32_t>(columns), c = d + 1;
      m->indices.insert(m->indices.end(), {a, d, c, a, c, b});
    }
  }
  return Finish(m, "Plane");
}

std::shared_ptr<Mesh> MeshGen::Merge(
    const std::vector<std::pair<std::shared_ptr<Mesh>, Mat4>>& parts) {
  auto out = std::make_shared<Mesh>();
  bool anyColors = false, anyUvs = false;
  for (const auto& [mesh, transform] : parts) {
    if (!mesh) continue;
    anyColors = anyColors || !mesh->colors.empty();
    anyUvs = anyUvs || !mesh->uvs.empty();
  }
  for (const auto& [mesh, transform] : parts) {
    if (!mesh) continue;
    const Mesh* src = mesh.get();
    Mesh withNormals;
    if (src->normals.size() != src->positions.size()) {
      withNormals = *src;
      withNormals.RecalculateNormals();
      src = &withNormals;
    }
    const float* t = transform.m;
    // Normals go through the inverse transpose so that squashed parts still light correctly.
    Mat4 inv = transform.Inverse();
    const float* n = inv.m;
    float det = t[0] * (t[5] * t[10] - t[9] * t[6]) - t[4] * (t[1] * t[10] - t[9] * t[2]) +
                t[8] * (t[1] * t[6] - t[5] * t[2]);
    uint32_t base = Index(*out);
    for (size_t i = 0; i < src->positions.size(); ++i) {
      out->positions.push_back(transform.MultiplyPoint(src->positions[i]));
      Vec3 v = src->normals[i];
      out->normals.push_back(Vec3{n[0] * v.x + n[1] * v.y + n[2] * v.z,
                                  n[4] * v.x + n[5] * v.y + n[6] * v.z,
                                  n[8] * v.x + n[9] * v.y + n[10] * v.z}
                                 .Normalized());
      if (anyUvs) out->uvs.push_back(i < src->uvs.size() ? src->uvs[i] : Vec2{});
      if (anyColors)
        out->colors.push_back(i < src->colors.size() ? src->colors[i] : Color::White());
    }
    uint32_t count = static_cast<uint32_t>(src->positions.size());
    for (size_t i = 0; i + 2 < src->indices.size(); i += 3) {
      uint32_t a = src->indices[i], b = src->indices[i + 1], c = src->indices[i + 2];
      if (a >= count || b >= count || c >= count) continue;
      // A mirroring transform turns the faces inside out; swapping two corners turns them back.
      if (det < 0) std::swap(b, c);
      out->indices.insert(out->indices.end(), {base + a, base + b, base + c});
    }
  }
  return Finish(out, "Merged");
}

std::shared_ptr<Mesh> MeshGen::WithColor(const std::shared_ptr<Mesh>& mesh, Color color) {
  auto out = std::make_shared<Mesh>(mesh ? *mesh : Mesh{});
  out->colors.assign(out->positions.size(), color);
  ++out->version;
  return out;
}

std::shared_ptr<Mesh> MeshGen::Faceted(const std::shared_ptr<Mesh>& mesh) {
  auto out = std::make_shared<Mesh>();
  if (!mesh) return out;
  const Mesh& src = *mesh;
  out->name = src.name;
  bool hasUvs = src.uvs.size() == src.positions.size();
  bool hasColors = src.colors.size() == src.positions.size();
  for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
    uint32_t tri[3] = {src.indices[i], src.indices[i + 1], src.indices[i + 2]};
    if (tri[0] >= src.positions.size() || tri[1] >= src.positions.size() ||
        tri[2] >= src.positions.size()) {
      continue;
    }
    Vec3 a = src.positions[tri[0]], b = src.positions[tri[1]], c = src.positions[tri[2]];
    Vec3 n = Cross(b - a, c - a).Normalized();
    for (uint32_t k : tri) {
      out->indices.push_back(Index(*out));
      out->positions.push_back(src.positions[k]);
      out->normals.push_back(n);
      if (hasUvs) out->uvs.push_back(src.uvs[k]);
      if (hasColors) out->colors.push_back(src.colors[k]);
    }
  }
  out->RecalculateBounds();
  return out;
}

}  // namespace engine
