#include "engine/render/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Where a ray from c at angle a (radians) leaves the unit square.
Vec2 RayToSquare(Vec2 c, float a) {
  float dx = std::cos(a), dy = std::sin(a);
  if (std::fabs(dx) < 1e-6f) dx = 0;
  if (std::fabs(dy) < 1e-6f) dy = 0;
  float t = 1e9f;
  if (dx > 0) t = std::min(t, (1 - c.x) / dx);
  if (dx < 0) t = std::min(t, -c.x / dx);
  if (dy > 0) t = std::min(t, (1 - c.y) / dy);
  if (dy < 0) t = std::min(t, -c.y / dy);
  if (t > 1e8f) t = 0;
  return {std::clamp(c.x + dx * t, 0.0f, 1.0f), std::clamp(c.y + dy * t, 0.0f, 1.0f)};
}

// A fan around c from angle `start` sweeping `sweep` radians (negative = clockwise), with an
// extra edge at every square corner inside the sweep so the outline follows the square.
void Fan(Vec2 c, float start, float sweep, std::vector<UnitTriangle>& out) {
  if (std::fabs(sweep) < 1e-6f) return;
  std::vector<float> angles{0.0f};
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (Vec2 k : corners) {
    Vec2 d = k - c;
    if (d.Length() < 1e-6f) continue;
    float a = std::atan2(d.y, d.x);
    // Offset from start along the sweep direction, in [0, 2pi).
    float off = (a - start) * (sweep < 0 ? -1.0f : 1.0f);
    off = std::fmod(off, 2 * kPi);
    if (off < 0) off += 2 * kPi;
    if (off > 1e-5f && off < std::fabs(sweep) - 1e-5f) angles.push_back(off);
  }
  angles.push_back(std::fabs(sweep));
  std::sort(angles.begin(), angles.end());
  float dir = sweep < 0 ? -1.0f : 1.0f;
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    Vec2 p = RayToSquare(c, start + dir * angles[i]);
    Vec2 q = RayToSquare(c, start + dir * angles[i + 1]);
    out.push_back({c, p, q});
  }
}

}  // namespace

std::vector<UnitTriangle> FillTriangles(Image::FillMethod method, int origin, bool clockwise,
                                        float amount) {
  std::vector<UnitTriangle> out;
  amount = Clamp01(std::isnan(amount) ? 0.0f : amount);
  if (amount <= 0) return out;
  auto rect = [&](Vec2 a, Vec2 b) {
    out.push_back({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}});
    out.push_back({{a.x, a.y}, {b.x, b.y}, {a.x, b.y}});
  };
  using M = Image::FillMethod;
  float cw = clockwise ? -1.0f : 1.0f;
  switch (method) {
    case M::Horizontal:
      if (origin == 1) rect({1 - amount, 0}, {1, 1});
      else rect({0, 0}, {amount, 1});
      break;
    case M::Vertical:
      if (origin == 1) rect({0, 1 - amount}, {1, 1});
      else rect({0, 0}, {1, amount});
      break;
    case M::Radial90: {
      // Centre on a corner; clockwise starts on the edge a quarter turn anticlockwise of the
      // inward diagonal.
      const Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      const float inward[4] = {45, -45, -135, 135};
      int o = std::clamp(origin, 0, 3);
      float start = (inward[o] - cw * 45) * kDeg2Rad;
      Fan(centres[o], start, cw * amount * kPi * 0.5f, out);
      break;
    }
    case M::Radial180: {
      const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      const float inward[4] = {90, 0, -90, 180};
      int o = std::clamp(origin, 0, 3);
      float start = (inward[o] - cw * 90) * kDeg2Rad;
      Fan(centres[o], start, cw * amount * kPi, out);
      break;
    }
    case M::Radial360: {
      const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
      int o = std::clamp(origin, 0, 3);
      Fan({0.5f, 0.5f}, starts[o] * kDeg2Rad, cw * amount * 2 * kPi, out);
      break;
    }
  }
  return out;
}

float TrianglesArea(const std::vector<UnitTriangle>& tris) {
  float a = 0;
  for (const auto& t : tris)
    a += std::fabs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y)) * 0.5f;
  return a;
}

std::vector<SlicePiece> SlicePieces(Vec4 border, Vec2 pictureSize, Vec2 imageSize) {
  std::vector<SlicePiece> out;
  if (pictureSize.x <= 0 || pictureSize.y <= 0 || imageSize.x <= 0 || imageSize.y <= 0) return out;
  float l = std::max(0.0f, border.x), b = std::max(0.0f, border.y);
  float r = std::max(0.0f, border.z), t = std::max(0.0f, border.w);
  // Borders drawn wider than the image squeeze together rather than overlap.
  float sx = (l + r) > imageSize.x ? imageSize.x / (l + r) : 1.0f;
  float sy = (b + t) > imageSize.y ? imageSize.y / (b + t) : 1.0f;
  float px[4] = {0, l * sx / imageSize.x, 1 - r * sx / imageSize.x, 1};
  float py[4] = {0, b * sy / imageSize.y, 1 - t * sy / imageSize.y, 1};
  float ux[4] = {0, l / pictureSize.x, 1 - r / pictureSize.x, 1};
  float uy[4] = {0, b / pictureSize.y, 1 - t / pictureSize.y, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (px[i + 1] - px[i] <= 1e-6f || py[j + 1] - py[j] <= 1e-6f) continue;
      out.push_back({{px[i], py[j]}, {px[i + 1], py[j + 1]}, {ux[i], uy[j]}, {ux[i + 1], uy[j + 1]}});
    }
  return out;
}

}  // namespace engine
