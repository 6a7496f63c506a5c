/*
 * Draws the sky as a colour gradient on a dome around the camera, then, if the settings ask for
 * it, a sun quad added on top. Init must succeed before Draw: it builds both programs and uploads
 * the dome once, while colours and sun direction arrive as uniforms, so changing them needs no new
 * mesh. Both vertex shaders put their depth on the far plane, so the sky shows only where the
 * depth buffer is still clear. Draw leaves depth writes and culling on and blending off.
 */
#include "engine/render/SkyPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {

// Colour is worked out per vertex and interpolated. The square root makes it change fastest near
// the horizon: 14 degrees up, d.y is 0.24 and the mix is already about half way to uSkyTop. Below,
// the ground colour is full once d.y reaches -1/3, about 19 degrees down.
const char* kDomeVertex = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewRotProj;  // projection times the camera's rotation only
uniform float uRadius;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec3 vColor;
void main() {
  vec3 d = normalize(aDir);
  vec3 col = d.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(d.y))
                        : mix(uSkyHorizon, uSkyGround, sqrt(min(-d.y * 3.0, 1.0)));
  // A broad warm glow on the sun's side of the sky.
  float s = max(dot(d, -uSunDir), 0.0);
  float s2 = s * s;
  col += uSunColor * (s2 * s2 * s2 * 0.07);
  vColor = col;
  vec4 p = uViewRotProj * vec4(aDir * uRadius, 1.0);
  gl_Position = p.xyww;  // on the far plane, behind everything
}
)";

const char* kDomeFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The sun: a quad about the sun's direction, a bright disc with a soft halo, added to the sky.
const char* kSunVertex = R"(
uniform mat4 uViewRotProj;
uniform vec3 uCentre;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vQ;
void main() {
  vec2 q = vec2(float((gl_VertexID & 1) * 2 - 1), float((gl_VertexID >> 1) * 2 - 1));
  vQ = q;
  vec4 p = uViewRotProj * vec4(uCentre + uRight * q.x + uUp * q.y, 1.0);
  gl_Position = p.xyww;
}
)";

// r is 1 at the middle of each quad edge. The disc is solid to 0.10 and gone by 0.13, and the halo
// reaches zero at 1, so the square outline of the quad never shows.
const char* kSunFragment = R"(
in vec2 vQ;
uniform vec3 uColor;
out vec4 fragColor;
void main() {
  float r = length(vQ);
  float disc = 1.0 - smoothstep(0.10, 0.13, r);
  float h = max(1.0 - r, 0.0);
  float halo = h * h * h * 0.35;
  fragColor = vec4(uColor * (disc * 0.85 + halo), 1.0);
}
)";

// Elevations of the dome's rings in degrees: dense near the horizon, where the gradient bends.
const float kRings[] = {-90, -30, -12, -5, -1.5f, 0, 1.5f, 4, 8, 14, 22, 32, 45, 60, 75, 90};
constexpr int kSegments = 24;

}  // namespace

SkyPass::~SkyPass() { Release(); }

bool SkyPass::Init() {
  if (!dome_.Build("sky", kDomeVertex, kDomeFragment)) return false;
  if (!sun_.Build("sun", kSunVertex, kSunFragment)) return false;
  domeViewProj_ = dome_.Uniform("uViewRotProj");
  domeRadius_ = dome_.Uniform("uRadius");
  domeSunDir_ = dome_.Uniform("uSunDir");
  domeSunColor_ = dome_.Uniform("uSunColor");
  domeTop_ = dome_.Uniform("uSkyTop");
  domeHorizon_ = dome_.Uniform("uSkyHorizon");
  domeGround_ = dome_.Uniform("uSkyGround");
  sunViewProj_ = sun_.Uniform("uViewRotProj");
  sunCentre_ = sun_.Uniform("uCentre");
  sunRight_ = sun_.Uniform("uRight");
  sunUp_ = sun_.Uniform("uUp");
  sunColor_ = sun_.Uniform("uColor");

  std::vector<float> pos;
  std::vector<uint32_t> idx;
  const int rings = static_cast<int>(sizeof(kRings) / sizeof(kRings[0]));
  for (int r = 0; r < rings; ++r) {
    float el = kRings[r] * kDeg2Rad;
    // The <= repeats the first column at the end to close the seam, so a ring has 25 vertices and
    // the 16 rings have 400.
    for (int s = 0; s <= kSegments; ++s) {
      float az = 2 * kPi * s / kSegments;
      pos.insert(pos.end(), {std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az)});
    }
  }
  const uint32_t cols = kSegments + 1;
  for (int r = 0; r + 1 < rings; ++r)
    for (uint32_t s = 0; s < kSegments; ++s) {
      // a and b lie on one ring, c and d above them on the next. The first cell is 0, 1, 25, 26
      // and gives triangles (0, 25, 26) and (0, 26, 1).
      uint32_t a = r * cols + s, b = a + 1, c = a + cols, d = c + 1;
      idx.insert(idx.end(), {a, c, d, a, d, b});
    }
  indexCount_ = static_cast<GLsizei>(idx.size());
  gl.GenVertexArrays(1, &vao_);
  gl.GenBuffers(1, &vbo_);
  gl.GenBuffers(1, &ibo_);
  gl.BindVertexArray(vao_);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pos.size() * 4), pos.data(), GL_STATIC_DRAW);
  // The vertex array records the index buffer binding, so this must happen while vao_ is bound.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                GL_STATIC_DRAW);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, 0, 12, nullptr);
  gl.BindVertexArray(0);
  // The sun's corners come from gl_VertexID, so this array holds no attributes; a core profile
  // still needs one bound to draw.
  gl.GenVertexArrays(1, &sunVao_);
  return true;
}

void SkyPass::Release() {
  dome_.Release();
  sun_.Release();
  if (GlLoaded()) {
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
    if (sunVao_) gl.DeleteVertexArrays(1, &sunVao_);
    if (vbo_) gl.DeleteBuffers(1, &vbo_);
    if (ibo_) gl.DeleteBuffers(1, &ibo_);
  }
  // Zeroed handles make a second call skip the deletes, as when the destructor follows an explicit
  // Release.
  vao_ = sunVao_ = vbo_ = ibo_ = 0;
}

int SkyPass::Draw(const Camera& cam, const RenderSettingsData& rs, Vec3 sunDir, Vec3 sunColor) {
  Quat rot = cam.gameObject ? cam.gameObject->Rotation() : Quat{};
  // The camera's inverse rotation without its position keeps the sky from shifting as the camera
  // moves. The z flip turns a forward of +z into the -z that GL looks along.
  Mat4 viewRot = Mat4::TRS(Vec3{}, Quat{}, Vec3{1, 1, -1}) * Mat4::TRS(Vec3{}, rot.Conjugate(), Vec3::One());
  Mat4 vp = cam.ProjectionMatrix() * viewRot;
  // Anywhere between the clip planes will do: the depth is forced to the far plane.
  float radius = (std::max(1e-3f, cam.nearClip) + std::max(cam.nearClip * 1.01f, cam.farClip)) * 0.5f;

  gl.Enable(GL_DEPTH_TEST);
  // The sky's depth equals the cleared value of 1, so a strict less-than test would reject all of
  // it.
  gl.DepthFunc(GL_LEQUAL);
  gl.DepthMask(0);
  // The dome is seen from inside, so its triangles must not be culled by facing.
  gl.Disable(GL_CULL_FACE);
  gl.Disable(GL_BLEND);
  dome_.Use();
  gl.UniformMatrix4fv(domeViewProj_, 1, 0, vp.m);
  gl.Uniform1f(domeRadius_, radius);
  gl.Uniform3f(domeSunDir_, sunDir.x, sunDir.y, sunDir.z);
  gl.Uniform3f(domeSunColor_, sunColor.x, sunColor.y, sunColor.z);
  gl.Uniform3f(domeTop_, rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
  gl.Uniform3f(domeHorizon_, rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
  gl.Uniform3f(domeGround_, rs.skyGround.r, rs.skyGround.g, rs.skyGround.b);
  gl.BindVertexArray(vao_);
  gl.DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  int calls = 1;

  if (rs.sunDisc) {
    Vec3 toSun = (-sunDir).Normalized();
    // Within about 18 degrees of straight up or down, the y axis is nearly parallel to toSun and
    // their cross product nearly vanishes, so the x axis takes over.
    Vec3 ref = std::fabs(toSun.y) > 0.95f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 right = Cross(ref, toSun).Normalized();
    Vec3 up = Cross(toSun, right);
    // The quad reaches 7 degrees from its centre whatever the radius: at a radius of 500, half is
    // about 61.
    float half = radius * std::tan(7.0f * kDeg2Rad);
    Vec3 c = toSun * radius, rr = right * half, uu = up * half;
    gl.Enable(GL_BLEND);
    // Adding can only brighten the sky, and the black parts of the quad leave its colour
    // unchanged.
    gl.BlendFunc(GL_ONE, GL_ONE);
    sun_.Use();
    gl.UniformMatrix4fv(sunViewProj_, 1, 0, vp.m);
    gl.Uniform3f(sunCentre_, c.x, c.y, c.z);
    gl.Uniform3f(sunRight_, rr.x, rr.y, rr.z);
    gl.Uniform3f(sunUp_, uu.x, uu.y, uu.z);
    gl.Uniform3f(sunColor_, sunColor.x, sunColor.y, sunColor.z);
    gl.BindVertexArray(sunVao_);
    // Two triangles from the four corners (0,1,2) and (1,3,2) of a strip order.
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.Disable(GL_BLEND);
    ++calls;
  }
  gl.BindVertexArray(0);
  gl.DepthMask(1);
  gl.Enable(GL_CULL_FACE);
  return calls;
}

}  // namespace engine
