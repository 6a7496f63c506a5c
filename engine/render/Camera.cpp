/*
 * Keeps a registry of enabled cameras and converts between world space and screen pixels. OnEnable
 * and OnDisable maintain the registry, from which Main and AllCameras choose by depth and then by
 * enable order. The viewport's pixel rectangle feeds the aspect ratio and the point conversions,
 * which share the projection's clamped field of view, while the object's transform gives the
 * position and rotation, or identity without an object.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
std::vector<Ref<Camera>>& Registry() {
  static std::vector<Ref<Camera>> all;
  return all;
}
uint64_t& Serial() {
  static uint64_t s = 0;
  return s;
}

// Falls back to 1280 x 720 without an engine; an engine's size counts as at least one pixel each
// way.
void ScreenSize(float& w, float& h) {
  w = 1280;
  h = 720;
  if (Engine::HasCurrent()) {
    w = static_cast<float>(std::max(1, Engine::Current().ScreenWidth()));
    h = static_cast<float>(std::max(1, Engine::Current().ScreenHeight()));
  }
}
}  // namespace

void Camera::OnEnable() {
  auto& r = Registry();
  std::erase_if(r, [](const Ref<Camera>& e) { return !e; });
  r.emplace_back(this);
  // Enabling again takes a new, higher number, so the camera moves to the end among those of equal
  // depth.
  enableSerial_ = ++Serial();
}

void Camera::OnDisable() {
  auto& r = Registry();
  std::erase_if(r, [this](const Ref<Camera>& e) { return !e || e == this; });
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (auto& ref : Registry())
    if (Camera* c = ref.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
  // The last entry is the camera Main returns, since both order by depth and then serial.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->enableSerial_ < b->enableSerial_;
  });
  return out;
}

Camera* Camera::Main() {
  Camera* best = nullptr;
  for (auto& ref : Registry()) {
    Camera* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && c->enableSerial_ > best->enableSerial_))
      best = c;
  }
  return best;
}

void Camera::PixelRect(int& x, int& y, int& w, int& h) const {
  float sw, sh;
  ScreenSize(sw, sh);
  float rx = std::clamp(rect.x, 0.0f, 1.0f), ry = std::clamp(rect.y, 0.0f, 1.0f);
  // The size is cut to what is left of the screen: x 0.75 with width 0.5 keeps 0.25, so on 1280
  // pixels it starts at 960 and is 320 wide.
  float rw = std::clamp(rect.width, 0.0f, 1.0f - rx), rh = std::clamp(rect.height, 0.0f, 1.0f - ry);
  x = static_cast<int>(std::lround(rx * sw));
  y = static_cast<int>(std::lround(ry * sh));
  // At least one pixel, because Aspect and the point conversions divide by these.
  w = std::max(1, static_cast<int>(std::lround(rw * sw)));
  h = std::max(1, static_cast<int>(std::lround(rh * sh)));
}

float Camera::Aspect() const {
  int x, y, w, h;
  PixelRect(x, y, w, h);
  return static_cast<float>(w) / static_cast<float>(h);
}

Mat4 Camera::ViewMatrix() const {
  Vec3 pos = gameObject ? gameObject->Position() : Vec3{};
  Quat rot = gameObject ? gameObject->Rotation() : Quat{};
  // The inverse of the camera's rotation and translation (scale ignored), then z flipped: the
  // engine's cameras look along +z, GL's eye space looks down -z.
  Mat4 inv = Mat4::TRS(Vec3{}, rot.Conjugate(), Vec3::One()) * Mat4::TRS(-pos, Quat{}, Vec3::One());
  Mat4 flip = Mat4::TRS(Vec3{}, Quat{}, Vec3{1, 1, -1});
  return flip * inv;
}

Mat4 Camera::ProjectionMatrix() const {
  float n = std::max(1e-4f, nearClip);
  // Far stays beyond near, so the depth range cannot be empty or inverted.
  float f = std::max(n * 1.001f, farClip);
  return Mat4::Perspective(std::clamp(fieldOfView, 1.0f, 179.0f), Aspect(), n, f);
}

Ray Camera::ScreenPointToRay(Vec2 s) const {
  int px, py, pw, ph;
  PixelRect(px, py, pw, ph);
  float ndcX = ((s.x - px) / pw) * 2 - 1;
  float ndcY = ((s.y - py) / ph) * 2 - 1;
  float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
  Vec3 local{ndcX * t * Aspect(), ndcY * t, 1};
  Quat rot = gameObject ? gameObject->Rotation() : Quat{};
  Ray r;
  r.origin = gameObject ? gameObject->Position() : Vec3{};
  // Start on the near plane, as a pick ray should not hit things behind the lens.
  Vec3 dir = (rot * local).Normalized();
  // Steps along the unnormalised vector, whose camera-space z is 1, so the start lies on the flat
  // near plane at screen edges too.
  r.origin = r.origin + (rot * local) * std::max(1e-4f, nearClip);
  r.direction = dir;
  return r;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  int px, py, pw, ph;
  PixelRect(px, py, pw, ph);
  Vec3 pos = gameObject ? gameObject->Position() : Vec3{};
  Quat rot = gameObject ? gameObject->Rotation() : Quat{};
  Vec3 local = rot.Conjugate() * (world - pos);  // camera space, +z forward
  float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
  float z = local.z;
  // Keeps the divisor off zero but preserves its sign; the returned z is the untouched distance.
  // Behind the camera x and y come out mirrored, so check z first.
  float dz = std::fabs(z) > 1e-6f ? z : (z < 0 ? -1e-6f : 1e-6f);
  float ndcX = local.x / (dz * t * Aspect());
  float ndcY = local.y / (dz * t);
  return {px + (ndcX + 1) * 0.5f * pw, py + (ndcY + 1) * 0.5f * ph, z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  int px, py, pw, ph;
  PixelRect(px, py, pw, ph);
  float ndcX = ((s.x - px) / pw) * 2 - 1;
  float ndcY = ((s.y - py) / ph) * 2 - 1;
  float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
  // Undoes WorldToScreenPoint by scaling the offset at depth 1 by s.z; a depth of 0 gives the
  // camera's position for every pixel.
  Vec3 local{ndcX * t * Aspect() * s.z, ndcY * t * s.z, s.z};
  Quat rot = gameObject ? gameObject->Rotation() : Quat{};
  Vec3 pos = gameObject ? gameObject->Position() : Vec3{};
  return pos + rot * local;
}

}  // namespace engine
