// GPU copies of CPU meshes and textures. Each entry holds a weak pointer to its source, uploads
// on first use and again when the source's version changes, and is freed by Collect() once the
// source is gone, so content code never manages GPU objects.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/GlLoader.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

// A run of the index buffer whose triangles lie in one cell of space, with their bounds in the
// mesh's own space. Long meshes (the rails of a piece, the trees of a line) are cut into these so
// the drawing pass culls and draws per stretch instead of all or nothing.
struct GpuMeshChunk {
  Vec3 boundsMin, boundsMax;
  GLsizei firstIndex = 0, indexCount = 0;
  int64_t cell = 0;  // which cell of the grid (the same cell of a far stand-in has the same key)
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where the vertices allow
  int indexSize = 4;                   // bytes per index
  // Empty for a mesh drawn whole; otherwise the chunks cover every triangle once.
  std::vector<GpuMeshChunk> chunks;
  uint64_t version = 0;
  bool hasNormals = true;
  bool valid = false;  // false for a mesh that cannot be drawn (empty, bad indices)
  float chunkCell = 0;  // the grid's cell size (0: drawn whole)

  // The far stand-in (Mesh::farMesh), cut on this mesh's grid; farChunkOf[i] is the far chunk
  // for chunk i, or -1 where the stand-in has nothing there. Null without a valid stand-in.
  std::unique_ptr<GpuMesh> far;
  std::vector<int> farChunkOf;
  uint64_t farSourceVersion = 0, farBuiltFor = 0;  // the versions the stand-in was built from
  std::weak_ptr<Mesh> farSource;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
};

class GpuResources {
 public:
  // Meshes reaching further than two cells of this size are cut into chunks by cell (metres).
  static constexpr float kChunkSize = 40.0f;

  GpuResources() = default;
  ~GpuResources();
  GpuResources(const GpuResources&) = delete;
  GpuResources& operator=(const GpuResources&) = delete;

  // Null when the mesh cannot be drawn.
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
  // 0 when the texture has no pixels.
  GLuint Get(const std::shared_ptr<Texture2D>& texture);

  // Frees the GPU copies whose sources no longer exist.
  void Collect();
  // Frees everything (the context is going away).
  void Clear();

  size_t MeshCount() const { return meshes_.size(); }
  size_t TextureCount() const { return textures_.size(); }
  // Uploads done so far (tests check that an unchanged version is not uploaded again).
  uint64_t Uploads() const { return uploads_; }

 private:
  struct MeshEntry {
    std::weak_ptr<Mesh> source;
    GpuMesh gpu;
    bool uploaded = false;
  };
  struct TextureEntry {
    std::weak_ptr<Texture2D> source;
    GpuTexture gpu;
    bool uploaded = false;
  };
  // `grid` forces the chunking of a far stand-in onto its near mesh's grid.
  void Upload(const Mesh& m, GpuMesh& g, const GpuMesh* grid = nullptr);
  void UploadFar(const std::shared_ptr<Mesh>& near, GpuMesh& g);
  void Upload(const Texture2D& t, GpuTexture& g);
  static void Free(GpuMesh& g);
  static void Free(GpuTexture& g);

  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture2D*, TextureEntry> textures_;
  uint64_t uploads_ = 0;
};

}  // namespace engine
