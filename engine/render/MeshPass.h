// The world's meshes for one camera: culls the enabled renderers against the view, groups the
// opaque ones that share a mesh and material settings into instanced draws (front to back by
// group, nearest first inside a group), and draws the transparent ones one by one, back to front.
// Per-object data (transform, normal matrix, colour, emission) goes to the GPU in one buffer of
// instanced attributes per pass, so a draw costs one call whatever it holds.
#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuResources.h"

namespace engine {

class Camera;
class MeshRenderer;
struct RenderStats;
struct RenderSettingsData;

class MeshPass {
 public:
  MeshPass() = default;
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  bool Init();
  void Release();

  // Culls and sorts what this camera sees and uploads the per-object data.
  void Prepare(const Camera& cam, const Mat4& view, const Mat4& viewProj, GpuResources& res,
               RenderStats& stats);
  // Camera-wide uniforms: light, ambient, fog.
  void SetFrame(const Camera& cam, const Mat4& viewProj, const RenderSettingsData& rs, Vec3 sunDir,
                Vec3 sunColor);
  void DrawOpaque(RenderStats& stats);
  void DrawTransparent(RenderStats& stats);

 private:
  struct Item {
    const GpuMesh* mesh;
    GLuint texture;
    const MeshRenderer* renderer;
    Mat4 model;
    float depth;
    bool mirrored;
    uint32_t flags;  // see MeshPass.cpp: unlit, flat, fog, double-sided
    GLsizei firstIndex, indexCount;  // the part of the mesh drawn (a chunk, or all of it)
  };
  struct Group {
    const GpuMesh* mesh;
    GLuint texture;
    uint32_t flags;
    bool mirrored;
    int first, count;  // instances in the instance buffer
    float depth;
    GLsizei firstIndex, indexCount;
  };
  void Upload(const std::vector<Item>& items);
  void DrawGroups(const std::vector<Group>& groups, bool transparent, RenderStats& stats);

  static constexpr int kVariants = 8;  // bit 0 textured, bit 1 transparent, bit 2 lit per pixel
  // The program of a variant, built on first use; null when it does not build.
  GlProgram* Variant(int v);
  void SetUniforms(int v);
  GlProgram programs_[kVariants];
  bool built_[kVariants] = {};
  bool frameSet_[kVariants] = {};
  struct FrameUniforms {
    Mat4 viewProj;
    Vec3 camPos, sunDir, sunColor, ambSky, ambGround, fog, fogSun;
    Vec4 fogParams;
  } frame_{};
  struct Uniforms {
    GLint viewProj, camPos, flags;
    GLint sunDir, sunColor, ambSky, ambGround, fogColor, fogSun, fogParams;
  } u_[kVariants]{};
  GLuint instanceVbo_ = 0;
  std::vector<Item> opaque_, transparent_;
  std::vector<Group> opaqueGroups_, transparentGroups_;
  std::vector<float> instanceData_;
};

}  // namespace engine
