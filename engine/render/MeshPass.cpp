#include "engine/render/MeshPass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Per-object data: nine vec4s an object (model matrix, normal matrix with the texture scale and
// offset in its spare lanes, colour, emission), read as instanced vertex attributes from
// location kInstanceAttrib on. A software GL fetches attributes far more cheaply than texels:
// reading them from a float texture took nine texture fetches for every vertex drawn.
constexpr int kVec4sPerInstance = 9;
constexpr GLuint kInstanceAttrib = 4;
constexpr GLsizei kInstanceStride = kVec4sPerInstance * 16;

constexpr uint32_t kUnlit = 1, kFlat = 2, kFog = 4, kDoubleSided = 8;

// Lighting is worked out per vertex: the world is low-poly and mostly faceted (one normal per
// face), so per-vertex light matches per-pixel light on it, and a software rasteriser spends most
// of a frame in the fragment shader. The haze is worked out per vertex too; its change across
// the few tens of metres of the largest triangles (the ground's) is too small to see. Meshes
// without normals (or asked to be flat) need the face normal from screen derivatives and take
// the FRAGMENT_LIT variant, which lights every pixel.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iNormal0;  // w: texture scale x
layout(location = 9) in vec4 iNormal1;  // w: texture scale y
layout(location = 10) in vec4 iNormal2; // w: texture offset x
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iEmission;  // w: texture offset y
uniform mat4 uViewProj;
uniform vec4 uFlags;      // x unlit, y flat normals, z fog, w double-sided
uniform vec3 uCamPos;
uniform vec3 uSunDir;     // the way the light travels
uniform vec3 uSunColor;   // colour times intensity
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;   // the haze, already blended towards the horizon
uniform vec3 uFogSun;     // what looking into the sun adds to it
uniform vec4 uFogParams;  // x mode (0 off, 1 linear, 2 exp, 3 exp2), y density, z start, w end
#if defined(TEXTURED) || defined(FRAGMENT_LIT)
out vec2 vUv;
#endif
#ifdef FRAGMENT_LIT
out vec4 vColor;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vEmission;
out vec4 vFog;  // rgb the haze colour here, a how much of the surface shows through it
#else
// Lit per vertex, everything but the texture is folded into what the pixel gets: a software
// rasteriser sets up and interpolates every output of every triangle, so four or nine floats
// cost far less than sixteen. Untextured: the finished colour. Textured: the texel is
// multiplied by vColor and vAdd (the highlight, glow and haze) is added.
out vec4 vColor;
#ifdef TEXTURED
out vec3 vAdd;
#endif
#endif
float FogVisibility(float d) {
  if (uFogParams.x < 0.5) return 1.0;
  if (uFogParams.x < 1.5) return clamp((uFogParams.w - d) / max(uFogParams.w - uFogParams.z, 0.001), 0.0, 1.0);
  if (uFogParams.x < 2.5) return exp(-uFogParams.y * d);
  float k = uFogParams.y * d;
  return exp(-k * k);
}
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 normalMat = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz);
  vec4 w = model * vec4(aPos, 1.0);
  // Texture scale and offset ride in the spare fourth lanes of the normal matrix and emission.
  vec2 uvScale = vec2(iNormal0.w, iNormal1.w);
  vec2 uvOffset = vec2(iNormal2.w, iEmission.w);
#if defined(TEXTURED) || defined(FRAGMENT_LIT)
  vUv = vec2(aUv.x * uvScale.x + uvOffset.x, 1.0 - ((1.0 - aUv.y) * uvScale.y + uvOffset.y));
#endif
  vec4 color = aColor * iColor;
  vec3 emission = iEmission.xyz;
  vec3 toCam = uCamPos - w.xyz;
  float dist = length(toCam);
  vec3 V = toCam / max(dist, 0.0001);
  float sa = max(dot(V, uSunDir), 0.0);  // looking towards the sun
  sa *= sa; sa *= sa; sa *= sa;
  vec4 fog = uFlags.z > 0.5 ? vec4(uFogColor + uFogSun * sa, FogVisibility(dist)) : vec4(0.0, 0.0, 0.0, 1.0);
#ifdef FRAGMENT_LIT
  vColor = color;
  vFog = fog;
  vWorldPos = w.xyz;
  vNormal = normalMat * aNormal;
  vEmission = emission;
#else
  vec3 light, add;
  if (uFlags.x > 0.5) {
    light = vec3(1.0);
    add = emission;
  } else {
    vec3 N = normalize(normalMat * aNormal);
    if (uFlags.w > 0.5 && dot(N, V) < 0.0) N = -N;  // the side the camera sees
    vec3 L = -uSunDir;
    float ndl = dot(N, L);
    vec3 ambient = mix(uAmbGround, uAmbSky, N.y * 0.5 + 0.5);
    float sp = max(dot(N, normalize(L + V)), 0.0) * step(0.0, ndl);
    sp *= sp; sp *= sp; sp *= sp; sp *= sp; sp *= sp;  // ^32: a small, tight highlight
    float rim = 1.0 - max(dot(N, V), 0.0);
    rim *= rim; rim *= rim;
    light = ambient + uSunColor * max(ndl, 0.0);
    add = uSunColor * (sp * 0.10) + uAmbSky * (rim * 0.10) + emission;
  }
  // mix(haze, surface * light + add, visibility), with the surface split from what multiplies it.
  vec3 mul = color.rgb * light * fog.a;
  add = add * fog.a + fog.rgb * (1.0 - fog.a);
#ifdef TEXTURED
  vColor = vec4(mul, color.a);
  vAdd = add;
#else
  vColor = vec4(mul + add, color.a);
#endif
#endif
  gl_Position = uViewProj * w;
}
)";

// Variants by define (TEXTURED, TRANSPARENT, FRAGMENT_LIT): an untextured opaque surface samples
// nothing and never discards, which keeps software rasterisers' early depth test working. Powers
// are written as products, which software GL runs much faster than pow().
const char* kFragment = R"(
#ifdef FRAGMENT_LIT
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vEmission;
in vec4 vFog;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec4 uFlags;      // x unlit, y flat normals, z fog, w double-sided
uniform vec3 uCamPos;
#else
#ifdef TEXTURED
in vec2 vUv;
in vec3 vAdd;
#endif
in vec4 vColor;
#endif
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
out vec4 fragColor;

void main() {
#ifdef FRAGMENT_LIT
  vec4 base = vColor;
#ifdef TEXTURED
  base *= texture(uTex, vUv);
#endif
#ifdef TRANSPARENT
  if (base.a <= 0.004) discard;
#endif
  vec3 toCam = uCamPos - vWorldPos;
  vec3 V = toCam / max(length(toCam), 0.0001);
  vec3 col = base.rgb;
  if (uFlags.x < 0.5) {
    vec3 N = vNormal;
    if (uFlags.y > 0.5) N = cross(dFdy(vWorldPos), dFdx(vWorldPos));
    N = normalize(N);
    if (!gl_FrontFacing) N = -N;
    vec3 L = -uSunDir;
    float ndl = dot(N, L);
    vec3 ambient = mix(uAmbGround, uAmbSky, N.y * 0.5 + 0.5);
    float sp = max(dot(N, normalize(L + V)), 0.0) * step(0.0, ndl);
    sp *= sp; sp *= sp; sp *= sp; sp *= sp; sp *= sp;
    float rim = 1.0 - max(dot(N, V), 0.0);
    rim *= rim; rim *= rim;
    col = base.rgb * (ambient + uSunColor * max(ndl, 0.0)) + uSunColor * (sp * 0.10) + uAmbSky * (rim * 0.10);
  }
  col += vEmission;
  col = mix(vFog.rgb, col, vFog.a);
#else
#ifdef TEXTURED
  vec4 texel = texture(uTex, vUv);
  vec4 base = vec4(texel.rgb * vColor.rgb + vAdd, texel.a * vColor.a);
#else
  vec4 base = vColor;
#endif
#ifdef TRANSPARENT
  if (base.a <= 0.004) discard;
#endif
  vec3 col = base.rgb;
#endif
#ifdef TRANSPARENT
  fragColor = vec4(col, base.a);
#else
  fragColor = vec4(col, 1.0);
#endif
}
)";

struct Plane {
  float a, b, c, d;
};

// Frustum planes from a view-projection matrix, pointing inwards.
void FrustumPlanes(const Mat4& vp, Plane out[6]) {
  auto row = [&](int r) { return Vec4{vp.m[r], vp.m[4 + r], vp.m[8 + r], vp.m[12 + r]}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto make = [](Vec4 p, float s, Vec4 q) {
    return Plane{p.x + s * q.x, p.y + s * q.y, p.z + s * q.z, p.w + s * q.w};
  };
  out[0] = make(r3, 1, r0);
  out[1] = make(r3, -1, r0);
  out[2] = make(r3, 1, r1);
  out[3] = make(r3, -1, r1);
  out[4] = make(r3, 1, r2);
  out[5] = make(r3, -1, r2);
}

// A model-space box under a transform, as a world-space centre and half extents.
struct WorldBox {
  Vec3 centre, half;
};

WorldBox ToWorld(const Mat4& model, Vec3 lo, Vec3 hi) {
  Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
  const float* m = model.m;
  return {model.MultiplyPoint(c),
          {std::fabs(m[0]) * e.x + std::fabs(m[4]) * e.y + std::fabs(m[8]) * e.z,
           std::fabs(m[1]) * e.x + std::fabs(m[5]) * e.y + std::fabs(m[9]) * e.z,
           std::fabs(m[2]) * e.x + std::fabs(m[6]) * e.y + std::fabs(m[10]) * e.z}};
}

// False when the box lies wholly outside one plane.
bool BoxVisible(const Plane planes[6], const WorldBox& b) {
  for (int i = 0; i < 6; ++i) {
    const Plane& p = planes[i];
    float dist = p.a * b.centre.x + p.b * b.centre.y + p.c * b.centre.z + p.d;
    float radius = std::fabs(p.a) * b.half.x + std::fabs(p.b) * b.half.y + std::fabs(p.c) * b.half.z;
    if (dist + radius < 0) return false;
  }
  return true;
}

// Squared distance from a point to the nearest point of the box (0 inside it).
float DistanceSq(const WorldBox& b, Vec3 p) {
  auto axis = [](float c, float h, float v) {
    float d = std::fabs(v - c) - h;
    return d > 0 ? d * d : 0.0f;
  };
  return axis(b.centre.x, b.half.x, p.x) + axis(b.centre.y, b.half.y, p.y) + axis(b.centre.z, b.half.z, p.z);
}

// The cofactor matrix of the model's upper 3x3: the inverse transpose up to a positive factor
// (the shader normalises), so normals survive non-uniform scale. `mirrored` when the model
// flips handedness, which also flips the winding of every triangle.
void NormalMatrix(const Mat4& m, float out[9], bool& mirrored) {
  auto a = [&](int r, int c) { return m.m[c * 4 + r]; };
  float c[3][3];
  c[0][0] = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  c[0][1] = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  c[0][2] = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  c[1][0] = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
  c[1][1] = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
  c[1][2] = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
  c[2][0] = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  c[2][1] = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
  c[2][2] = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  float det = a(0, 0) * c[0][0] + a(0, 1) * c[0][1] + a(0, 2) * c[0][2];
  mirrored = det < 0;
  float s = mirrored ? -1.0f : 1.0f;
  // Cofactor C[i][j] belongs to row i, column j of the inverse transpose; stored column-major.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[j * 3 + i] = c[i][j] * s;
}

uint32_t FlagsOf(const Material& m, const GpuMesh& g) {
  uint32_t f = 0;
  if (m.unlit) f |= kUnlit;
  if (m.flatShading || !g.hasNormals) f |= kFlat;
  if (m.fog) f |= kFog;
  if (m.doubleSided) f |= kDoubleSided;
  return f;
}

}  // namespace

MeshPass::~MeshPass() { Release(); }

bool MeshPass::Init() {
  // The common variant is built now, so a broken shader shows at start; the others when a
  // frame first needs them (each costs a compile that a software GL makes slow).
  if (!Variant(0)) return false;
  gl.GenBuffers(1, &instanceVbo_);
  return true;
}

GlProgram* MeshPass::Variant(int v) {
  GlProgram& p = programs_[v];
  if (built_[v]) return p.Id() ? &p : nullptr;
  built_[v] = true;
  std::string defines;
  if (v & 1) defines += "#define TEXTURED 1\n";
  if (v & 2) defines += "#define TRANSPARENT 1\n";
  if (v & 4) defines += "#define FRAGMENT_LIT 1\n";
  // Both stages see the defines: the variants differ in what the vertex stage hands on, too.
  if (!p.Build("lit", defines + kVertex, defines + kFragment)) return nullptr;
  Uniforms& u = u_[v];
  u.viewProj = p.Uniform("uViewProj");
  u.camPos = p.Uniform("uCamPos");
  u.flags = p.Uniform("uFlags");
  u.sunDir = p.Uniform("uSunDir");
  u.sunColor = p.Uniform("uSunColor");
  u.ambSky = p.Uniform("uAmbSky");
  u.ambGround = p.Uniform("uAmbGround");
  u.fogColor = p.Uniform("uFogColor");
  u.fogSun = p.Uniform("uFogSun");
  u.fogParams = p.Uniform("uFogParams");
  p.Use();
  gl.Uniform1i(p.Uniform("uTex"), 0);
  frameSet_[v] = false;
  return &p;
}

void MeshPass::SetUniforms(int v) {
  const Uniforms& u = u_[v];
  const FrameUniforms& f = frame_;
  gl.UniformMatrix4fv(u.viewProj, 1, 0, f.viewProj.m);
  gl.Uniform3f(u.camPos, f.camPos.x, f.camPos.y, f.camPos.z);
  gl.Uniform3f(u.sunDir, f.sunDir.x, f.sunDir.y, f.sunDir.z);
  gl.Uniform3f(u.sunColor, f.sunColor.x, f.sunColor.y, f.sunColor.z);
  gl.Uniform3f(u.ambSky, f.ambSky.x, f.ambSky.y, f.ambSky.z);
  gl.Uniform3f(u.ambGround, f.ambGround.x, f.ambGround.y, f.ambGround.z);
  gl.Uniform3f(u.fogColor, f.fog.x, f.fog.y, f.fog.z);
  gl.Uniform3f(u.fogSun, f.fogSun.x, f.fogSun.y, f.fogSun.z);
  gl.Uniform4f(u.fogParams, f.fogParams.x, f.fogParams.y, f.fogParams.z, f.fogParams.w);
  frameSet_[v] = true;
}

void MeshPass::Release() {
  for (auto& p : programs_) p.Release();
  for (bool& b : built_) b = false;
  if (instanceVbo_ && GlLoaded()) gl.DeleteBuffers(1, &instanceVbo_);
  instanceVbo_ = 0;
}

void MeshPass::SetFrame(const Camera& cam, const Mat4& viewProj, const RenderSettingsData& rs,
                        Vec3 sunDir, Vec3 sunColor) {
  Vec3 camPos = cam.gameObject->Position();
  auto rgb = [](Color c, float k) { return Vec3{c.r * k, c.g * k, c.b * k}; };
  Vec3 as = rgb(rs.ambientSky, rs.ambientIntensity), ag = rgb(rs.ambientGround, rs.ambientIntensity);
  // The haze leans towards the sky's horizon colour so distant things fade into the sky.
  Vec3 fog = rgb(rs.fogColor, 0.65f) + rgb(rs.skyHorizon, 0.35f);
  Vec3 fogSun = sunColor * 0.25f;
  float mode = rs.fogMode == FogMode::Off           ? 0.0f
               : rs.fogMode == FogMode::Linear      ? 1.0f
               : rs.fogMode == FogMode::Exponential ? 2.0f
                                                    : 3.0f;
  frame_ = {viewProj, camPos, sunDir, sunColor, as, ag, fog, fogSun, {mode, rs.fogDensity, rs.fogStart, rs.fogEnd}};
  // Each variant takes these when it is next used this frame.
  for (bool& f : frameSet_) f = false;
}

void MeshPass::Prepare(const Camera& cam, const Mat4& view, const Mat4& viewProj, GpuResources& res,
                       RenderStats& stats) {
  Plane planes[6];
  FrustumPlanes(viewProj, planes);
  opaque_.clear();
  transparent_.clear();
  Vec3 camPos = cam.gameObject->Position();
  auto add = [&](const MeshRenderer* r, const GpuMesh* gm, GLuint tex, const Mat4& model, bool mirrored,
                 const WorldBox& box, GLsizei firstIndex, GLsizei indexCount) {
    const Material& mat = r->material;
    Item it{gm, tex, r, model, -view.MultiplyPoint(box.centre).z, mirrored, FlagsOf(mat, *gm), firstIndex,
            indexCount};
    bool transparent = mat.transparent || mat.color.a < 0.999f;
    (transparent ? transparent_ : opaque_).push_back(it);
  };
  for (const Ref<MeshRenderer>& ref : MeshRenderer::All()) {
    MeshRenderer* r = ref.Get();
    if (!r || !r->mesh || !r->IsActiveAndEnabled()) continue;
    if (!(cam.cullingMask & (1u << (r->gameObject->layer & 31)))) continue;
    const Mat4& model = r->gameObject->LocalToWorld();
    WorldBox whole = ToWorld(model, r->mesh->boundsMin, r->mesh->boundsMax);
    float reach = r->drawDistance > 0 ? r->drawDistance * r->drawDistance : INFINITY;
    if (!BoxVisible(planes, whole) || DistanceSq(whole, camPos) > reach) {
      ++stats.meshesCulled;
      continue;
    }
    const GpuMesh* gm = res.Get(r->mesh);
    if (!gm) continue;
    const Material& mat = r->material;
    GLuint tex = mat.texture ? res.Get(mat.texture) : 0;
    const float* m = model.m;
    float det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                m[8] * (m[1] * m[6] - m[5] * m[2]);
    bool mirrored = det < 0;
    // Past farDistance a stand-in is drawn instead, stretch by stretch on the shared grid, and
    // past the stand-in's own farDistance its stand-in (a second, cheaper level), if it has one.
    const GpuMesh* far = gm->far && gm->far->valid ? gm->far.get() : nullptr;
    float farSq = far ? r->mesh->farDistance * r->mesh->farDistance : INFINITY;
    const GpuMesh* further = far && far->far && far->far->valid && r->mesh->farMesh && r->mesh->farMesh->farDistance > 0
                                 ? far->far.get()
                                 : nullptr;
    float furtherSq = further ? r->mesh->farMesh->farDistance * r->mesh->farMesh->farDistance : INFINITY;
    if (gm->chunks.empty()) {
      float d = DistanceSq(whole, camPos);
      if (further && d >= furtherSq) add(r, further, tex, model, mirrored, whole, 0, further->indexCount);
      else if (far && d >= farSq) add(r, far, tex, model, mirrored, whole, 0, far->indexCount);
      else add(r, gm, tex, model, mirrored, whole, 0, gm->indexCount);
      continue;
    }
    // A long mesh is drawn by the stretches of it in view and within its draw distance. Stretches
    // that follow each other in the index buffer are drawn as one run (one run of each mesh).
    struct Run {
      const GpuMesh* mesh;
      bool open = false;
      WorldBox box{};
      GLsizei first = 0, count = 0;
    };
    Run runs[3] = {{gm}, {far}, {further}};
    auto close = [&](Run& run) {
      if (run.open) add(r, run.mesh, tex, model, mirrored, run.box, run.first, run.count);
      run.open = false;
    };
    auto closeAllBut = [&](int keep) {
      for (int k = 0; k < 3; ++k)
        if (k != keep) close(runs[k]);
    };
    auto extend = [&](Run& run, const GpuMeshChunk& ch, const WorldBox& box) {
      if (run.open && run.first + run.count == ch.firstIndex) {
        run.count += ch.indexCount;
        return;
      }
      close(run);
      run.open = true;
      run.box = box;  // the nearest end would do as well: it only orders the draws
      run.first = ch.firstIndex;
      run.count = ch.indexCount;
    };
    for (size_t c = 0; c < gm->chunks.size(); ++c) {
      const GpuMeshChunk& ch = gm->chunks[c];
      WorldBox box = ToWorld(model, ch.boundsMin, ch.boundsMax);
      float d = DistanceSq(box, camPos);
      if (!BoxVisible(planes, box) || d > reach) {
        ++stats.chunksCulled;
        closeAllBut(-1);
        continue;
      }
      if (d >= farSq) {
        int k = gm->farChunkOf[c];
        int kf = k >= 0 && further && d >= furtherSq ? far->farChunkOf[static_cast<size_t>(k)] : -1;
        if (kf >= 0) {
          closeAllBut(2);
          extend(runs[2], further->chunks[static_cast<size_t>(kf)], box);
        } else if (k >= 0) {
          closeAllBut(1);
          extend(runs[1], far->chunks[static_cast<size_t>(k)], box);
        } else {
          closeAllBut(-1);
        }
      } else {
        closeAllBut(0);
        extend(runs[0], ch, box);
      }
    }
    closeAllBut(-1);
  }

  // Opaque: one group per mesh and settings, nearest instance first inside it; groups front to
  // back so the depth test rejects as much as it can.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.firstIndex != b.firstIndex) return a.firstIndex < b.firstIndex;
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.flags != b.flags) return a.flags < b.flags;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.depth < b.depth;
  });
  opaqueGroups_.clear();
  for (int i = 0; i < static_cast<int>(opaque_.size()); ++i) {
    const Item& it = opaque_[i];
    if (!opaqueGroups_.empty()) {
      Group& g = opaqueGroups_.back();
      if (g.mesh == it.mesh && g.firstIndex == it.firstIndex && g.texture == it.texture && g.flags == it.flags &&
          g.mirrored == it.mirrored) {
        ++g.count;
        continue;
      }
    }
    opaqueGroups_.push_back({it.mesh, it.texture, it.flags, it.mirrored, i, 1, it.depth, it.firstIndex, it.indexCount});
  }
  std::sort(opaqueGroups_.begin(), opaqueGroups_.end(), [](const Group& a, const Group& b) {
    if ((a.texture != 0) != (b.texture != 0)) return a.texture == 0;  // fewer program switches
    return a.depth < b.depth;
  });

  // Transparent: one at a time, far to near (sorting order first).
  std::stable_sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder)
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    return a.depth > b.depth;
  });
  transparentGroups_.clear();
  int base = static_cast<int>(opaque_.size());
  for (int i = 0; i < static_cast<int>(transparent_.size()); ++i) {
    const Item& it = transparent_[i];
    transparentGroups_.push_back(
        {it.mesh, it.texture, it.flags, it.mirrored, base + i, 1, it.depth, it.firstIndex, it.indexCount});
  }

  instanceData_.clear();
  instanceData_.reserve((opaque_.size() + transparent_.size()) * kVec4sPerInstance * 4);
  Upload(opaque_);
  Upload(transparent_);
  if (instanceData_.empty()) return;
  // Fresh storage each pass: a second camera in the frame must not overwrite what the first
  // one's draws, still queued in the driver, read.
  gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                GL_STREAM_DRAW);
}

void MeshPass::Upload(const std::vector<Item>& items) {
  for (const Item& it : items) {
    const float* m = it.model.m;
    instanceData_.insert(instanceData_.end(), m, m + 16);
    float nm[9];
    bool mirrored;
    NormalMatrix(it.model, nm, mirrored);
    const Material& mat = it.renderer->material;
    const float spare[3] = {mat.textureScale.x, mat.textureScale.y, mat.textureOffset.x};
    for (int c = 0; c < 3; ++c) {
      instanceData_.insert(instanceData_.end(), nm + c * 3, nm + c * 3 + 3);
      instanceData_.push_back(spare[c]);
    }
    instanceData_.insert(instanceData_.end(), {mat.color.r, mat.color.g, mat.color.b, mat.color.a});
    instanceData_.insert(instanceData_.end(), {mat.emission.r, mat.emission.g, mat.emission.b, mat.textureOffset.y});
  }
}

void MeshPass::DrawOpaque(RenderStats& stats) { DrawGroups(opaqueGroups_, false, stats); }

void MeshPass::DrawTransparent(RenderStats& stats) { DrawGroups(transparentGroups_, true, stats); }

void MeshPass::DrawGroups(const std::vector<Group>& groups, bool transparent, RenderStats& stats) {
  if (groups.empty()) return;
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  int program = -1;
  GLuint boundTex = ~0u;
  int cull = -1;  // 0 off, 1 front faces clockwise, 2 counter-clockwise
  uint32_t flagsSet[kVariants];
  std::fill(std::begin(flagsSet), std::end(flagsSet), ~0u);
  for (const Group& g : groups) {
    int variant = (g.texture ? 1 : 0) | (transparent ? 2 : 0) | ((g.flags & kFlat) ? 4 : 0);
    if (variant != program) {
      GlProgram* p = Variant(variant);
      if (!p) continue;
      p->Use();
      if (!frameSet_[variant]) SetUniforms(variant);
      program = variant;
    }
    const Uniforms& u = u_[variant];
    if (g.texture && g.texture != boundTex) {
      gl.BindTexture(GL_TEXTURE_2D, g.texture);
      boundTex = g.texture;
    }
    // The engine's world is left-handed, so a front face shows clockwise on screen.
    int want = (g.flags & kDoubleSided) ? 0 : (g.mirrored ? 2 : 1);
    if (want != cull) {
      if (want == 0) {
        gl.Disable(GL_CULL_FACE);
      } else {
        gl.Enable(GL_CULL_FACE);
        gl.FrontFace(want == 1 ? GL_CW : GL_CCW);
      }
      cull = want;
    }
    if (flagsSet[variant] != g.flags) {
      gl.Uniform4f(u.flags, (g.flags & kUnlit) ? 1.0f : 0.0f, (g.flags & kFlat) ? 1.0f : 0.0f,
                   (g.flags & kFog) ? 1.0f : 0.0f, (g.flags & kDoubleSided) ? 1.0f : 0.0f);
      flagsSet[variant] = g.flags;
    }
    gl.BindVertexArray(g.mesh->vao);
    // The group's objects, one after the other in the instance buffer, step once per instance.
    for (GLuint k = 0; k < kVec4sPerInstance; ++k) {
      const uintptr_t offset = static_cast<uintptr_t>(g.first) * kInstanceStride + k * 16u;
      gl.EnableVertexAttribArray(kInstanceAttrib + k);
      gl.VertexAttribPointer(kInstanceAttrib + k, 4, GL_FLOAT, 0, kInstanceStride, reinterpret_cast<const void*>(offset));
      gl.VertexAttribDivisor(kInstanceAttrib + k, 1);
    }
    gl.DrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.mesh->indexType,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(g.firstIndex) * g.mesh->indexSize),
                             g.count);
    ++stats.drawCalls;
    stats.meshesDrawn += g.count;
    stats.triangles += g.indexCount / 3 * g.count;
  }
  gl.BindVertexArray(0);
  gl.Enable(GL_CULL_FACE);
  gl.FrontFace(GL_CW);
}

}  // namespace engine
