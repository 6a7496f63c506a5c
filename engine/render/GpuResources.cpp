#include "engine/render/GpuResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Interleaved so one buffer and one stride feed all four attributes. The normal is packed in
// ten bits a component (GLES 3.0 and GL 3.3 both read it as a normalised vector): the driver
// keeps a copy of every vertex of a level, and 28 bytes instead of 36 is a fifth less of it.
struct PackedVertex {
  float px, py, pz;
  uint32_t normal;
  float u, v;
  uint8_t r, g, b, a;
};
static_assert(sizeof(PackedVertex) == 28);

uint32_t PackNormal(Vec3 n) {
  auto bits = [](float f) {
    f = f < -1 ? -1 : (f > 1 ? 1 : f);
    return static_cast<uint32_t>(static_cast<int32_t>(std::lround(f * 511.0f))) & 0x3ffu;
  };
  return bits(n.x) | (bits(n.y) << 10) | (bits(n.z) << 20);
}

uint8_t ToByte(float f) {
  f = f < 0 ? 0 : (f > 1 ? 1 : f);
  return static_cast<uint8_t>(f * 255.0f + 0.5f);
}

// True when two weak pointers name the same control block, i.e. the entry was made for this
// very object and not for an earlier one that lived at the same address.
template <typename T>
bool SameOwner(const std::weak_ptr<T>& a, const std::shared_ptr<T>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Cuts a long mesh into cells of `cell` metres by where each triangle's centre lies; the indices
// come back reordered so every chunk is one contiguous run, triangles in their old order inside
// it. A mesh that fits in two cells along every axis stays whole (no chunks). The grid is
// anchored at the mesh's origin, so two meshes in one space cut with one cell size share cells;
// `forced` (a far stand-in following its near mesh) fixes the cell size and whether to cut.
std::vector<GpuMeshChunk> Chunk(const Mesh& m, float cell, std::vector<uint32_t>& indices, float& usedCell,
                                const GpuMesh* forced) {
  std::vector<GpuMeshChunk> chunks;
  usedCell = 0;
  size_t tris = m.indices.size() / 3;
  if (forced) {
    if (forced->chunkCell <= 0) return chunks;
    cell = forced->chunkCell;
  } else {
    if (tris < 64) return chunks;
    Vec3 lo = m.positions[m.indices[0]], hi = lo;
    for (size_t i = 0; i < tris * 3; ++i) {
      Vec3 p = m.positions[m.indices[i]];
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Vec3 ext = hi - lo;
    float reach = std::max({ext.x, ext.y, ext.z});
    if (reach <= 2 * cell) return chunks;
    // Very large meshes (the ground) get larger cells, so no mesh has more than a few hundred.
    cell = std::max(cell, reach / 24);
  }
  if (tris == 0) return chunks;
  usedCell = cell;
  auto cellOf = [&](float v) {
    int64_t c = static_cast<int64_t>(std::floor(v / cell)) + (int64_t{1} << 19);
    return std::clamp<int64_t>(c, 0, (int64_t{1} << 20) - 1);
  };
  struct Keyed {
    int64_t key;
    uint32_t tri;
  };
  std::vector<Keyed> order(tris);
  for (size_t t = 0; t < tris; ++t) {
    Vec3 c = (m.positions[m.indices[t * 3]] + m.positions[m.indices[t * 3 + 1]] + m.positions[m.indices[t * 3 + 2]]) *
             (1.0f / 3.0f);
    order[t] = {(cellOf(c.x) << 40) | (cellOf(c.y) << 20) | cellOf(c.z), static_cast<uint32_t>(t)};
  }
  std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  indices.clear();
  indices.reserve(tris * 3);
  for (size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || order[i].key != order[i - 1].key) {
      GpuMeshChunk ch;
      ch.firstIndex = static_cast<GLsizei>(indices.size());
      ch.boundsMin = {INFINITY, INFINITY, INFINITY};
      ch.boundsMax = {-INFINITY, -INFINITY, -INFINITY};
      ch.cell = order[i].key;
      chunks.push_back(ch);
    }
    GpuMeshChunk& ch = chunks.back();
    for (int k = 0; k < 3; ++k) {
      uint32_t v = m.indices[static_cast<size_t>(order[i].tri) * 3 + k];
      indices.push_back(v);
      Vec3 p = m.positions[v];
      ch.boundsMin = {std::min(ch.boundsMin.x, p.x), std::min(ch.boundsMin.y, p.y), std::min(ch.boundsMin.z, p.z)};
      ch.boundsMax = {std::max(ch.boundsMax.x, p.x), std::max(ch.boundsMax.y, p.y), std::max(ch.boundsMax.z, p.z)};
    }
    ch.indexCount += 3;
  }
  return chunks;
}

}  // namespace

GpuResources::~GpuResources() { Clear(); }

const GpuMesh* GpuResources::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto [it, inserted] = meshes_.try_emplace(mesh.get());
  MeshEntry& e = it->second;
  if (!inserted && !SameOwner(e.source, mesh)) e.uploaded = false;  // a new mesh, recycled address
  e.source = mesh;
  if ((!e.uploaded || e.gpu.version != mesh->version) && !mesh->Released()) {
    Upload(*mesh, e.gpu);
    e.uploaded = true;
    if (mesh->releaseAfterUpload && e.gpu.valid) mesh->ReleaseArrays();
  }
  if (e.gpu.valid) UploadFar(mesh, e.gpu);
  return e.gpu.valid ? &e.gpu : nullptr;
}

GLuint GpuResources::Get(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return 0;
  auto [it, inserted] = textures_.try_emplace(texture.get());
  TextureEntry& e = it->second;
  if (!inserted && !SameOwner(e.source, texture)) e.uploaded = false;
  e.source = texture;
  if (!e.uploaded || e.gpu.version != texture->version) {
    texture->EnsurePixels();
    Upload(*texture, e.gpu);
    e.uploaded = true;
    if (texture->releasePixelsAfterUpload && e.gpu.id) {
      std::vector<uint8_t>().swap(texture->rgba);
      std::vector<uint8_t>().swap(texture->coverage);
    }
  }
  return e.gpu.id;
}

void GpuResources::UploadFar(const std::shared_ptr<Mesh>& near, GpuMesh& g) {
  const std::shared_ptr<Mesh>& far = near->farMesh;
  if (!far || near->farDistance <= 0) {
    if (g.far) Free(*g.far);
    g.far.reset();
    g.farChunkOf.clear();
    return;
  }
  bool same = g.far && SameOwner(g.farSource, far) && g.farSourceVersion == far->version && g.farBuiltFor == g.version;
  if (same || far->Released()) return;
  if (!g.far) g.far = std::make_unique<GpuMesh>();
  Upload(*far, *g.far, &g);
  g.farSource = far;
  g.farSourceVersion = far->version;
  g.farBuiltFor = g.version;
  g.farChunkOf.assign(g.chunks.size(), -1);
  if (g.far->valid) {
    size_t k = 0;
    // Both chunk lists are sorted by cell.
    for (size_t i = 0; i < g.chunks.size(); ++i) {
      while (k < g.far->chunks.size() && g.far->chunks[k].cell < g.chunks[i].cell) ++k;
      if (k < g.far->chunks.size() && g.far->chunks[k].cell == g.chunks[i].cell) g.farChunkOf[i] = static_cast<int>(k);
    }
    if (far->releaseAfterUpload) far->ReleaseArrays();
    // A stand-in may have a stand-in of its own for further off, cut on the same grid.
    UploadFar(far, *g.far);
  }
}

void GpuResources::Upload(const Mesh& m, GpuMesh& g, const GpuMesh* grid) {
  ++uploads_;
  g.version = m.version;
  g.valid = false;
  size_t n = m.positions.size();
  if (n == 0 || m.indices.size() < 3) return;
  for (uint32_t i : m.indices)
    if (i >= n) {
      Log("RENDER: [" + m.name + "] index " + std::to_string(i) + " past " + std::to_string(n) +
          " vertices; not drawn");
      return;
    }
  bool normals = m.normals.size() == n;
  bool uvs = m.uvs.size() == n;
  bool colors = m.colors.size() == n;
  // Without texture coordinates (most of the world: plain coloured, lit surfaces) a vertex is
  // 20 bytes; the shader then reads (0, 0) for them.
  const size_t stride = uvs ? sizeof(PackedVertex) : sizeof(PackedVertex) - 8;
  std::vector<uint8_t> v(n * stride);
  for (size_t i = 0; i < n; ++i) {
    PackedVertex p;
    p.px = m.positions[i].x;
    p.py = m.positions[i].y;
    p.pz = m.positions[i].z;
    p.normal = PackNormal(normals ? m.normals[i] : Vec3{});
    Vec2 uv = uvs ? m.uvs[i] : Vec2{};
    p.u = uv.x;
    p.v = uv.y;
    Color c = colors ? m.colors[i] : Color::White();
    p.r = ToByte(c.r);
    p.g = ToByte(c.g);
    p.b = ToByte(c.b);
    p.a = ToByte(c.a);
    uint8_t* out = v.data() + i * stride;
    std::memcpy(out, &p, 16);  // position and normal
    if (uvs) {
      std::memcpy(out + 16, &p.u, 8);
      std::memcpy(out + 24, &p.r, 4);
    } else {
      std::memcpy(out + 16, &p.r, 4);
    }
  }
  if (!g.vao) {
    gl.GenVertexArrays(1, &g.vao);
    gl.GenBuffers(1, &g.vbo);
    gl.GenBuffers(1, &g.ibo);
  }
  gl.BindVertexArray(g.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size()), v.data(), GL_STATIC_DRAW);
  std::vector<uint32_t> reordered;
  g.chunks = Chunk(m, kChunkSize, reordered, g.chunkCell, grid);
  const std::vector<uint32_t>& idx = g.chunks.empty() ? m.indices : reordered;
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  // Most meshes have fewer than 65,536 vertices and take half the index memory.
  if (n <= 0xffff) {
    std::vector<uint16_t> narrow(idx.begin(), idx.end());
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * 2), narrow.data(),
                  GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_SHORT;
    g.indexSize = 2;
  } else {
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                  GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_INT;
    g.indexSize = 4;
  }
  const GLsizei gs = static_cast<GLsizei>(stride);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, 0, gs, reinterpret_cast<const void*>(0));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, 1, gs, reinterpret_cast<const void*>(12));
  if (uvs) {
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, 0, gs, reinterpret_cast<const void*>(16));
  } else {
    gl.DisableVertexAttribArray(2);  // a VAO reused for a mesh that lost its coordinates
  }
  gl.EnableVertexAttribArray(3);
  gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, 1, gs, reinterpret_cast<const void*>(uvs ? 24 : 16));
  gl.BindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(m.indices.size() / 3 * 3);
  g.hasNormals = normals;
  g.valid = true;
}

void GpuResources::Upload(const Texture2D& t, GpuTexture& g) {
  ++uploads_;
  size_t pixels = t.width > 0 && t.height > 0 ? static_cast<size_t>(t.width) * static_cast<size_t>(t.height) : 0;
  bool coverage = pixels > 0 && t.coverage.size() >= pixels && t.rgba.size() < pixels * 4;
  if (pixels == 0 || (!coverage && t.rgba.size() < pixels * 4)) {
    Free(g);
    g.version = t.version;
    return;
  }
  g.version = t.version;
  if (!g.id) gl.GenTextures(1, &g.id);
  gl.BindTexture(GL_TEXTURE_2D, g.id);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Coverage is one red channel shown as white with that alpha.
  const int channels = coverage ? 1 : 4;
  const GLint internal = static_cast<GLint>(coverage ? GL_R8 : GL_RGBA8);
  const GLenum format = coverage ? GL_RED : GL_RGBA;
  const std::vector<uint8_t>& src = coverage ? t.coverage : t.rgba;
  gl.TexImage2D(GL_TEXTURE_2D, 0, internal, t.width, t.height, 0, format, GL_UNSIGNED_BYTE, src.data());
  if (coverage) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, static_cast<GLint>(GL_ONE));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, static_cast<GLint>(GL_ONE));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, static_cast<GLint>(GL_ONE));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, static_cast<GLint>(GL_RED));
  }
  GLint wrap = static_cast<GLint>(t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (t.smooth && !coverage) {
    // Mipmaps keep distant textured surfaces (ties, ground, signs) from shimmering. They are
    // made here rather than by the driver: a software GL builds a shader for that on first use,
    // which cost a tenth of a second before the first frame.
    std::vector<uint8_t> level(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(pixels * channels)), next;
    int w = t.width, h = t.height;
    for (int mip = 1; w > 1 || h > 1; ++mip) {
      int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
      next.assign(static_cast<size_t>(nw) * nh * channels, 0);
      for (int y = 0; y < nh; ++y) {
        int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
          int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
          const uint8_t* a = &level[(static_cast<size_t>(y0) * w + x0) * channels];
          const uint8_t* b = &level[(static_cast<size_t>(y0) * w + x1) * channels];
          const uint8_t* c = &level[(static_cast<size_t>(y1) * w + x0) * channels];
          const uint8_t* d = &level[(static_cast<size_t>(y1) * w + x1) * channels];
          uint8_t* o = &next[(static_cast<size_t>(y) * nw + x) * channels];
          for (int k = 0; k < channels; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
      }
      gl.TexImage2D(GL_TEXTURE_2D, mip, internal, nw, nh, 0, format, GL_UNSIGNED_BYTE, next.data());
      level.swap(next);
      w = nw;
      h = nh;
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GL_LINEAR_MIPMAP_LINEAR));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GL_LINEAR));
  } else {
    // Glyph atlases are drawn at or a little below the size they were rasterised for, so they
    // need no mipmaps (which would add a third to what the driver holds for text).
    GLint filter = static_cast<GLint>(t.smooth ? GL_LINEAR : GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  g.width = t.width;
  g.height = t.height;
}

void GpuResources::Free(GpuMesh& g) {
  if (g.far) Free(*g.far);
  if (GlLoaded()) {
    if (g.vao) gl.DeleteVertexArrays(1, &g.vao);
    if (g.vbo) gl.DeleteBuffers(1, &g.vbo);
    if (g.ibo) gl.DeleteBuffers(1, &g.ibo);
  }
  g = GpuMesh{};
}

void GpuResources::Free(GpuTexture& g) {
  if (GlLoaded() && g.id) gl.DeleteTextures(1, &g.id);
  g = GpuTexture{};
}

void GpuResources::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second.gpu);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      Free(it->second.gpu);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GpuResources::Clear() {
  for (auto& [k, e] : meshes_) Free(e.gpu);
  for (auto& [k, e] : textures_) Free(e.gpu);
  meshes_.clear();
  textures_.clear();
}

}  // namespace engine
